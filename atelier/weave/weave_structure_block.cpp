// The Create Structure editor's blocks: where they come from (the frame, a structure file,
// the clipboard), the drag window that carries one, and its drop into the grid; and what
// leaves the editor (the library file, the applied structure, the clipboard picture).
#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/ui_metrics.h"
#include "weave/weave_create_structure.h"
#include "weave/weave_render.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_structure_library.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kDragClass = "WveStructCpyDrag";
// The grid is kSide cells square and stored row by row, so a cell's index is row * kSide + column.
constexpr int32_t kSide = kCreateStructureSide;
constexpr int kTextNoClipboardPicture = 3, kTextWriteError = 97, kTextNoFrame = 281;
constexpr int kTextInvalidInput = 5;
constexpr int kPathSize = 300;
const FileFilter kAllFiles[] = {{"*.* - All Files", "*.*"}};

// The dialogs' file names are kept for the run.
char s_readPath[kPathSize];
char s_savePath[kPathSize];

Rect ClientOf(WindowHandle w) {
    Rect r;
    GetClientRect(w, &r);
    return r;
}

// The picture's rows as cells: `isWarp` tells which pixels become 2.
template <typename IsWarp>
std::vector<uint8_t> CellsOfPicture(const uint8_t* (*rowOf)(const void*, int32_t),
                                    const void* picture, int32_t width, int32_t height,
                                    IsWarp isWarp) {
    // Packed row by row without padding; each cell ends up as 1 or 2, the values the grid uses.
    std::vector<uint8_t> cells(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // `rowOf` hides how the picture is stored. It must answer a row of at least `width` pixels
        // of 3 bytes each.
        const uint8_t* p = rowOf(picture, y);
        for (int32_t x = 0; x < width; ++x, p += 3)
            cells[size_t(y) * size_t(width) + size_t(x)] = isWarp(p) ? 2 : 1;
    }
    return cells;
}

// The frame must already be clipped to the image, as its caller does, since nothing is checked
// here.
const uint8_t* FrameRow(const void* frame, int32_t y) {
    const Rect* f = static_cast<const Rect*>(frame);
    return g_ImageBits + ImagePixelIndex(f->left, f->top + y) * kBytesPerPixel;
}

const uint8_t* BufferRow(const void* picture, int32_t y) {
    const ImageBuffer* b = static_cast<const ImageBuffer*>(picture);
    // Rows are asked for from the top; in a bottom-up picture of height 10, row 0 is the tenth in
    // memory.
    int32_t row = b->bottomUp ? b->height - 1 - y : y;
    return b->bits + size_t(row) * size_t(b->stride);
}

void RegisterDragClass() {
    WindowClass known;
    if (GetWindowClassInfo(kDragClass, &known)) return;
    WindowClass cls;
    cls.name = kDragClass;
    cls.proc = WveStructCpyDragWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = MakeColour(192, 192, 192);
    RegisterWindowClass(cls);
}

// The editor's rectangle less the margins around its grid area, on the screen.
bool InsideDropArea(WindowHandle editor, Point screen) {
    Rect r;
    GetWindowRect(editor, &r);
    // The margins are given for scale 1 and grow with the interface: at 1.5 they are 30 at the
    // sides, 210 above and 60 below.
    r.left += int(20 * g_UiScaleX);
    r.right -= int(20 * g_UiScaleX);
    r.top += int(140 * g_UiScaleY);
    r.bottom -= int(40 * g_UiScaleY);
    return PointInRect(r, screen);
}

// The drag window moves under the mouse, so its client coordinates are of use only once turned
// into screen ones.
Point ScreenPoint(WindowHandle window, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    ClientToScreen(window, &p);
    return p;
}

void DrawBlockCell(DcHandle dc, int32_t left, int32_t top, int32_t w, int32_t h, uint8_t value,
                   BrushHandle black) {
    // The outline is one pixel larger than the cell, so neighbouring cells share a single grid
    // line.
    Rectangle(dc, left, top, left + w + 1, top + h + 1);
    // Leaves a white rim inside the outline: in a cell 10 pixels wide the lines are at 0 and 10
    // and the black covers 2 to 8.
    if (value == 2) FillRect(dc, {left + 2, top + 2, left + w - 1, top + h - 1}, black);
}

} // namespace

