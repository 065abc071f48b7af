/*
 * Runs the Layouts and Life Images commands, which differ only in the browser description and the
 * choice string they hand to shared code. On the start message the modal browser runs and the
 * chosen file is loaded into the floating image. A picture smaller than the drawing both ways goes
 * to the placement tool, which then ends the command; otherwise the command is ended from here.
 */
#include "file/galleries.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/unreadable_file.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <vector>

std::string g_LayoutsChoice;
std::string g_LifeImagesChoice;

namespace {

constexpr int kTabs = 100;

const GalleryBrowser kLayouts = {"Layouts", 1416, kTabs, LayoutsDlgProc, nullptr, 0, 0};
const GalleryBrowser kLifeImages = {"LifeImages", 1413, kTabs, LifeImagesDlgProc, nullptr, 0, 0};

// The document's own name goes where the placement takes the title from, so it stays.
void KeepDocumentTitle() {
    // The zeroed buffer leaves an empty name if nothing is written into it.
    std::vector<char> name(4096, '\0');
    SendToMain(UM_GET_DOCUMENT_FILESPEC, name.size(), LPARAM(name.data()));
    g_ReadFilePath = name.data();
}

// 1 when the placement tool now runs and will end the command itself.
int PlacePicture(const std::string& path) {
    int result = LoadFileToFloatingImage(path.c_str());
    if (result == kLoadUnreadable) WarnUnreadableFile(path.c_str());
    if (result != kLoadRead) return 0;
    KeepDocumentTitle();
    // Both sides must be strictly smaller: a picture 800 wide on a drawing 800 wide is committed
    // at once at the upper left corner.
    if (g_FloatWidth < g_ImageWidth && g_FloatHeight < g_ImageHeight) {
        // The tool is set before the start message goes out, so that it is in place when the
        // Drawing Area handles the message.
        g_ToolProc = PlaceFloatingImageProc;
        g_PlacingWithoutCommand = 0;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        return 1;
    }
    // The corners are inclusive: 1000 x 300 on an 800 x 600 drawing is committed to columns 0 to
    // 799 and rows 0 to 299.
    CommitFloatingImage(0, 0, std::min(g_ImageWidth, g_FloatWidth) - 1,
                        std::min(g_ImageHeight, g_FloatHeight) - 1);
    FreeFloatingImage(1);
    RedrawViewInPlace();
    return 0;
}

// The chosen file's name is kept as the gallery's choice.
void RunGallery(const GalleryBrowser& gallery, std::string* choice) {
    std::string path = RunGalleryBrowser(gallery);
    // The name is kept even when loading the file fails afterwards.
    if (!path.empty()) *choice = path.substr(path.rfind('/') + 1);
    if (!path.empty() && PlacePicture(path)) return;
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

LRESULT LayoutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PlacingGalleryProc(kLayouts, &g_LayoutsChoice, window, message, wParam, lParam);
}

LRESULT LifeImagesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PlacingGalleryProc(kLifeImages, &g_LifeImagesChoice, window, message, wParam, lParam);
}

intptr_t LayoutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryBrowserDlgProc(kLayouts, dialog, message, wParam, lParam);
}

intptr_t LifeImagesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryBrowserDlgProc(kLifeImages, dialog, message, wParam, lParam);
}

LRESULT PlacingGalleryProc(const GalleryBrowser& gallery, std::string* choice, WindowHandle window,
                           uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunGallery(gallery, choice);
    return 0;
}
