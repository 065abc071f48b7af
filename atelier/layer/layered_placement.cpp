/*
 * Runs two placements that follow the cursor over the layer stack: a floating image shown in the
 * active layer's place, and a loaded set of layers, each meant for the layer of its own index.
 * Both window procedures pass the shared messages to FollowCursor along with their drawing
 * function, and handle start, click and end themselves. DrawPicture stores the placement's corner
 * before DrawToolPreview runs the row rule, because the pixel functions turn image positions into
 * offsets from that corner.
 */
#include "layer/layered_placement.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "fill/pattern_preview.h"
#include "frame/copy_move.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "layer/layer_files.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "layer/layered_copy_move.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

LayeredFloatCopy g_LayeredFloatCopy = {};
WindowProc g_PlacementReturnTool = nullptr;

namespace {

constexpr int32_t kPlacing = 1;
constexpr int32_t kCopyMoveCursor = 3;

// What the two placements differ in: the picture they draw.
using PlacementPicture = void (*)(WindowHandle, int32_t, int32_t, int32_t, int32_t);

void ShowAt(WindowHandle w, const Rect& r, PlacementPicture draw) {
    g_CopyTargetRect = r;
    draw(w, r.left, r.top, r.right, r.bottom);
    DrawRubberBand(w, r.left, r.top, r.right, r.bottom);
}

void MoveTo(WindowHandle w, Point p, PlacementPicture draw) {
    // A reference to the stored target, not a copy: all work on the old rectangle has to be done
    // before ShowAt overwrites it.
    const Rect& o = g_CopyTargetRect;
    EraseRubberBand(w, o.left, o.top, o.right, o.bottom);
    Rect next = PlaceFloatingRectAtDragPoint(p.x, p.y, g_CopyDragPoint);
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, next.left, next.top, next.right,
                           next.bottom);
    ShowAt(w, next, draw);
}

void HideForPan(WindowHandle w) {
    const Rect& o = g_CopyTargetRect;
    EraseRubberBand(w, o.left, o.top, o.right, o.bottom);
    // The -1 stands for no next rectangle. The stored target stays as it was, although nothing of
    // it is on the screen now.
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, -1, 0, 0, 0);
}

Rect RectAtCursor(WindowHandle w, LPARAM lParam) {
    Point p = MouseImagePoint(w, lParam);
    return PlaceFloatingRectAtDragPoint(p.x, p.y, g_CopyDragPoint);
}

void NextDragPoint(WindowHandle w, PlacementPicture draw) {
    g_CopyDragPoint = (g_CopyDragPoint + 1) % kDragPointCount;
    Point p;
    if (CursorImagePoint(w, &p)) MoveTo(w, p, draw);
}

// The messages both placements answer alike; 1 when handled.
int FollowCursor(WindowHandle w, uint32_t message, WPARAM wParam, LPARAM lParam,
                 PlacementPicture draw) {
    // A message listed here counts as handled even outside the placing state, so it does not go on
    // to DefWindowProc.
    switch (message) {
    case WM_MOUSEMOVE:
        if (g_ToolState == kPlacing && wParam != MK_RBUTTON)
            MoveTo(w, MouseImagePoint(w, lParam), draw);
        return 1;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kPlacing) HideForPan(w);
        return 1;
    case WM_RBUTTONUP:
        // ShowAt and not MoveTo, as the button press has already removed the old picture and band.
        if (g_ToolState == kPlacing) ShowAt(w, RectAtCursor(w, lParam), draw);
        return 1;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(w, draw);
        return 1;
    }
    return 0;
}

uint32_t GroundPixel() {
    return BgrOfColour(g_LayerGroundColour);
}

// ---- The read image ---------------------------------------------------------------------

// Placement rectangle's top-left corner, for the pictures' row rules.
Point g_PlacedCorner = {0, 0};

