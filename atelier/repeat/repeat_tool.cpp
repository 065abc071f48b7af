#include "repeat/repeat_tool.h"

#include "layer/layer_table.h"
#include "layer/object_transforms.h"
#include "layer/vector_render.h"
#include "repeat/repeat_readout.h"
#include "repeat/tile_runs.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knitedit/knit_repeat.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"
#include "tools/measure_units.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

Rect g_RepeatRect = {-1, 0, 0, 0};
int32_t g_RepeatDropShiftMode = 0;
double g_RepeatShiftPercent = 50.0;
double g_RepeatDropPercent = 50.0;
int32_t g_DropShiftValue = 0;
double g_DropRepeatShownPercent = 50.0;
SubCommandTable<7> RepeatSubCommands;

namespace {

int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A tile pixel is repeated when it belongs to the frame's shape and is not the transparent
// colour (a COLORREF, so red and blue change places against the image's bytes).
struct SourceTest {
    int transparencyOn;
    uint8_t key[3];
    bool operator()(const uint8_t* pixel, uint8_t planeByte) const {
        if (!(planeByte & 0x01)) return false;
        return !transparencyOn || pixel[0] != key[0] || pixel[1] != key[1] || pixel[2] != key[2];
    }
};

SourceTest CurrentSourceTest() {
    Colour t = g_TransparentColour;
    return {g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

// The target's own pixel stays where the source is not repeated; in place (the commit) it is
// simply not written.
void PutShown(uint8_t* out, const uint8_t* source, int use, const uint8_t* own) {
    if (use) {
        std::memcpy(out, source, 3);
    } else if (out != own) {
        std::memcpy(out, own, 3);
    }
}

// Columns [i, end) of a row from tile pixel s on, along its tile row up to at most the tile's
// right edge: whole runs of the shape copied at once, or pixel by pixel when the transparent
// colour is tested too.
void PutTileSpan(uint8_t* out, const uint8_t* own, const SourceTest& test, Point s, int32_t i,
                 int32_t end) {
    const Rect& f = g_FrameRect;
    size_t tileRow = ImagePixelIndex(0, s.y);
    const uint8_t* tilePixels = g_ImageBits + tileRow * kBytesPerPixel;
    if (!test.transparencyOn) {
        CopyTileRowRuns(out, own, tilePixels + size_t(f.left) * kBytesPerPixel, s.y - f.top,
                        s.x - f.left, i, end);
        return;
    }
    const uint8_t* tilePlane = g_FramePlane + tileRow;
    for (int32_t sx = s.x; i < end; ++i, ++sx) {
        const uint8_t* source = tilePixels + size_t(sx) * kBytesPerPixel;
        size_t at = size_t(i) * kBytesPerPixel;
        PutShown(out + at, source, test(source, tilePlane[sx]), own + at);
    }
}

// A row walks from one tile pixel along its tile row to the tile's right edge, then from the
// tile's left edge on; the drop's tile row changes at each edge, the regular and shift repeats'
// stays.
template <Point (*kMap)(int32_t, int32_t)>
void TileRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    SourceTest test = CurrentSourceTest();
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t i = 0; i < count;) {
        Point s = kMap(left + i, y);
        int32_t end = std::min(count, i + g_FrameRect.right - s.x);
        PutTileSpan(out, own, test, s, i, end);
        i = end;
    }
}

Point MapToRegularTile(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    return {WrapIntoTile(x, f.left, f.right - f.left), WrapIntoTile(y, f.top, f.bottom - f.top)};
}

void RegularRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TileRowRule<MapToRegularTile>(left, y, count, out);
}

void DropRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TileRowRule<MapToRepeatTile>(left, y, count, out);
}

// Rows bottom up, each saved for undo before the rule's pixels are written into it. Sources lie
// in the frame and frame pixels are their own sources, so writing in place is safe.
void WriteRepeatRows(int32_t left, int32_t top, int32_t right, int32_t bottom,
                     PreviewRowRule rule) {
    size_t count = size_t(right - left + 1);
    for (int32_t y = bottom; y >= top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        rule(left, y, int32_t(count), g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel);
    }
}