// Takes a copy of the top-left part of `cells` that fits the grid and opens the window that
// carries it. The caller keeps its own array, and `width` must be its full row length, even beyond
// the grid. An empty block is ignored and leaves the one being carried alone.
void StartStructureBlock(WindowHandle editor, const uint8_t* cells, int32_t width, int32_t height) {
    CreateStructureEditor& e = g_CreateStructure;
    int32_t w = std::min(width, kSide), h = std::min(height, kSide);
    if (w < 1 || h < 1) return;
    e.block.resize(size_t(w) * size_t(h));
    // The source advances by its full width and the copy by the clipped one, so a wide picture
    // loses its right part without shearing.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&e.block[size_t(y) * size_t(w)], cells + size_t(y) * size_t(width), size_t(w));
    e.blockWidth = w;
    e.blockHeight = h;
    StructureGridGeometry g = CreateStructureGrid(ClientOf(editor));
    // The old window goes first: its WM_DESTROY releases the mouse and clears the handle, which
    // would undo the new window's capture if it came later.
    if (e.dragWindow) DestroyWindow(e.dragWindow);
    // Sized in the editor grid's own cells, so the carried block looks as large as it will after
    // the drop.
    e.dragWindow = CreateWveStructCpyDragWindow(editor, std::max(g.cellWidth * w, 1),
                                                std::max(g.cellHeight * h, 1));
}

void ReadFrameAsStructureBlock(WindowHandle editor) {
    Rect f = g_FrameRect;
    // A left edge of -1 stands for no frame.
    if (f.left == -1) return WarnUiText(kTextNoFrame);
    f = {std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
         std::min(f.bottom, g_ImageHeight)};
    int32_t width = f.right - f.left, height = f.bottom - f.top;
    // A frame entirely outside the image clips to nothing and is passed over without a warning.
    if (width < 1 || height < 1) return;
    // Only the part that can land in the grid is read.
    width = std::min(width, kSide);
    height = std::min(height, kSide);
    // Only pure black becomes 2 here; any other colour, dark grey included, becomes 1.
    std::vector<uint8_t> cells = CellsOfPicture(
        FrameRow, &f, width, height, [](const uint8_t* p) { return !p[0] && !p[1] && !p[2]; });
    StartStructureBlock(editor, cells.data(), width, height);
}

void ReadStructureFileAsBlock(WindowHandle editor) {
    // The request keeps only a pointer to this text, so the string has to live until the dialog
    // has returned.
    std::string folder = WeaveLibraryFolder();
    FileDialogRequest r;
    r.owner = editor;
    r.flags = OFN_HIDEREADONLY | OFN_NONETWORKBUTTON;
    r.filters = kAllFiles;
    r.filterCount = 1;
    r.path = s_readPath;
    r.pathSize = kPathSize;
    r.initialFolder = folder.c_str();
    if (!RunOpenFileDialog(&r)) return;
    WeaveStructureGrid grid;
    // As the pattern reader says of a file it refuses.
    if (!ReadWeaveStructureFile(s_readPath, &grid)) return WarnUiText(kTextInvalidInput);
    StartStructureBlock(editor, grid.cells.data(), grid.width, grid.height);
}