int FloatCopyPixel(int32_t dx, int32_t dy, uint32_t* pixel) {
    const Rect& s = g_FloatSourceRect;
    const LayeredFloatCopy& c = g_LayeredFloatCopy;
    // Outside the copy, or without one, *pixel is left as it was, so the caller must set it
    // beforehand. Rows are stored bottom up and the stride counts pixels: in a copy of height 3,
    // dy 0 reads stored row 2.
    if (!c.bits || dx < 0 || dy < 0 || dx >= s.right - s.left || dy >= s.bottom - s.top) return 0;
    *pixel = ReadBgr(c.bits + (size_t(c.height - 1 - dy) * size_t(c.stride) + size_t(dx)) * 3);
    return 1;
}

uint32_t LayeredFloatingPixel(int32_t x, int32_t y) {
    uint32_t ground = GroundPixel(), transparent = BgrOfColour(g_TransparentColour);
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        uint32_t pixel = ground;
        const LayerRecord& own = g_LayerTable[i];
        // The float replaces the active layer's own pixel in the search. Layers earlier in the
        // table therefore cover it, and later ones show where it has the ground colour. With
        // transparency on, its transparent pixels let the active layer's own pixel through.
        if (i == g_ActiveLayer) {
            FloatCopyPixel(x - g_PlacedCorner.x, y - g_PlacedCorner.y, &pixel);
            if (g_TransparencyOn && pixel == transparent) LayerPixelAt(own, x, y, &pixel);
        } else {
            LayerPixelAt(own, x, y, &pixel);
        }
        if (pixel != ground) return pixel;
    }
    return BgrOfColour(g_BackgroundColour);
}

void FloatingImageRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    for (int32_t k = 0; k < count; ++k)
        WriteBgr(out + size_t(k) * 3, LayeredFloatingPixel(left + k, y));
}

void FreeFloatCopy() {
    FreeBlock(g_LayeredFloatCopy.bits);
    // Null bits make FloatCopyPixel answer 0, so a preview after this reads nothing from the freed
    // block.
    g_LayeredFloatCopy = {};
}

void StartFloatingImage(WindowHandle w) {
    // A float larger than the image is cut to the image's size.
    int32_t fw = std::min(g_FloatBitmap.width, g_ImageWidth);
    int32_t fh = std::min(g_FloatBitmap.height, g_ImageHeight);
    g_FloatSourceRect = {0, 0, fw, fh};
    FreeFloatCopy();
    // In pixels: the next multiple of 8 above fw, even if fw is one already. 100 gives 104, and so
    // does 96.
    int32_t stride = fw / 8 * 8 + 8;
    g_LayeredFloatCopy.bits = static_cast<uint8_t*>(AllocOrWarn(size_t(stride) * fh * 3, 1));
    // Without memory the placement still starts, but the preview has no float pixels to show.
    if (g_LayeredFloatCopy.bits) {
        g_LayeredFloatCopy.stride = stride;
        g_LayeredFloatCopy.height = fh;
        // The image's top row goes last in the block, and CopyFloatImageRows works back from
        // there. With fh 3 and a stride of 104 it starts at byte 624.
        uint8_t* top = g_LayeredFloatCopy.bits + size_t(fh - 1) * size_t(stride) * 3;
        CopyFloatImageRows(0, 0, fw, fh, top, stride);
    }
    SendToolState(kPlacing, 3, LPARAM(BlendPercentPanelProc));
    g_CopyTargetRect.left = -1;
    g_CopyDragPoint = 0;
    SetFocus(w);
    SendToMain(UM_SET_TOOL_CURSOR, kCopyMoveCursor, 0);
}

void EndFloatingImage() {
    // The floating image is freed here only if the placing state was reached; the copy, the flag
    // and the cursor are reset in any case.
    if (g_ToolState == kPlacing) {
        FreeFloatingImage(1);
        RedrawViewInPlace();
    }
    FreeFloatCopy();
    g_LayeredPlacementActive = 0;
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
}

// ---- The layer file ---------------------------------------------------------------------

// The first loaded layer whose index is slot, or null.
LayerRecord* LoadedLayerOf(int32_t slot) {
    for (int32_t k = 0; k < g_LoadedLayers.loaded && k < kLayerSlots; ++k)
        if (g_LoadedLayers.records[k].index == slot) return &g_LoadedLayers.records[k];
    return nullptr;
}