void CommitWith(int32_t left, int32_t top, int32_t right, int32_t bottom, PreviewRowRule rule) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    WriteRepeatRows(left, top, right, bottom, rule);
    if (g_WorkMode == kWorkModeVector)
        RepeatObjectsForCommit({left, top, right, bottom}, rule == DropRowRule);
    const Rect& f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    SetFrameRect(left, top, right + 1, bottom + 1);
    MarkFrameBorder(left, top, right + 1, bottom + 1);
    SetCursor(cursor);
}

int FrameMissing() {
    if (g_FrameRect.left != -1) return 0;
    WarnNoFrame();
    SendToMain(UM_COMMAND_END, 0, 0);
    return 1;
}

// One mode toggle flips, the other goes off when it comes on; the procedure follows.
void ToggleMode(int record, int other) {
    CommandRecord& toggle = RepeatSubCommands[record];
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    toggle.state = !toggle.state;
    if (toggle.state) RepeatSubCommands[other].state = 0;
    g_ToolProc = toggle.state ? DropRepeatProc : RepeatProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
}

void SetModeToggles(int32_t mode) {
    RepeatSubCommands[kReptShift].state = mode == 1;
    RepeatSubCommands[kReptHalfDrop].state = mode == 2;
}

void SetDirection(int record) {
    for (int k = kReptNormal; k <= kReptVert; ++k)
        RepeatSubCommands[k].state = k == record;
}

// The drop or shift repeat takes over without the Command Area noticing.
void ResumeDropRepeat() {
    g_ToolProc = DropRepeatProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
}

struct RepeatKind {
    void (*draw)(WindowHandle, const Rect&);
    void (*commit)(const Rect&);
};

void DrawRegular(WindowHandle w, const Rect& r) {
    DrawRepeat(w, r);
}
void DrawDrop(WindowHandle w, const Rect& r) {
    DrawDropRepeat(w, r.left, r.top, r.right, r.bottom);
}
void CommitRegular(const Rect& r) {
    CommitRepeat(r.left, r.top, r.right, r.bottom);
}
void CommitDrop(const Rect& r) {
    CommitDropRepeat(r.left, r.top, r.right, r.bottom);
}

constexpr RepeatKind kRegular = {DrawRegular, CommitRegular};
constexpr RepeatKind kDrop = {DrawDrop, CommitDrop};

void Erase(WindowHandle w, const Rect& r) {
    if (r.left == -1) return;
    EraseRubberBand(w, r.left, r.top, r.right, r.bottom);
}

