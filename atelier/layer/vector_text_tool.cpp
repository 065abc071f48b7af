/*
 * Turns mouse and keyboard messages into a text object at the end of the object layer. A press
 * places the caret, a drag moves it, and the release appends an empty text object that typed
 * characters then fill with glyph paths. g_ToolState runs from kWaitStart through kButtonHeld to
 * kTyping and decides which messages count. Characters and line breaks each take an entry in
 * g_TextCharTable, which Backspace undoes from the end. While the tool runs, the caret is erased
 * before its point changes and redrawn afterwards.
 */
#include "layer/vector_text_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "layer/vector_mode.h"
#include "layer/vector_render.h"
#include "layer/vector_tool_common.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "tools/text_tool.h"
#include "tools/tool_protocol.h"

#include "platform/font.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>

SubCommandTable<1> VectorTextSubCommands;
Point g_TextCaretPoint = {-1, 0};
Point g_TextLineStart = {0, 0};
Point g_VectorTextPressPoint = {0, 0};
TextCharEntry* g_TextCharTable = nullptr;
int32_t g_TextCharCount = 0;

namespace {

constexpr int32_t kWaitStart = 1;
constexpr int32_t kButtonHeld = 2;
constexpr int32_t kTyping = 3;
constexpr int kSelectFontRecord = 1;
constexpr int kTextNotVectorFont = 1405;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kEnter = 13;

// Null unless the layer's last object is a text, so callers test the result before they touch its
// paths.
TextData* TypedText() {
    VectorObject* last = LastVectorObject();
    return last && last->type == kObjectText ? static_cast<TextData*>(last->data) : nullptr;
}

void HideCaret(WindowHandle window) {
    EraseTextCaret(window, g_TextCaretPoint.x, g_TextCaretPoint.y);
}

void ShowCaret(WindowHandle window) {
    DrawTextCaret(window, g_TextCaretPoint.x, g_TextCaretPoint.y);
}

// Erasing uses the stored point, so it must come before the assignment, or the old caret would
// stay on screen.
void MoveCaret(WindowHandle window, Point p) {
    HideCaret(window);
    g_TextCaretPoint = p;
    ShowCaret(window);
}

int InClient(WindowHandle window, Point client) {
    Rect r;
    return GetClientRect(window, &r) && PointInRect(r, client);
}

// The right and bottom edges count as hidden: with v.right 400, a caret at x 400 scrolls and one
// at 399 does not.
void CentreViewIfHidden(int rowsToo) {
    const Point& c = g_TextCaretPoint;
    const Rect& v = g_VisibleRect;
    int hidden = c.x < v.left || c.x >= v.right || (rowsToo && (c.y < v.top || c.y >= v.bottom));
    if (hidden) SendToMain(UM_SCROLL_VIEW, 1, MakeLParam(c.x, c.y));
}

// The text is drawn relative to its exact bounds, so a change re-renders all of it.
template <typename F> void ChangeText(F change) {
    // Callers check TypedText() first, so the object is not null here. The box is taken before and
    // after the change because a removed glyph's pixels lie only in the old one: if the right edge
    // shrinks from 50 to 40, the joined box still reaches 50 and columns 40 to 49 are redrawn.
    VectorObject* object = LastVectorObject();
    Rect before = ObjectRenderBox(object);
    change();
    RenderObjectRect(JoinRects(before, ObjectRenderBox(object)));
}

// Fills the first free entry but leaves g_TextCharCount alone; the caller counts it once the step
// is certain. The entry keeps the caret from before the character, which is where Backspace
// returns to. Null when the table is full.
TextCharEntry* NewEntry(const char* text) {
    if (g_TextCharCount >= kTextTableEntries) return nullptr;
    TextCharEntry* e = &g_TextCharTable[g_TextCharCount];
    *e = {};
    e->caret = g_TextCaretPoint;
    e->font = g_TextFont;
    std::strncpy(e->text, text, sizeof e->text - 1);
    return e;
}

void Backspace() {
    if (g_TextCharCount == 0) return;
    int32_t index = g_TextCharCount - 1;
    const TextCharEntry& e = g_TextCharTable[index];
    g_TextCaretPoint = e.caret;
    // A line break's entry has an empty text and no paths, so undoing it only moves the caret back
    // to the end of the line above.
    if (e.text[0] && TypedText())
        ChangeText(
            [&] { RemoveCharacterPaths(TypedText(), g_TextCharTable, g_TextCharCount, index); });
    // Lowered only now, because RemoveCharacterPaths is given the table with the removed entry
    // still counted.
    g_TextCharCount = index;
    CentreViewIfHidden(0);
}

void LineBreak() {
    TextMetrics m;
    int32_t below = g_TextCaretPoint.y + (GetTextFontMetrics(g_TextFont, &m) ? m.height : 0);
    // A baseline outside the image is refused: at y 90 with a font height of 20, an image 100 high
    // gives 110 and a beep. NewEntry comes last, so a refused line takes no entry.
    if (below < 0 || below >= g_ImageHeight || !NewEntry("")) {
        Beep();
        return;
    }
    ++g_TextCharCount;
    g_TextCaretPoint = {g_TextLineStart.x, below};
    CentreViewIfHidden(1);
}

void TypeCharacter(const char* character) {
    TextData* text = TypedText();
    if (!text) return;
    // Tested before any glyph is built, so NewEntry below cannot return null.
    if (g_TextCharCount >= kTextTableEntries) {
        Beep();
        return;
    }
    int32_t nextX = 0;
    double box[4];
    GlyphNode* chain = BuildGlyphPaths(character, g_TextFont, g_TextCaretPoint.x,
                                       g_TextCaretPoint.y, CurrentColourRef(), &nextX, box);
    if (!chain) {
        Beep();
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextNotVectorFont, "");
        return;
    }
    // The chain is not yet part of the text object, so it has to be freed here. A character is
    // refused when the next one would start outside the image.
    if (nextX < 0 || nextX >= g_ImageWidth) {
        FreeGlyphChain(chain);
        Beep();
        return;
    }
    TextCharEntry* e = NewEntry(character);
    std::memcpy(e->box, box, sizeof e->box);
    ++g_TextCharCount;
    ChangeText([&] { AppendCharacterPaths(text, chain, box); });
    g_TextCaretPoint.x = nextX;
    CentreViewIfHidden(0);
}