// The loaded layer's pixel at an offset inside the placement; the ground colour outside it.
uint32_t LoadedPixel(const LayerRecord* loaded, int32_t dx, int32_t dy) {
    uint32_t pixel = GroundPixel();
    if (loaded && loaded->bits) {
        // A copy marked as shown, so that a layer hidden in the file can be read too while the
        // flag in the loaded set stays as it was.
        LayerRecord shown = *loaded;
        shown.shown = 1;
        LayerPixelAt(shown, dx, dy, &pixel);
    }
    return pixel;
}

uint32_t LayerFilePixel(int32_t x, int32_t y) {
    uint32_t ground = GroundPixel(), transparent = BgrOfColour(g_TransparentColour);
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        // The loaded layers are still in their own coordinates during the preview, so they are
        // read at offsets from the placed corner, not at image positions.
        uint32_t pixel = LoadedPixel(LoadedLayerOf(i), x - g_PlacedCorner.x, y - g_PlacedCorner.y);
        if (g_TransparencyOn && pixel == transparent) {
            // Reset before the second read, so that a layer without a pixel here counts as empty
            // and does not return the transparent colour.
            pixel = ground;
            LayerPixelAt(g_LayerTable[i], x, y, &pixel);
        }
        if (pixel != ground) return pixel;
    }
    return BgrOfColour(g_BackgroundColour);
}

void LayerFileRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    for (int32_t k = 0; k < count; ++k)
        WriteBgr(out + size_t(k) * 3, LayerFilePixel(left + k, y));
}

void WriteLoadedLayer(const LayerRecord& loaded, const Rect& r) {
    uint32_t transparent = BgrOfColour(g_TransparentColour), ground = GroundPixel();
    // r includes its right and bottom edges and is not clipped here, so it must lie within the
    // image.
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * 3;
        for (int32_t x = r.left; x <= r.right; ++x) {
            // Where the loaded layer has no pixel the ground colour is written, which empties the
            // layer at that point. With transparency on, only pixels of the transparent colour
            // leave the old content in place.
            uint32_t pixel = ground;
            LayerPixelAt(loaded, x, y, &pixel);
            if (g_TransparencyOn && pixel == transparent) continue;
            WriteBgr(row + size_t(x) * 3, pixel);
        }
    }
}

