/*
 * Lets the user type text into the image, with Backspace, Enter and an optional centred layout.
 * TextProc passes on mouse and key messages according to g_ToolState: a press begins placing the
 * caret, and the release fixes pen and anchor and starts a new run. Plain typing stamps one glyph
 * at the pen, whereas centred typing erases the current line and stamps it again around the
 * anchor. Both record what they stamp in g_TypedChars, which Backspace works back through. Erasing
 * takes pixels from the undo buffer, so the run's undo level has to be opened before its first
 * glyph.
 */
#include "tools/text_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>

SubCommandTable<2> TextSubCommands;
// Image point on the baseline where the next glyph starts; an x of -1 means there is no place to
// type.
Point g_TextPen = {-1, -1};
// In plain typing, the column that Enter returns to; in centred typing, the middle of the current
// line's baseline.
Point g_TextAnchor = {-1, -1};
// The current run in typing order, line breaks included.
TypedCharRecord* g_TypedChars = nullptr;
int32_t g_TypedCharCount = 0;
// 1 once the current run has its undo level.
int32_t g_TextUndoTaken = 0;
// Where the button went down, kept for a release outside the window.
Point g_TextPressPoint = {-1, -1};
int32_t g_TextCentred = 0;

namespace {

constexpr int32_t kTyping = 1, kPlacing = 2;
constexpr int kSelectFontRecord = 1, kCentreRecord = 2;
// The command of key F1, which presses Select Font; every other key is typed.
constexpr WPARAM kSelectFontKeyCommand = 40024;
constexpr uint32_t kBackspace = 8, kEnter = 13;
constexpr char kLineBreak[] = "\r";
constexpr int32_t kFirstRecordCount = 1000;
int32_t g_TypedCharCapacity = 0;

// A centred line grows to both sides, so its caret stays on the anchor instead of following the
// pen.
Point CaretPlace() {
    return g_TextCentred ? g_TextAnchor : g_TextPen;
}
void ShowCaret(WindowHandle window) {
    Point p = CaretPlace();
    DrawTextCaret(window, p.x, p.y);
}
void HideCaret(WindowHandle window) {
    Point p = CaretPlace();
    EraseTextCaret(window, p.x, p.y);
}

int32_t FontHeight(const LogFont& font) {
    TextMetrics tm;
    GetTextFontMetrics(font, &tm);
    return tm.height;
}

bool IsLineBreak(const TypedCharRecord& r) {
    return r.text[0] == kLineBreak[0] && r.text[1] == 0;
}

// The list grows as the run does, so a long run is never cut short.
void AppendRecord(Point at, const char* text) {
    if (!ReserveToolRecords(reinterpret_cast<void**>(&g_TypedChars), g_TypedCharCount,
                            &g_TypedCharCapacity, kFirstRecordCount, sizeof(TypedCharRecord)))
        return;
    TypedCharRecord& r = g_TypedChars[g_TypedCharCount++];
    r.x = at.x;
    r.y = at.y;
    r.font = g_TextFont;
    r.colour = int32_t(CurrentColourRef());
    std::memset(r.text, 0, sizeof r.text);
    std::strncpy(r.text, text, sizeof r.text - 1);
}

// Count and capacity go to zero with the pointer, so that the next reservation starts from an
// empty list.
void FreeRecords() {
    FreeBlock(g_TypedChars);
    g_TypedChars = nullptr;
    g_TypedCharCount = g_TypedCharCapacity = 0;
}

// Forgets the characters but leaves their pixels in the image and keeps the list's memory. The
// next glyph then opens an undo level of its own.
void StartRun() {
    g_TypedCharCount = 0;
    g_TextUndoTaken = 0;
}

// Once per run: EraseTextGlyph puts back what the undo buffer holds, which must be the image from
// before the run's first glyph.
void OpenRunUndoLevel() {
    if (g_TextUndoTaken) return;
    TakeUndoSnapshot(1);
    g_TextUndoTaken = 1;
}

void CentreViewOn(Point p) {
    SendToMain(UM_SCROLL_VIEW, 1, MakeLParam(p.x, p.y));
}
bool OutsideVisibleColumns(int32_t x) {
    return x < g_VisibleRect.left || x >= g_VisibleRect.right;
}

// The records of the line being typed: after the last line break.
int32_t CurrentLineStart() {
    int32_t i = g_TypedCharCount;
    while (i > 0 && !IsLineBreak(g_TypedChars[i - 1]))
        --i;
    return i;
}

// The advances of records first .. end - 1, each in its own font, and of `added` if any.
int32_t LineWidth(WindowHandle window, int32_t first, int32_t end, const char* added) {
    int32_t width = added ? GetTextGlyphAdvance(window, g_TextFont, added) : 0;
    for (int32_t i = first; i < end; ++i)
        width += GetTextGlyphAdvance(window, g_TypedChars[i].font, g_TypedChars[i].text);
    return width;
}

// Relies on the stored positions, so it must run before the records are moved or dropped.
void EraseRecordsFrom(WindowHandle window, int32_t first) {
    for (int32_t i = first; i < g_TypedCharCount; ++i) {
        const TypedCharRecord& r = g_TypedChars[i];
        EraseTextGlyph(window, r.font, r.text, r.x, r.y);
    }
}

// Stamps the records from `first` on in order from the pen, each where the one before ended.
void StampRecordsFrom(WindowHandle window, int32_t first) {
    for (int32_t i = first; i < g_TypedCharCount; ++i) {
        TypedCharRecord& r = g_TypedChars[i];
        r.x = g_TextPen.x;
        r.y = g_TextPen.y;
        Point next;
        StampTextGlyph(window, r.text, &next, r.font, r.colour);
        g_TextPen = next;
    }
}

// Lays the current line out again centred on the anchor, with `added` appended or, when it is
// null, without its last character. 0 when the wider line would leave the image.
int RelayCentredLine(WindowHandle window, const char* added) {
    int32_t first = CurrentLineStart();
    int32_t width =
        LineWidth(window, first, added ? g_TypedCharCount : g_TypedCharCount - 1, added);
    // With the anchor at 100 and a width of 41, the line starts at 100 - 20 = 80 and ends before
    // column 121.
    int32_t left = g_TextAnchor.x - width / 2;
    // Taking a character away is not checked, since it is not meant to widen the line.
    if (added && (left < 0 || left + width >= g_ImageWidth)) {
        Beep();
        return 0;
    }
    // Must come before the list changes: the character to be removed still counts here, so its
    // pixels go too.
    EraseRecordsFrom(window, first);
    if (added) {
        // The anchor only fills the position for now; StampRecordsFrom writes the real one.
        AppendRecord(g_TextAnchor, added);
    } else {
        --g_TypedCharCount;
    }
    g_TextPen = {left, g_TextAnchor.y};
    StampRecordsFrom(window, first);
    // The callers draw the caret after this refresh.
    RefreshImageRect(window, g_VisibleRect);
    return 1;
}

// Needs at least one record, which Backspace checks.
void PlainBackspace(WindowHandle window) {
    EraseTextCaret(window, g_TextPen.x, g_TextPen.y);
    const TypedCharRecord& last = g_TypedChars[g_TypedCharCount - 1];
    if (!IsLineBreak(last)) {
        Rect box = EraseTextGlyph(window, last.font, last.text, last.x, last.y);
        if (box.left != -1) RefreshImageRect(window, box);
    }
    // The record holds the pen from before the character. For a line break that is the end of the
    // line above, so the caret returns there without anything being erased.
    g_TextPen = {last.x, last.y};
    if (OutsideVisibleColumns(g_TextPen.x)) CentreViewOn(g_TextPen);
    --g_TypedCharCount;
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
}

void CentredBackspace(WindowHandle window) {
    // An ordinary character is taken off by laying out the line again without it.
    if (!IsLineBreak(g_TypedChars[g_TypedCharCount - 1])) {
        RelayCentredLine(window, nullptr);
        ShowCaret(window);
        return;
    }
    EraseTextCaret(window, g_TextAnchor.x, g_TextAnchor.y);
    // With the break gone, CurrentLineStart reaches back into the line above, which becomes the
    // current line again.
    --g_TypedCharCount;
    const LogFont& font = g_TypedCharCount ? g_TypedChars[g_TypedCharCount - 1].font : g_TextFont;
    g_TextAnchor.y -= FontHeight(font);
    ShowCaret(window);
}

void Backspace(WindowHandle window) {
    // The list begins with the current run, so Backspace stops there and does not reach text from
    // earlier ones.
    if (g_TypedCharCount == 0) {
        Beep();
        return;
    }
    if (g_TextCentred) {
        CentredBackspace(window);
    } else {
        PlainBackspace(window);
    }
}

void Enter(WindowHandle window) {
    if (g_TextCentred) {
        EraseTextCaret(window, g_TextAnchor.x, g_TextAnchor.y);
        g_TextAnchor.y += FontHeight(g_TextFont);
        AppendRecord(g_TextAnchor, kLineBreak);
        ShowCaret(window);
        return;
    }
    // With the pen at row 50 and a font height of 16 the new baseline is row 66. If it falls
    // outside the image, Enter beeps and changes nothing.
    int32_t baseline = g_TextPen.y + FontHeight(g_TextFont);
    if (baseline < 0 || baseline >= g_ImageHeight) {
        Beep();
        return;
    }
    EraseTextCaret(window, g_TextPen.x, g_TextPen.y);
    // Recorded before the pen moves, because PlainBackspace returns to this position.
    AppendRecord(g_TextPen, kLineBreak);
    g_TextPen = {g_TextAnchor.x, baseline};
    if (!PointInRect(g_VisibleRect, g_TextPen)) CentreViewOn(g_TextPen);
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
}

void TypePlain(WindowHandle window, const char* text) {
    EraseTextCaret(window, g_TextPen.x, g_TextPen.y);
    OpenRunUndoLevel();
    Point next;
    Rect box = StampTextGlyph(window, text, &next, g_TextFont, int32_t(CurrentColourRef()));
    // A drawn box lies inside the image and so has a left of 0 or more; -1 therefore marks a glyph
    // that was not drawn, and it gets no record.
    if (box.left == -1) {
        Beep();
    } else {
        // The pen still has to be at the glyph's start here, as the record's position is what
        // Backspace erases at.
        AppendRecord(g_TextPen, text);
        RefreshImageRect(window, box);
        if (next.x >= 0 && next.x < g_ImageWidth) {
            g_TextPen = next;
            if (OutsideVisibleColumns(g_TextPen.x)) CentreViewOn(g_TextPen);
        } else {
            Beep();
        }
    }
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
}

void OnChar(WindowHandle window, WPARAM code) {
    char text[3];
    // A lead byte ends here, and the character is handled when its second byte arrives.
    if (!CollectDbcsCharacter(window, uint32_t(code), text)) return;
    // After SetTextCentrePositionCmd there is no pen until the next click, and keys do nothing.
    if (g_TextPen.x == -1) return;
    if (code == kBackspace) {
        Backspace(window);
    } else if (code == kEnter) {
        Enter(window);
    } else if (g_TextCentred) {
        OpenRunUndoLevel();
        // A refused character leaves the line and its caret as they were, so nothing needs
        // redrawing.
        if (RelayCentredLine(window, text)) ShowCaret(window);
    } else {
        TypePlain(window, text);
    }
}

int InsideClient(WindowHandle window, LPARAM lParam) {
    Rect client;
    GetClientRect(window, &client);
    // The signed casts matter while the mouse is captured: left of or above the window the
    // coordinates are negative, and 0xFFFF must read as -1, not 65535.
    return PointInRect(client,
                       {int16_t(LowWord(uintptr_t(lParam))), int16_t(HighWord(uintptr_t(lParam)))});
}

void OnLeftButtonDown(WindowHandle window, LPARAM lParam) {
    // Removes the typing caret, which in centred mode is at the anchor; while placing, the caret
    // is drawn at the pen in both modes.
    HideCaret(window);
    g_TextPen = MouseImagePoint(window, lParam);
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
    g_TextPressPoint = g_TextPen;
    // Capture brings the release to this window even when the pointer has left it, so placing can
    // end.
    SetCapture(window);
    SendToolState(kPlacing, 2);
}

void OnMouseMove(WindowHandle window, LPARAM lParam) {
    EraseTextCaret(window, g_TextPen.x, g_TextPen.y);
    // Outside the window no caret is shown, and the pen keeps its last place until the pointer
    // comes back.
    if (!InsideClient(window, lParam)) return;
    g_TextPen = MouseImagePoint(window, lParam);
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
}

void OnLeftButtonUp(WindowHandle window, LPARAM lParam) {
    ReleaseCapture();
    SetFocus(window);
    EraseTextCaret(window, g_TextPen.x, g_TextPen.y);
    // A release outside the window cancels the drag and falls back to the point of the press.
    g_TextPen = InsideClient(window, lParam) ? MouseImagePoint(window, lParam) : g_TextPressPoint;
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
    // Pen and anchor coincide at the start of a run, so both layouts begin where the mouse was
    // released.
    g_TextAnchor = g_TextPen;
    StartRun();
    SendToolState(kTyping, 2);
}

void StartCommand(WindowHandle window) {
    // The pen survives the end of the command, so the caret comes back where it was left.
    DrawTextCaret(window, g_TextPen.x, g_TextPen.y);
    g_TextAnchor = g_TextPen;
    SetFocus(window);
    TextSubCommands[kSelectFontRecord].state = 0;
    StartRun();
    // Room for the first records is made up front; AppendRecord enlarges it when needed.
    ReserveToolRecords(reinterpret_cast<void**>(&g_TypedChars), 0, &g_TypedCharCapacity,
                       kFirstRecordCount, sizeof(TypedCharRecord));
    SendToolState(kTyping, 1);
}

void EndCommand(WindowHandle window) {
    // Capture is held between press and release, which is the placing state.
    if (g_ToolState == kPlacing) ReleaseCapture();
    if (g_ToolState == kTyping || g_ToolState == kPlacing) HideCaret(window);
    FreeRecords();
}

} // namespace

