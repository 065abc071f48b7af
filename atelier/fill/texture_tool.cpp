/*
 * Loads a texture from the gallery, the clipboard or the disk clipboard folder and blends it into
 * the framed area. Each source ends in SetTextureFromBitmap, which makes its own copy, so the
 * source picture is freed straight afterwards; the panel is updated only if that copy succeeded.
 * Files pass through the shared floating image on the way. Starting the command installs
 * TexturePanelProc, whose trackbar sets the keep percent that the blend uses.
 */
#include "fill/texture_tool.h"

#include "drawarea/draw_area.h"
#include "file/floating_image.h"
#include "file/galleries.h"
#include "fill/texture.h"
#include "frame/disk_clipboard.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/file_dialog.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <string>
#include <vector>

SubCommandTable<2> TextureSubCommands;

namespace {

constexpr int kTabs = 100;
constexpr int kTextNoClipboardBitmap = 3;
constexpr int kTextUnreadable = 33;
constexpr size_t kPathSize = 4096;

// One description serves the browser, its dialog procedure and the placing gallery, so a change
// here reaches all three.
const GalleryBrowser kTextureLibrary = {"Textures", 1418, kTabs, TextureLibraryDlgProc,
                                        nullptr,    0,    0};

std::string s_placedTexture;

void UpdatePanel() {
    SendToMain(UM_PANEL_UPDATE, 1, 0);
}

} // namespace

void FillTextureSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kTextureReadRecord], 843, 678, "TEXTURE_READ", "TEXTURE_READ",
                     kKindImmediate, 0, 0, 0, HandlerAction(TextureReadCmd));
    SetCommandRecord(&t[kTextureApplyRecord], 846, 679, "TEXTURE_APPLY", "TEXTURE_APPLY",
                     kKindImmediate, 0, 0, 0, HandlerAction(TextureApplyCmd));
}

// Ending the command releases nothing here, so the loaded texture is still there at the next
// start.
LRESULT TextureProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        SendToolState(1, 3, LPARAM(TexturePanelProc));
        return 0;
    }
    if (message == UM_COMMAND_END) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

void TextureReadCmd() {
    OpenTextureLibrary();
    TextureSubCommands[kTextureReadRecord].state = 0;
}

void TextureApplyCmd() {
    // A left edge of -1 means there is no frame. With a frame but no texture the command does
    // nothing and gives no message.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
    } else if (g_TextureBuffer.pixels) {
        CursorHandle previous = ShowWaitCursor();
        // Must come before the blend, which overwrites the image in place.
        TakeUndoSnapshot(1);
        // The blend uses each texture byte's distance from the mean: with mean 120, a texture byte
        // of 140 and a keep of 50, a pixel byte of 100 moves to 120 and is stored as 110.
        ApplyTextureToFrame(TextureMeanColour());
        RedrawViewInPlace();
        SetCursor(previous);
    }
    TextureSubCommands[kTextureApplyRecord].state = 0;
}

// A picture the loader cannot read gets the Read command's message; the old texture stays.
int ReadTextureFile(const char* path) {
    int result = LoadFileToFloatingImage(path);
    if (result == kLoadUnreadable) WarnUiText(kTextUnreadable);
    // Other failures end here without a message from this function.
    if (result != kLoadRead) return 0;
    int set = SetTextureFromBitmap(g_FloatBitmap);
    // Needed whether or not the copy succeeded, since the loaded picture is no longer used.
    FreeFloatingImage(0);
    if (set) UpdatePanel();
    return set;
}

void OpenTextureLibrary() {
    std::string path = RunGalleryBrowser(kTextureLibrary);
    if (!path.empty()) ReadTextureFile(path.c_str());
}

intptr_t TextureLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    return GalleryBrowserDlgProc(kTextureLibrary, dialog, message, wParam, lParam);
}

int TextureFromClipboard() {
    ImageBuffer picture;
    if (GetClipboardImage(&picture) != IMAGING_OK) {
        WarnUiText(kTextNoClipboardBitmap);
        return 0;
    }
    int set = SetTextureFromBitmap(picture);
    FreeImage(&picture);
    if (set) UpdatePanel();
    return set;
}

int TextureFromDiskClipboard() {
    static const FileFilter kBitmaps[] = {{"BMP - Microsoft Windows Bitmap", "*.bmp"}};
    std::string folder = DiskClipboardFolder();
    if (folder.empty()) return 0;
    // Starts as an empty string and receives the chosen path; it and the folder string must
    // outlive the dialog call, which holds pointers into both.
    std::vector<char> path(kPathSize, '\0');
    FileDialogRequest r;
    r.owner = g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
    r.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    r.title = "Disk Clipboard";
    r.filters = kBitmaps;
    r.filterCount = 1;
    r.path = path.data();
    r.pathSize = int(path.size());
    r.initialFolder = folder.c_str();
    // The file is read only after the dialog was accepted, so the result is 1 only when a new
    // texture is in place.
    return RunOpenFileDialog(&r) && ReadTextureFile(path.data());
}

LRESULT ReadTextureImageProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PlacingGalleryProc(kTextureLibrary, &s_placedTexture, window, message, wParam, lParam);
}