void StartLayerFile(LPARAM returnTool) {
    LoadedLayerSet& set = g_LoadedLayers;
    g_FloatSourceRect = {0, 0, std::min(set.width, g_ImageWidth),
                         std::min(set.height, g_ImageHeight)};
    g_LayeredPlacementActive = 1;
    g_CopyDragPoint = 0;
    SendToMain(UM_SET_TOOL_CURSOR, kCopyMoveCursor, 0);
    // Must be stored before the early put-down below: that sends UM_COMMAND_END, and EndLayerFile
    // reads this to bring back the earlier tool.
    g_PlacementReturnTool = reinterpret_cast<WindowProc>(returnTool);
    // A set that covers the image both ways has nowhere to move, so it is put down at the corner
    // at once, without entering the placing state. The rectangle is inclusive: an image 640 wide
    // gives a right of 639.
    if (set.width >= g_ImageWidth && set.height >= g_ImageHeight) {
        g_CopyTargetRect = {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
        PutDownLayerFile(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
        return;
    }
    g_CopyTargetRect.left = -1;
    SendToolState(kPlacing, 3, LPARAM(BlendPercentPanelProc));
}

void EndLayerFile() {
    if (g_ToolState == kPlacing) RedrawViewInPlace();
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
    g_LayeredPlacementActive = 0;
    // Without a tool to return to, g_ToolProc is left alone. The loaded set is freed after this,
    // so no record pointer from LoadedLayerOf may outlive the command.
    if (g_PlacementReturnTool) g_ToolProc = g_PlacementReturnTool;
    FreeLoadedLayerSet(&g_LoadedLayers);
    RedrawViewInPlace();
}

void DrawPicture(WindowHandle window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 PreviewRowRule rule) {
    if (left == -1) return;
    // The row rules get only image positions, so the corner has to be in place before the drawing
    // starts.
    g_PlacedCorner = {left, top};
    DrawToolPreview(window, {left, top, right, bottom}, rule);
}

} // namespace

LRESULT PlaceFloatingImageLayeredProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    if (FollowCursor(window, message, wParam, lParam, DrawLayeredFloatingImage)) return 0;
    switch (message) {
    case UM_COMMAND_START:
        StartFloatingImage(window);
        return 0;
    case WM_LBUTTONDOWN:
        // A click before any target has been shown does nothing, as the commit uses the stored
        // target and not the click's position.
        if (g_ToolState != kPlacing || g_CopyTargetRect.left == -1) return 0;
        CommitFloatingImage(g_CopyTargetRect.left, g_CopyTargetRect.top, g_CopyTargetRect.right,
                            g_CopyTargetRect.bottom);
        SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case UM_COMMAND_END:
        EndFloatingImage();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT PlaceLayerFileProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (FollowCursor(window, message, wParam, lParam, DrawLayerFilePlacement)) return 0;
    switch (message) {
    case UM_COMMAND_START:
        StartLayerFile(lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState != kPlacing) return 0;
        {
            // The band is erased at the old target before the next statement replaces it.
            const Rect& o = g_CopyTargetRect;
            EraseRubberBand(window, o.left, o.top, o.right, o.bottom);
        }
        // The target is worked out from the click itself, so a click works even if no mouse move
        // came before it. PutDownLayerFile ends the command, so no UM_COMMAND_END is sent here.
        g_CopyTargetRect = RectAtCursor(window, lParam);
        PutDownLayerFile(g_CopyTargetRect.left, g_CopyTargetRect.top, g_CopyTargetRect.right,
                         g_CopyTargetRect.bottom);
        SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
        return 0;
    case UM_COMMAND_END:
        EndLayerFile();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawLayeredFloatingImage(WindowHandle window, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    DrawPicture(window, left, top, right, bottom, FloatingImageRow);
}

void DrawLayerFilePlacement(WindowHandle window, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    DrawPicture(window, left, top, right, bottom, LayerFileRow);
}

void PutDownLayerFile(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Rect r = {left, top, right, bottom};
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        LayerRecord* loaded = LoadedLayerOf(i);
        if (!loaded) continue;
        Rect& b = loaded->bounds;
        // Moves the loaded layer from its own coordinates to the image's, as WriteLoadedLayer
        // reads it by image position: a left of 5 placed at 100 becomes 105. This may be done only
        // once per loaded set, or the layer would shift twice.
        b = {b.left + left, b.top + top, b.right + left, b.bottom + top};
        if (!loaded->bits) continue;
        // WriteLoadedLayer writes to the image buffer, so layer i has to be selected first. Layers
        // without a loaded record or without bits are skipped and keep their pixels.
        SelectLayerAndRefresh(i);
        LayerRecord shown = *loaded;
        shown.shown = 1;
        WriteLoadedLayer(shown, r);
    }
    // Taken before the frame changes, so the snapshot still has the old frame.
    TakeUndoSnapshot(2);
    const Rect f = g_FrameRect;
    if (f.left != -1) ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    // From inclusive to exclusive edges, held to the image: with a width of 640, a right of 639
    // gives 640, and so does a larger one.
    SetFrameRect(left, top, std::min(g_ImageWidth, right + 1), std::min(g_ImageHeight, bottom + 1));
    MarkFrameBorder(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    g_PutDownSavesUndo = 1;
    SendToMain(UM_COMMAND_END, 0, 0);
}

void CopyFloatImageRows(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        uint8_t* destination, int32_t stride) {
    const ImageBuffer& f = g_FloatBitmap;
    if (!f.bits) return;
    // Only the size of the rectangle counts; reading starts at the float's first row and column.
    // Copying stops at the float's own width and height, and the rest of the destination is left
    // as it was.
    int32_t columns = std::min(right - left, f.width);
    for (int32_t i = 0; i < bottom - top && i < f.height; ++i) {
        std::memcpy(destination, FloatRow(i), size_t(columns) * 3);
        // The destination starts at the top row and steps back in memory, since the rows are
        // stored bottom up. The stride is in pixels.
        destination -= size_t(stride) * 3;
    }
}