void FollowPointer(WindowHandle w, LPARAM lParam, const RepeatKind& kind, int eraseOld) {
    Point p = MouseImagePoint(w, lParam);
    Rect next;
    ClampRepeatRect(&next, p.x, p.y);
    Rect& old = g_RepeatRect;
    if (eraseOld && old.left != -1) {
        Erase(w, old);
        RestoreScreenUnderRect(w, old.left, old.top, old.right, old.bottom, next.left, next.top,
                               next.right, next.bottom);
    }
    old = next;
    kind.draw(w, old);
    DrawRubberBand(w, old.left, old.top, old.right, old.bottom);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void HidePreview(WindowHandle w) {
    Rect& r = g_RepeatRect;
    if (r.left == -1) return;
    Erase(w, r);
    RestoreScreenUnderRect(w, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

// The messages both procedures handle alike.
int HandleMouse(WindowHandle w, uint32_t message, WPARAM wParam, LPARAM lParam,
                const RepeatKind& kind) {
    int mouse = message == WM_MOUSEMOVE || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ||
                message == WM_LBUTTONDOWN;
    if (!mouse) return 0;
    // Outside tool state 1 the mouse does nothing.
    if (g_ToolState != 1) return 1;
    switch (message) {
    case WM_MOUSEMOVE:
        // The right button alone pans a zoomed view.
        if (wParam != MK_RBUTTON) FollowPointer(w, lParam, kind, 1);
        return 1;
    case WM_RBUTTONDOWN:
        HidePreview(w);
        return 1;
    case WM_RBUTTONUP:
        FollowPointer(w, lParam, kind, 0);
        return 1;
    case WM_LBUTTONDOWN:
        // A click before any move has no rectangle to write.
        if (g_RepeatRect.left != -1) kind.commit(g_RepeatRect);
        if (g_WorkMode == kWorkModeVector)
            RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
        SendToMain(UM_COMMAND_END, 0, 0);
        return 1;
    }
    return 0;
}

void StartShowing(WindowProc panel) {
    g_RepeatRect.left = -1;
    SendToolState(1, 3, LPARAM(panel));
}

void EndShowing() {
    FreeTileRuns();
    if (g_ToolState == 1) RedrawViewInPlace();
}

} // namespace

int RepeatHalfDropOn() {
    return RepeatSubCommands[kReptHalfDrop].state != 0;
}

void NotifyRepeatArea() {
    WindowHandle area = FindWindowByClass("RepeatArea", nullptr);
    if (area) SendMessage(area, UM_REPEAT_CHANGED, 0, 0);
}

int32_t WrapIntoTile(int32_t c, int32_t low, int32_t size) {
    if (c >= low) return low + (c - low) % size;
    return low + size - 1 - (low - c - 1) % size;
}

Point MapToRepeatTile(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top, a = g_DropShiftValue;
    if (RepeatHalfDropOn()) {
        int32_t n = FloorDiv(x - f.left, w);
        return {WrapIntoTile(x, f.left, w),
                WrapIntoTile(int32_t(int64_t(y) - int64_t(n) * a), f.top, h)};
    }
    int32_t n = FloorDiv(y - f.top, h);
    return {WrapIntoTile(int32_t(int64_t(x) - int64_t(n) * a), f.left, w),
            WrapIntoTile(y, f.top, h)};
}

Rect* ClampRepeatRect(Rect* out, int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    double w = f.right - f.left, h = f.bottom - f.top;
    int32_t ax = x >= f.left ? f.left : f.right - 1;
    int32_t ay = y >= f.bottom ? f.top : f.bottom - 1;
    int32_t fx = std::clamp(x, 0, g_ImageWidth - 1), fy = std::clamp(y, 0, g_ImageHeight - 1);
    if (RepeatSubCommands[kReptTile].state) {
        if (x >= f.left) {
            fx = std::min(f.left + int32_t(std::ceil((x - f.left + 1) / w) * w) - 1,
                          g_ImageWidth - 1);
        } else {
            fx = std::max(f.left - int32_t(std::ceil((f.left - x) / w) * w), 0);
        }
        if (y >= f.bottom) {
            fy = std::min(f.bottom + int32_t(std::ceil((y - f.bottom + 1) / h) * h) - 1,
                          g_ImageHeight - 1);
        } else {
            fy = std::max(f.bottom - int32_t(std::ceil((f.bottom - y) / h) * h), 0);
        }
    }
    *out = {std::min(ax, fx), std::min(ay, fy), std::max(ax, fx), std::max(ay, fy)};
    if (RepeatSubCommands[kReptHori].state) {
        out->top = f.top;
        out->bottom = f.bottom - 1;
    } else if (RepeatSubCommands[kReptVert].state) {
        out->left = f.left;
        out->right = f.right - 1;
    }
    return out;
}

void UpdateDropShiftValue() {
    const Rect& f = g_FrameRect;
    int drop = RepeatHalfDropOn();
    g_DropRepeatShownPercent = drop ? g_RepeatDropPercent : g_RepeatShiftPercent;
    double size = drop ? f.bottom - f.top : f.right - f.left;
    g_DropShiftValue = int32_t(size * g_DropRepeatShownPercent * 0.01);
}

// Vector Mode shows the base with the objects over it: the preview repeats the objects' pixels
// over the repeated base, as the commit's clones will lie. The rule reads the image buffer, so
// it runs a second time with the object layer's pixels in its place.
template <PreviewRowRule kRule>
void WithObjectsRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    kRule(left, y, count, out);
    uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    if (!objects) return;
    static std::vector<uint8_t> s_ObjectRow;
    s_ObjectRow.resize(size_t(count) * kBytesPerPixel);
    uint8_t* base = g_ImageBits;
    g_ImageBits = objects;
    kRule(left, y, count, s_ObjectRow.data());
    g_ImageBits = base;
    Colour g = g_LayerGroundColour;
    const uint8_t ground[3] = {ColourBlue(g), ColourGreen(g), ColourRed(g)};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = &s_ObjectRow[size_t(i) * kBytesPerPixel];
        if (std::memcmp(p, ground, 3) != 0) std::memcpy(out + size_t(i) * kBytesPerPixel, p, 3);
    }
}

