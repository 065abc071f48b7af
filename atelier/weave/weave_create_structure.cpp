/*
 * Runs an editor window for a 64 x 64 grid of cells, each 1 (white) or 2 (black). The command
 * procedure opens and closes the window, whose own procedure turns clicks, buttons and clipboard
 * messages into changes of one shared editor state, followed by a repaint. Drawing and hit testing
 * derive the same grid geometry from the client rectangle, so a click lands on the cell that was
 * painted there. The selection is the common input of saving, copying, applying and the preview,
 * so those paths first check that one exists.
 */
#include "weave/weave_create_structure.h"

#include "frame/frame_messages.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_structure_preview.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

CreateStructureEditor g_CreateStructure;

namespace {

constexpr const char* kEditorClass = "CreateStructure";
constexpr int32_t kSide = kCreateStructureSide;
constexpr int kTextNoSelection = 6, kNameTemplate = 120, kApplyAnswer = 1;
constexpr int kReadFrameButton = 117, kReadButton = 116, kSaveButton = 112, kApplyButton = 113;
constexpr Colour kWhite = MakeColour(255, 255, 255), kBlack = MakeColour(0, 0, 0);

struct ButtonSpec {
    int id;
    int text;
};
// Left to right order of the buttons; the index also gives the position in ButtonRect.
const ButtonSpec kButtons[] = {{kReadFrameButton, 280},
                               {kReadButton, 1088},
                               {kSaveButton, 164},
                               {kApplyButton, 168},
                               {IDOK, 187}};

Rect ClientOf(WindowHandle w) {
    Rect r;
    GetClientRect(w, &r);
    return r;
}

Rect ButtonRect(const Rect& client, int i) {
    // Five buttons of 100 with gaps of 20 make the 580 that is centred. At scale 1 in a client 800
    // wide they start at 110, 230, 350, 470 and 590, and the last ends at 690.
    int x = int((client.right - client.left - 580 * g_UiScaleX) / 2 + i * 120 * g_UiScaleX);
    int y = int(client.bottom - 30 * g_UiScaleY);
    return {x, y, x + int(100 * g_UiScaleX), y + int(25 * g_UiScaleY)};
}

void CreateButtons(WindowHandle window) {
    Rect client = ClientOf(window);
    for (int i = 0; i < 5; ++i) {
        char caption[128];
        GetUiString(kButtons[i].text, caption, sizeof caption);
        Rect r = ButtonRect(client, i);
        WindowParams p;
        p.className = kButtonClass;
        p.text = caption;
        p.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
        p.x = r.left;
        p.y = r.top;
        p.width = r.right - r.left;
        p.height = r.bottom - r.top;
        p.parent = window;
        p.id = kButtons[i].id;
        if (WindowHandle b = CreateWindow(p)) SendMessage(b, WM_SETFONT, WPARAM(g_hUiFont), 0);
    }
}

// Moves the buttons after a resize, by the same ButtonRect that placed them at creation. A button
// that could not be created is skipped.
void PlaceButtons(WindowHandle window) {
    Rect client = ClientOf(window);
    for (int i = 0; i < 5; ++i) {
        Rect r = ButtonRect(client, i);
        if (WindowHandle b = GetDialogItem(window, kButtons[i].id))
            MoveWindow(b, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// Called from WM_CREATE, so the state is ready before the first paint and e.window is set before
// CreateWindow returns. Of the selection only selLeft is reset, since -1 there already means none
// and the other edges are not read.
void ResetEditor(WindowHandle window) {
    CreateStructureEditor& e = g_CreateStructure;
    std::memset(e.grid, 1, sizeof e.grid);
    e.selLeft = -1;
    e.selecting = 0;
    e.block.clear();
    e.blockWidth = e.blockHeight = 0;
    e.window = window;
}

void Repaint(WindowHandle window) {
    // No background erase is asked for: the paint fills the whole client area itself.
    InvalidateRect(window, nullptr, false);
}

// Sorts the anchor and the given cell into inclusive edges, so a selection may be dragged in any
// direction: anchor column 10 and cell column 4 give 4 to 10. The cell is kept unsorted as well,
// for OnMouseMove to compare with.
void SelectSpan(int32_t column, int32_t row) {
    CreateStructureEditor& e = g_CreateStructure;
    e.selLeft = std::min(e.anchorColumn, column);
    e.selRight = std::max(e.anchorColumn, column);
    e.selTop = std::min(e.anchorRow, row);
    e.selBottom = std::max(e.anchorRow, row);
    e.lastColumn = column;
    e.lastRow = row;
}

int CellAt(WindowHandle window, LPARAM lParam) {
    return HitTestCreateStructureGrid(ClientOf(window), {PointX(lParam), PointY(lParam)});
}

void OnLeftButton(WindowHandle window, LPARAM lParam) {
    CreateStructureEditor& e = g_CreateStructure;
    int cell = CellAt(window, lParam);
    // Cells cannot be toggled while a selection is being stretched.
    if (cell < 0 || e.selecting) return;
    e.grid[cell] = e.grid[cell] == 1 ? 2 : 1;
    Repaint(window);
}

// A selection takes two right clicks, not a held button: the first sets the anchor and selects
// that one cell, the second fixes the opposite corner. Clicks off the grid change nothing, so a
// selection under way stays open.
void OnRightButton(WindowHandle window, LPARAM lParam) {
    CreateStructureEditor& e = g_CreateStructure;
    int cell = CellAt(window, lParam);
    if (cell < 0) return;
    if (!e.selecting) {
        e.anchorColumn = cell % kSide;
        e.anchorRow = cell / kSide;
    }
    SelectSpan(cell % kSide, cell / kSide);
    e.selecting = !e.selecting;
    Repaint(window);
}

void OnMouseMove(WindowHandle window, LPARAM lParam) {
    CreateStructureEditor& e = g_CreateStructure;
    int cell = CellAt(window, lParam);
    if (!e.selecting || cell < 0) return;
    // Moves within one cell would give the same span, so they cause no repaint.
    if (cell % kSide == e.lastColumn && cell / kSide == e.lastRow) return;
    SelectSpan(cell % kSide, cell / kSide);
    Repaint(window);
}

// Returns 1 when something is selected; otherwise it warns the user and returns 0, so callers need
// no message of their own.
int NeedsSelection() {
    if (g_CreateStructure.selLeft != -1) return 1;
    WarnUiText(kTextNoSelection);
    return 0;
}

void Apply(WindowHandle window) {
    if (!NeedsSelection()) return;
    // The dialog writes straight into this buffer through its lParam. That works because the
    // dialog is modal and ends before the buffer goes out of scope; the extra byte holds the
    // terminator.
    char name[kCreateStructureNameLength + 1] = {};
    if (RunModalDialog(g_hLanguageModule, kNameTemplate, window, InputStructureNameDlgProc,
                       LPARAM(name)) == kApplyAnswer)
        AddSessionWeaveStructure(name);
}

void OnCommand(WindowHandle window, int id) {
    switch (id) {
    case kReadFrameButton:
        return ReadFrameAsStructureBlock(window);
    case kReadButton:
        return ReadStructureFileAsBlock(window);
    case kSaveButton:
        if (NeedsSelection()) SaveStructureSelectionAs(window);
        return;
    case kApplyButton:
        return Apply(window);
    case IDOK:
        // The editor does not destroy itself: ending the command leads to UM_COMMAND_END in
        // CreateStructureProc, which takes the windows down.
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    DrawCreateStructureGrid(dc, ClientOf(window), g_CreateStructure);
    EndPaint(window, &info);
}

void DrawCell(DcHandle dc, int32_t left, int32_t top, const StructureGridGeometry& g, uint8_t value,
              BrushHandle black) {
    // Rectangle leaves out its right and bottom edge, so the + 1 puts the border on the next
    // cell's first pixel and neighbours share one line.
    Rectangle(dc, left, top, left + g.cellWidth + 1, top + g.cellHeight + 1);
    // The black area keeps one pixel clear inside the border, which is where DrawDoubledLines puts
    // its extra line.
    if (value == 2)
        FillRect(dc, {left + 2, top + 2, left + g.cellWidth - 1, top + g.cellHeight - 1}, black);
}

// Thickens the borders of every block of 8 x 8 cells. Column 7 adds a line just before the shared
// border and column 8 one just after it, so the division is three pixels wide; the grid's outer
// edge gets two.
void DrawDoubledLines(DcHandle dc, int32_t column, int32_t row, int32_t left, int32_t top,
                      const StructureGridGeometry& g) {
    int32_t right = left + g.cellWidth, bottom = top + g.cellHeight;
    auto vertical = [&](int32_t x) { MoveTo(dc, x, top, nullptr), LineTo(dc, x, bottom + 1); };
    // LineTo does not draw its end point, hence the + 1.
    auto horizontal = [&](int32_t y) { MoveTo(dc, left, y, nullptr), LineTo(dc, right + 1, y); };
    if (column % 8 == 0) vertical(left + 1);
    if (column % 8 == 7) vertical(right - 1);
    if (row % 8 == 0) horizontal(top + 1);
    if (row % 8 == 7) horizontal(bottom - 1);
}

void DrawCells(DcHandle dc, const StructureGridGeometry& g, const CreateStructureEditor& e) {
    BrushHandle black = CreateSolidBrush(kBlack);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (int32_t row = 0; row < kSide; ++row)
        for (int32_t column = 0; column < kSide; ++column) {
            int32_t left = g.left + column * g.cellWidth, top = g.top + row * g.cellHeight;
            DrawCell(dc, left, top, g, e.grid[row * kSide + column], black);
            DrawDoubledLines(dc, column, row, left, top, g);
        }
    // The device context gets its own objects back before the paint ends; the black brush was
    // never selected into it, so it can be deleted freely.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(black);
}

void DrawSelection(DcHandle dc, const StructureGridGeometry& g, const CreateStructureEditor& e) {
    if (e.selLeft == -1) return;
    PenHandle yellow = CreatePen(PS_SOLID, 1, MakeColour(255, 255, 0));
    GdiHandle oldPen = SelectObject(dc, yellow);
    // The hollow brush keeps the selected cells visible inside the yellow outline.
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, g.left + e.selLeft * g.cellWidth, g.top + e.selTop * g.cellHeight,
              g.left + (e.selRight + 1) * g.cellWidth + 1,
              g.top + (e.selBottom + 1) * g.cellHeight + 1);
    SelectObject(dc, oldBrush);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(yellow);
}

// Shows the selection in a centred square above the grid, with 10 pixels free above and below. The
// side is rounded down to a multiple of 3: a grid top of 175 leaves 155, which becomes 153.
// Without a selection the square is plain white, and with no room nothing is drawn.
void DrawPreview(DcHandle dc, const Rect& client, const StructureGridGeometry& g) {
    int32_t side = (g.top - 20) / 3 * 3;
    if (side < 1) return;
    int32_t x = (client.right - client.left - side) / 2 + client.left;
    int32_t width, height;
    std::vector<uint8_t> cells = SelectedStructureCells(&width, &height);
    if (cells.empty()) {
        BrushHandle white = CreateSolidBrush(kWhite);
        FillRect(dc, {x, 10, x + side, 10 + side}, white);
        DeleteObject(white);
        return;
    }
    DrawStructurePreviewSquare(dc, x, 10, side, side, cells.data(), width, height);
}

} // namespace

LRESULT CreateStructureProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    CreateStructureEditor& e = g_CreateStructure;
    switch (message) {
    case UM_COMMAND_START:
        OpenCreateStructureWindow(g_hMainWindow);
        return 0;
    case UM_COMMAND_END:
        // The drag window goes first, while the block it carries still exists; the editor's
        // WM_DESTROY clears that block.
        if (e.dragWindow) DestroyWindow(e.dragWindow);
        if (e.window) DestroyWindow(e.window);
        if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
        return 0;
    case UM_QUERY_COPY:
    case UM_QUERY_CUT:
    case UM_QUERY_PASTE:
        // The editor does the work if it is open; the answer is -1 either way.
        if (e.window) SendMessage(e.window, message, wParam, lParam);
        return -1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle OpenCreateStructureWindow(WindowHandle owner) {
    WindowClass known;
    // The class is registered on the first opening only; later ones find it by name.
    if (!GetWindowClassInfo(kEditorClass, &known)) {
        WindowClass cls;
        cls.name = kEditorClass;
        cls.proc = CreateStructureWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = MakeColour(192, 192, 192);
        RegisterWindowClass(cls);
    }
    char caption[128];
    GetUiString(1106, caption, sizeof caption);
    WindowParams p;
    p.className = kEditorClass;
    p.text = caption;
    p.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU;
    p.x = int(20 * g_UiScaleX);
    p.y = int(20 * g_UiScaleY);
    p.width = int(800 * g_UiScaleX);
    p.height = int(700 * g_UiScaleY);
    p.parent = owner;
    return CreateWindow(p);
}

LRESULT CreateStructureWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        ResetEditor(window);
        CreateButtons(window);
        return 0;
    case WM_SIZE:
        PlaceButtons(window);
        Repaint(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButton(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, lParam);
        return 0;
    case WM_COMMAND:
        OnCommand(window, LowWord(wParam));
        return 0;
    case UM_QUERY_COPY:
    case UM_QUERY_CUT:
        // Cutting differs from copying only in the flag passed on; without a selection the user is
        // warned and nothing is copied.
        if (NeedsSelection()) CopyStructureSelection(message == UM_QUERY_CUT);
        Repaint(window);
        return 0;
    case UM_QUERY_PASTE:
        PasteStructureBlock(window);
        return 0;
    case UM_DRAG_DROPPED: {
        // The drop point arrives in screen coordinates, while the grid is hit in client ones.
        Point p = {PointX(lParam), PointY(lParam)};
        ScreenToClient(window, &p);
        DropStructureBlock(window, p);
        return 0;
    }
    case WM_CLOSE:
        // Closing by the title bar takes the same way out as the OK button, so the command ends
        // together with its window.
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case WM_DESTROY:
        g_CreateStructure.block.clear();
        // clear() keeps the memory, so the capacity is given back separately. The null window
        // below tells CreateStructureProc that no editor is open.
        g_CreateStructure.block.shrink_to_fit();
        g_CreateStructure.window = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Cells have whole pixel sizes, so the remainder is shared left and right and left over at the
// bottom. A client of 800 x 700 at scale 1 gives cells 760 / 64 = 11 wide and 520 / 64 = 8 high,
// with the grid at 48, 140. In a very small window a size can be 0, which callers must check
// before dividing or drawing.
StructureGridGeometry CreateStructureGrid(const Rect& client) {
    int32_t areaLeft = client.left + int32_t(20 * g_UiScaleX);
    int32_t areaRight = client.right - int32_t(20 * g_UiScaleX);
    int32_t areaTop = client.top + int32_t(140 * g_UiScaleY);
    int32_t areaBottom = client.bottom - int32_t(40 * g_UiScaleY);
    StructureGridGeometry g;
    g.cellWidth = std::max(areaRight - areaLeft, 0) / kSide;
    g.cellHeight = std::max(areaBottom - areaTop, 0) / kSide;
    g.left = (client.right - client.left - kSide * g.cellWidth) / 2 + client.left;
    g.top = areaTop;
    return g;
}

int HitTestCreateStructureGrid(const Rect& client, Point p) {
    StructureGridGeometry g = CreateStructureGrid(client);
    // Points left of or above the grid are refused before the division, which rounds towards zero
    // and would put them in column or row 0.
    if (g.cellWidth < 1 || g.cellHeight < 1 || p.x < g.left || p.y < g.top) return -1;
    int32_t column = (p.x - g.left) / g.cellWidth, row = (p.y - g.top) / g.cellHeight;
    if (column >= kSide || row >= kSide) return -1;
    // With cells of 11 x 8 at 48, 140 the point 70, 160 lies in column 2, row 2, which gives 2 x
    // 64 + 2 = 130.
    return row * kSide + column;
}

void DrawCreateStructureGrid(DcHandle dc, const Rect& client, const CreateStructureEditor& e) {
    StructureGridGeometry g = CreateStructureGrid(client);
    BrushHandle grey = CreateSolidBrush(MakeColour(192, 192, 192));
    FillRect(dc, client, grey);
    DeleteObject(grey);
    if (g.cellWidth < 1 || g.cellHeight < 1) return;
    DrawCells(dc, g, e);
    DrawSelection(dc, g, e);
    DrawPreview(dc, client, g);
}

std::vector<uint8_t> SelectedStructureCells(int32_t* width, int32_t* height) {
    const CreateStructureEditor& e = g_CreateStructure;
    *width = *height = 0;
    // Both sizes are already 0 here, so callers may test either them or the empty result.
    if (e.selLeft == -1) return {};
    *width = e.selRight - e.selLeft + 1;
    *height = e.selBottom - e.selTop + 1;
    std::vector<uint8_t> cells;
    cells.reserve(size_t(*width) * size_t(*height));
    // Copies row by row, as a selected row is contiguous in the grid but the rectangle is not. The
    // edges are inclusive, hence the + 1 on the end.
    for (int32_t row = e.selTop; row <= e.selBottom; ++row)
        cells.insert(cells.end(), e.grid + row * kSide + e.selLeft,
                     e.grid + row * kSide + e.selRight + 1);
    return cells;
}

intptr_t InputStructureNameDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    // Keeps the caller's buffer from WM_INITDIALOG until OK. It must hold 32 bytes, and cancelling
    // leaves it untouched.
    static char* s_name = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        s_name = reinterpret_cast<char*>(lParam);
        // A node's name holds 31 characters; the edit takes no more.
        SendDialogItemMessage(dialog, 10055, EM_LIMITTEXT, kCreateStructureNameLength, 0);
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) {
            GetDialogItemText(dialog, 10055, s_name, kCreateStructureNameLength + 1);
            EndDialog(dialog, kApplyAnswer);
        }
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return WeaveDialogColours(wParam);
    }
    return 0;
}