// The two layouts read pen and anchor differently, so both places are dropped. Typing waits for a
// new click, whose release also starts a new run.
void SetTextCentrePositionCmd() {
    g_TextCentred = !g_TextCentred;
    TextSubCommands[kCentreRecord].state = g_TextCentred;
    EraseTextCaret(g_hDrawArea, g_TextPen.x, g_TextPen.y);
    EraseTextCaret(g_hDrawArea, g_TextAnchor.x, g_TextAnchor.y);
    g_TextPen.x = g_TextAnchor.x = -1;
}

void TextSelectFontCmd() {
    // The caret's erase box is worked out from g_TextFont, so it has to be wiped before the dialog
    // can change the font.
    HideCaret(g_hDrawArea);
    RunTextFontDialog(CurrentColourRef());
    SetFocus(g_hDrawArea);
    ShowCaret(g_hDrawArea);
    TextSubCommands[kSelectFontRecord].state = 0;
}

void FillTextSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kSelectFontRecord], 1066, 610, "SelectFont", "SelectFont", kKindImmediate,
                     0, 0, 0, HandlerAction(TextSelectFontCmd));
    // Passing g_TextCentred makes a newly filled table show the current layout.
    SetCommandRecord(&t[kCentreRecord], 1156, 713, "Center", "Center", kKindSelfToggling,
                     g_TextCentred, 0, 0, HandlerAction(SetTextCentrePositionCmd));
}

// Keys act while typing, and mouse moves and releases while placing; a message that arrives in
// another state is answered but has no effect.
LRESULT TextProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartCommand(window);
        return 0;
    case UM_COMMAND_END:
        EndCommand(window);
        return 0;
    case WM_CHAR:
        if (g_ToolState == kTyping) OnChar(window, wParam);
        return -1;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kTyping) OnLeftButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (g_ToolState == kPlacing) OnMouseMove(window, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (g_ToolState == kPlacing) OnLeftButtonUp(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        // The caret stays hidden while the right button is held down.
        HideCaret(window);
        return 0;
    case WM_RBUTTONUP:
        ShowCaret(window);
        return 0;
    case UM_COLOUR_PICKED:
        // The caret is drawn in the current colour, so it is wiped and drawn again after a new
        // choice.
        HideCaret(window);
        ShowCaret(window);
        return 0;
    case UM_QUERY_INTERRUPT:
        return wParam == kSelectFontKeyCommand ? 0 : -1;
    case UM_UNDO:
    case UM_REDO:
        // Backspace must not reach characters whose pixels the undo level no longer holds.
        StartRun();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