// Drops the folders and the last extension: "lib/twill.2.txt" gives "twill.2". A name whose only
// dot comes first, such as ".twill", gives an empty one, which the save refuses.
std::string StructureNameOfPath(const char* path) {
    std::string name = path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void SaveStructureSelectionAs(WindowHandle editor) {
    std::string folder = WeaveLibraryFolder();
    // The save makes the library folder; the dialog, opened in it, must not refuse it first.
    if (!IsFolder(folder.c_str())) CreateFolder(folder.c_str());
    FileDialogRequest r;
    r.owner = editor;
    r.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    r.filters = kAllFiles;
    r.filterCount = 1;
    r.path = s_savePath;
    r.pathSize = kPathSize;
    r.initialFolder = folder.c_str();
    if (!RunSaveFileDialog(&r)) return;
    // Only the name is taken from the chosen path; SaveWeaveStructureFile makes the path from it
    // with WeaveStructurePath.
    std::string name = StructureNameOfPath(s_savePath);
    if (name.empty()) return WarnUiText(kTextInvalidInput);
    SaveWeaveStructureFile(name.c_str());
}

// Answers 1 when the file was written. An empty selection gives 0 without a message, while a
// failed write also warns the user.
int SaveWeaveStructureFile(const char* name) {
    int32_t width, height;
    std::vector<uint8_t> cells = SelectedStructureCells(&width, &height);
    if (cells.empty()) return 0;
    std::string folder = WeaveLibraryFolder();
    if (!IsFolder(folder.c_str())) CreateFolder(folder.c_str());
    if (WriteWeaveStructureFile(WeaveStructurePath(name).c_str(), cells.data(), width, height))
        return 1;
    WarnUiText(kTextWriteError);
    return 0;
}

void AddSessionWeaveStructure(const char* name) {
    int32_t width, height;
    std::vector<uint8_t> cells = SelectedStructureCells(&width, &height);
    if (cells.empty()) return;
    int32_t index = AppendWeaveStructureNode(name, cells.data(), width, height);
    // The shown name and the cloth change only after the structure has been both added and
    // selected.
    if (index < 0 || !SelectSessionWeaveStructure(index)) return;
    // The name is read back from the node, so the global agrees with what the list holds.
    std::snprintf(g_SelectedStructureName, sizeof g_SelectedStructureName, "%s",
                  WeaveStructureNodeAt(index)->name);
    RenderWeaveClothAndRefresh();
}

void CopyStructureSelection(int cut) {
    CreateStructureEditor& e = g_CreateStructure;
    int32_t width, height;
    std::vector<uint8_t> cells = SelectedStructureCells(&width, &height);
    if (cells.empty()) return;
    // Rows are padded to a multiple of 4 bytes: 5 cells take 15 bytes, padded to 16.
    int64_t stride = (int64_t(width) * 3 + 3) & ~int64_t(3);
    // Bottom-up: the selection's last row comes first in memory.
    std::vector<uint8_t> picture(size_t(stride) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            std::memset(&picture[size_t(height - 1 - y) * size_t(stride) + size_t(x) * 3],
                        cells[size_t(y) * size_t(width) + size_t(x)] == 1 ? 255 : 0, 3);
    // A cut resets the selected cells to 1, the white value. The picture was made from a copy of
    // the cells, so it still has the old ones. The selection's edges are inclusive, hence the <=.
    if (cut)
        for (int32_t row = e.selTop; row <= e.selBottom; ++row)
            std::memset(e.grid + row * kSide + e.selLeft, 1, size_t(width));
    PutClipboardImage(picture.data(), width, height, stride);
}

void PasteStructureBlock(WindowHandle editor) {
    ImageBuffer picture;
    if (!ClipboardHasImage() || GetClipboardImage(&picture) != IMAGING_OK)
        return WarnUiText(kTextNoClipboardPicture);
    int32_t width = std::min(picture.width, kSide), height = std::min(picture.height, kSide);
    std::vector<uint8_t> cells =
        CellsOfPicture(BufferRow, &picture, width, height, [](const uint8_t* p) {
            // Anything but pure white becomes 2, unlike the frame, where only pure black does. A
            // grey pixel is therefore 2 when pasted and 1 when read from the frame.
            return !(p[0] == 255 && p[1] == 255 && p[2] == 255);
        });
    // Freed only now, because BufferRow reads straight from the picture's pixels; the cells are a
    // copy.
    FreeImage(&picture);
    StartStructureBlock(editor, cells.data(), width, height);
}

// Opens at the cursor, where the block would be dropped by its top-left corner. The block must be
// set beforehand, since the window's paint reads it.
WindowHandle CreateWveStructCpyDragWindow(WindowHandle owner, int width, int height) {
    RegisterDragClass();
    Point at;
    GetCursorPos(&at);
    WindowParams p;
    p.className = kDragClass;
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = at.x;
    p.y = at.y;
    p.width = width;
    p.height = height;
    p.parent = owner;
    return CreateWindow(p);
}

LRESULT WveStructCpyDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    CreateStructureEditor& e = g_CreateStructure;
    switch (message) {
    case WM_CREATE:
        // No button is held while the block is carried, so capture is what keeps the moves and the
        // final click coming when the cursor leaves this small window.
        SetCapture(window);
        return 0;
    case WM_PAINT: {
        PaintInfo info;
        DcHandle dc = BeginPaint(window, &info);
        DrawStructureBlock(dc, ClientOf(window), e);
        EndPaint(window, &info);
        return 0;
    }
    case WM_MOUSEMOVE: {
        Point p = ScreenPoint(window, lParam);
        // Keeps the corner at the cursor and the window on top, without taking activation from the
        // editor.
        SetWindowPos(window, kPlaceTopmost, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        Point p = ScreenPoint(window, lParam);
        // A click outside the grid area is ignored and the block stays on the cursor for another
        // try.
        if (!e.window || !InsideDropArea(e.window, p)) return 0;
        // The point is sent in screen coordinates. The drop is handled before the window is
        // destroyed, and the block itself belongs to the editor, not to the window.
        SendMessage(e.window, UM_DRAG_DROPPED, 0, MakeLParam(p.x, p.y));
        DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        if (GetCapture() == window) ReleaseCapture();
        // Compared first, so that the handle of another drag window is not cleared.
        if (e.dragWindow == window) e.dragWindow = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawStructureBlock(DcHandle dc, const Rect& client, const CreateStructureEditor& e) {
    // Also guards the divisions below against a block with no columns or rows.
    if (e.blockWidth < 1 || e.blockHeight < 1) return;
    // Whole pixels per cell; a remainder stays undrawn at the right and bottom, as 100 pixels over
    // 7 cells give 14 each and leave 2.
    int32_t w = (client.right - client.left) / e.blockWidth;
    int32_t h = (client.bottom - client.top) / e.blockHeight;
    BrushHandle black = CreateSolidBrush(MakeColour(0, 0, 0));
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (int32_t row = 0; row < e.blockHeight; ++row)
        for (int32_t column = 0; column < e.blockWidth; ++column)
            DrawBlockCell(dc, client.left + column * w, client.top + row * h, w, h,
                          e.block[size_t(row) * size_t(e.blockWidth) + size_t(column)], black);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(black);
}

// Puts the block's top-left cell on the cell under the point; a point outside the grid changes
// nothing.
void DropStructureBlock(WindowHandle editor, Point client) {
    CreateStructureEditor& e = g_CreateStructure;
    int cell = HitTestCreateStructureGrid(ClientOf(editor), client);
    if (cell < 0 || e.blockWidth < 1) return;
    // The hit index splits back into column and row.
    int32_t c = cell % kSide, r = cell / kSide;
    // What passes the right or bottom edge is cut off. The block's 1 cells are written as well, so
    // it replaces the cells below it and does not merge with them.
    for (int32_t i = 0; i < e.blockHeight && r + i < kSide; ++i)
        for (int32_t j = 0; j < e.blockWidth && c + j < kSide; ++j)
            e.grid[(r + i) * kSide + c + j] = e.block[size_t(i) * size_t(e.blockWidth) + size_t(j)];
    // The dropped area becomes the selection, with inclusive edges, ready to be copied or saved. A
    // block 4 wide dropped at column kSide - 2 lands with two columns, and selRight is kSide - 1.
    e.selLeft = c;
    e.selTop = r;
    e.selRight = std::min(c + e.blockWidth, kSide) - 1;
    e.selBottom = std::min(r + e.blockHeight, kSide) - 1;
    InvalidateRect(editor, nullptr, false);
}