void OnChar(WindowHandle window, uint32_t code) {
    char character[3];
    // CollectDbcsCharacter comes first so that it sees each byte, even while no caret is placed;
    // zero means there is nothing to type yet.
    if (!CollectDbcsCharacter(window, code & 0xFF, character) || g_TextCaretPoint.x == -1) return;
    uint8_t first = uint8_t(character[0]);
    // Control codes other than Backspace and Enter type nothing.
    if (first < 32 && first != kBackspace && first != kEnter) return;
    HideCaret(window);
    if (first == kBackspace)
        Backspace();
    else if (first == kEnter)
        LineBreak();
    else
        TypeCharacter(character);
    ShowCaret(window);
}

void OnButtonUp(WindowHandle window, LPARAM lParam) {
    ReleaseCapture();
    SetFocus(window);
    Point client = {PointX(lParam), PointY(lParam)};
    // A release outside the window falls back to the point of the press, not to the last point of
    // the drag.
    MoveCaret(window,
              InClient(window, client) ? MouseImagePoint(window, lParam) : g_VectorTextPressPoint);
    g_TextLineStart = g_TextCaretPoint;
    g_TextCharCount = 0;
    AppendTextObject(g_TextCaretPoint.x, g_TextCaretPoint.y, g_TextCaretPoint.x,
                     g_TextCaretPoint.y);
    SendToolState(kTyping, 2);
}

void OnStart() {
    SelectVectorLayer(kObjectLayerSlot);
    g_TextCaretPoint = {-1, 0};
    VectorTextSubCommands[kSelectFontRecord].state = 0;
    // The table may be null if the allocation fails; WM_CHAR is then ignored.
    g_TextCharTable =
        static_cast<TextCharEntry*>(AllocOrWarn(sizeof(TextCharEntry) * kTextTableEntries, 1));
    g_TextCharCount = 0;
    SendToolState(kWaitStart, 1);
}

void OnEnd(WindowHandle window) {
    if (g_ToolState == kButtonHeld) ReleaseCapture();
    HideCaret(window);
    // Drops the object appended on release if nothing was typed or all of it was taken back. This
    // runs before the switch to the base layer, as TypedText() looks in the active layer.
    if (g_ToolState == kTyping && g_TextCharCount == 0 && TypedText()) {
        ClearTextPaths(TypedText());
        RemoveLastObject(kObjectLayerSlot);
    }
    FreeBlock(g_TextCharTable);
    g_TextCharTable = nullptr;
    g_TextCharCount = 0;
    g_TextCaretPoint = {-1, 0};
    SelectVectorLayer(kBaseLayerSlot);
}

} // namespace

void FillVectorTextSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 835, 0, "Text", "Text", kKindImmediate, 0, 0, 0,
                     ToolAction(VectorTextProc));
    SetCommandRecord(&t[kSelectFontRecord], 1066, 0, "SelectFont", "SelectFont", kKindImmediate, 0,
                     0, 0, HandlerAction(VectorSelectFontCmd));
}

LRESULT VectorTextProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnStart();
        return 0;
    case UM_COMMAND_END:
        OnEnd(window);
        return 0;
    case UM_QUERY_INTERRUPT:
        return -1;
    case WM_LBUTTONDOWN:
        // Once typing has begun, another press does not move the text.
        if (g_ToolState != kWaitStart) return 0;
        MoveCaret(window, MouseImagePoint(window, lParam));
        g_VectorTextPressPoint = g_TextCaretPoint;
        SetCapture(window);
        SendToolState(kButtonHeld, 2);
        return 0;
    case WM_MOUSEMOVE:
        if (g_ToolState == kButtonHeld && InClient(window, {PointX(lParam), PointY(lParam)}))
            MoveCaret(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (g_ToolState == kButtonHeld) OnButtonUp(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        HideCaret(window);
        return 0;
    case WM_RBUTTONUP:
        ShowCaret(window);
        return 0;
    case UM_COLOUR_PICKED:
        HideCaret(window);
        SetFocus(window);
        ShowCaret(window);
        return 0;
    case WM_CHAR:
        if (g_ToolState == kTyping && g_TextCharTable) OnChar(window, uint32_t(wParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The new font applies to later characters only, since those already typed keep their paths. Focus
// goes back to the draw area so that typing continues there.
void VectorSelectFontCmd() {
    HideCaret(g_hDrawArea);
    RunTextFontDialog(CurrentColourRef());
    SetFocus(g_hDrawArea);
    ShowCaret(g_hDrawArea);
    VectorTextSubCommands[kSelectFontRecord].state = 0;
}