PreviewRowRule ShownRule(PreviewRowRule rule) {
    if (g_WorkMode != kWorkModeVector) return rule;
    return rule == DropRowRule ? WithObjectsRowRule<DropRowRule>
                               : WithObjectsRowRule<RegularRowRule>;
}

namespace {

struct RepeatTarget {
    Rect rect;
    int dropOrShift;
};

// Scaled down, the view draws objects from their vectors at its own scale, and the commit clones
// them into whole tiles only: the preview lays those clones for the moment, draws the objects as
// the view does and takes the clones away again.
void OverlayRepeatedObjects(const Rect& w, Size extent, const void* context) {
    const auto* target = static_cast<const RepeatTarget*>(context);
    LayerRecord& layer = g_LayerTable[kObjectLayerSlot];
    if (!layer.head) return;
    VectorObject* last = layer.tail;
    RepeatObjectsForCommit(target->rect, target->dropOrShift);
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    ObjectViewMapping m = {extent.cx, extent.cy, g_ImageWidth, g_ImageHeight, 0,
                           0,         b.stride,  b.height,     w.left,        w.top};
    OverlayObjectsAtZoom(b.bits, m, kObjectLayerSlot);
    while (layer.tail != last)
        DeleteVectorObject(layer.tail, &layer);
}

void DrawShownRepeat(WindowHandle window, const Rect& r, PreviewRowRule rule) {
    int32_t level = EffectiveZoomLevel();
    if (g_WorkMode != kWorkModeVector || (level != -1 && level != 0))
        return DrawToolPreviewByRows(window, r, ShownRule(rule));
    RepeatTarget target = {r, rule == DropRowRule};
    DrawToolPreviewByRowsOver(window, r, rule, {OverlayRepeatedObjects, &target});
}

} // namespace

void DrawRepeat(WindowHandle window, Rect r) {
    // The knit preview engine draws Knit S1's cell levels and Knit S2's cell views.
    if (DrawKnitToolPreview(window, r, KnitRepeatRule)) return;
    BuildTileRuns(g_FrameRect);
    // The scaled views take a whole row of runs and sample it: a rule call per window pixel
    // costs more than the row.
    DrawShownRepeat(window, r, RegularRowRule);
}

void DrawDropRepeat(WindowHandle window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (DrawKnitToolPreview(window, {left, top, right, bottom}, KnitRepeatAreaRule)) return;
    BuildTileRuns(g_FrameRect);
    DrawShownRepeat(window, {left, top, right, bottom}, DropRowRule);
}

void CommitRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitCommitRepeat(left, top, right, bottom);
    BuildTileRuns(g_FrameRect);
    CommitWith(left, top, right, bottom, RegularRowRule);
}

void CommitDropRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitCommitRepeatArea(left, top, right, bottom);
    BuildTileRuns(g_FrameRect);
    CommitWith(left, top, right, bottom, DropRowRule);
}

LRESULT RepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (FrameMissing()) return 0;
        if (wParam) {
            g_RepeatDropShiftMode = 0;
            NotifyRepeatArea();
        } else {
            RepeatSubCommands[kReptTile].state = 0;
            SetDirection(kReptNormal);
            SetModeToggles(g_RepeatDropShiftMode);
            if (g_RepeatDropShiftMode == 1 || g_RepeatDropShiftMode == 2) {
                ResumeDropRepeat();
                return 0;
            }
        }
        StartShowing(RepeatPanelProc);
        return 0;
    case UM_COMMAND_END:
        RepeatSubCommands[kReptHalfDrop].state = 0;
        EndShowing();
        return 0;
    case UM_REPEAT_CHANGED:
        if (g_RepeatDropShiftMode == 1 || g_RepeatDropShiftMode == 2) {
            SetModeToggles(g_RepeatDropShiftMode);
            ResumeDropRepeat();
        }
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    }
    if (HandleMouse(window, message, wParam, lParam, kRegular)) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT DropRepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (FrameMissing()) return 0;
        g_RepeatDropShiftMode = RepeatHalfDropOn() ? 2 : 1;
        UpdateDropShiftValue();
        NotifyRepeatArea();
        StartShowing(DropRepeatPanelProc);
        return 0;
    case UM_COMMAND_END:
        EndShowing();
        return 0;
    case UM_REPEAT_CHANGED:
        if (g_RepeatDropShiftMode == 1 || g_RepeatDropShiftMode == 2) {
            SetModeToggles(g_RepeatDropShiftMode);
            // The amount follows the mode: a shift's percent of the width, a drop's of the
            // height.
            UpdateDropShiftValue();
        } else {
            SetModeToggles(0);
            g_ToolProc = RepeatProc;
            SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
        }
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    }
    if (HandleMouse(window, message, wParam, lParam, kDrop)) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

void ReptTileCmd() {
    RepeatSubCommands[kReptTile].state = !RepeatSubCommands[kReptTile].state;
}

void ReptNormalCmd() {
    SetDirection(kReptNormal);
}

void ReptHoriCmd() {
    SetDirection(kReptHori);
}

void ReptVertCmd() {
    SetDirection(kReptVert);
}

void RepeatHorizontalShiftCmd() {
    ToggleMode(kReptShift, kReptHalfDrop);
}

void RepeatHalfDropCmd() {
    ToggleMode(kReptHalfDrop, kReptShift);
}

void FillRepeatSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kReptTile], 1028, 572, "ReptTile", "ReptTile", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(ReptTileCmd));
    SetCommandRecord(&t[kReptNormal], 1029, 573, "ReptNormal", "ReptNormal", kKindImmediate, 1, 0,
                     0, HandlerAction(ReptNormalCmd));
    SetCommandRecord(&t[kReptHori], 1030, 574, "ReptHori", "ReptHori", kKindImmediate, 0, 0, 0,
                     HandlerAction(ReptHoriCmd));
    SetCommandRecord(&t[kReptVert], 1031, 575, "ReptVert", "ReptVert", kKindImmediate, 0, 0, 0,
                     HandlerAction(ReptVertCmd));
    SetCommandRecord(&t[kReptShift], 779, 376, "HorizontalShift", "HorizontalShift",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(RepeatHorizontalShiftCmd));
    SetCommandRecord(&t[kReptHalfDrop], 780, 576, "HalfDrop", "HalfDrop", kKindSelfToggling, 0, 0,
                     0, HandlerAction(RepeatHalfDropCmd));
    SetCommandRecord(&t[7], 838, 683, "ChangeUnit", "ChangeUnit", kKindMomentary, 0, 0, 0,
                     HandlerAction(ChangeUnitCmd));
}
