/*
 * Loads the splash picture, turns it into a bitmap and shows it in a popup window that owns that
 * bitmap until it is destroyed. The picture may be decoded ahead on a worker; the window's
 * creation then collects the result, waiting if it is not ready, or decodes the file itself when
 * no usable result exists. Painting goes through a masked copy that leaves white pixels out. A
 * second worker starts the imaging kit, and its future is kept globally.
 */
#include "shell/splash.h"

#include "shell/startup.h"
#include "shell/user_settings.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/imaging.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstring>
#include <future>
#include <string>
#include <system_error>

namespace {

constexpr const char* kSplashPath = "splash screen/Atelier splash screen.pcx";
constexpr const char* kSplashClass = "AtelierSplash";
// One value serves as the window background, the transparent colour of the paint and the colour
// cut from the window's shape; the three must stay equal or the cut-out areas show.
constexpr Colour kWhite = MakeColour(255, 255, 255);

LRESULT SplashWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Null until ShowSplashScreen stores the bitmap, so earlier messages must cope without one.
    auto bitmap = reinterpret_cast<BitmapHandle>(GetWindowUserData(window));
    if (message == WM_PAINT) {
        PaintInfo info;
        DcHandle dc = BeginPaint(window, &info);
        if (bitmap) DrawTransparentBitmap(dc, bitmap, 0, 0, kWhite);
        EndPaint(window, &info);
        return 0;
    }
    // The window owns its bitmap; the stored handle is cleared first so that later messages do not
    // find a deleted one.
    if (message == WM_DESTROY && bitmap) {
        SetWindowUserData(window, 0);
        DeleteObject(bitmap);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Whoever receives a successful read owns the image and must release it with FreeImage.
struct SplashRead {
    int result;
    ImageBuffer image;
};

struct SplashAhead {
    std::string path;
    std::future<SplashRead> read;
};

SplashAhead g_SplashAhead;
// Kept global because a future from std::async waits for its task when destroyed: a local one
// would hold up the start until the kit is ready.
std::future<void> g_KitStart;

SplashRead ReadSplashPicture(const std::string& path) {
    SplashRead read = {};
    read.result = LoadEarlyPictureBgr24(path.c_str(), &read.image);
    return read;
}

// The read started ahead when it is of this picture; the picture read now otherwise.
SplashRead TakeSplashPicture(const std::string& path) {
    if (!g_SplashAhead.read.valid()) return ReadSplashPicture(path);
    // get() waits for the worker and leaves the future invalid, so a read made ahead serves one
    // splash; a later one reads the file again.
    SplashRead read = g_SplashAhead.read.get();
    if (g_SplashAhead.path == path) return read;
    FreeImage(&read.image);
    return ReadSplashPicture(path);
}

BitmapHandle LoadSplashBitmap() {
    SplashRead read = TakeSplashPicture(g_ProgramDir + kSplashPath);
    if (read.result != IMAGING_OK) return nullptr;
    const ImageBuffer& image = read.image;
    uint8_t* bits = nullptr;
    // A negative height makes a top-down bitmap, so rows can be copied in their stored order
    // whichever way the image runs.
    int height = image.bottomUp ? image.height : -image.height;
    BitmapHandle bitmap = CreateDibSection(image.width, height, 24, &bits);
    if (bitmap) {
        // The two row lengths may differ through padding, so rows are copied singly and just their
        // pixels: 5 pixels are 15 bytes in a 16-byte bitmap row.
        int stride = BitmapRowBytes(image.width, 24);
        for (int y = 0; y < image.height; y++) {
            std::memcpy(bits + size_t(y) * stride, image.bits + size_t(y) * image.stride,
                        size_t(image.width) * 3);
        }
    }
    FreeImage(&read.image);
    return bitmap;
}

} // namespace

void ReadSplashPictureAhead(const char* programFolder) {
    if (g_SplashAhead.read.valid() || !programFolder) return;
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    g_SplashAhead.path = folder + kSplashPath;
    try {
        // std::async gives the worker its own copy of the path. If the launch throws, the future
        // stays invalid and TakeSplashPicture reads the file directly.
        g_SplashAhead.read = std::async(std::launch::async, ReadSplashPicture, g_SplashAhead.path);
    } catch (const std::system_error&) {
        // No thread to spare: the splash reads its picture when it is shown.
    }
}

void StartImagingKitBehindSplash() {
    if (g_KitStart.valid()) return;
    try {
        g_KitStart = std::async(std::launch::async, StartImagingKit);
    } catch (const std::system_error&) {
        // No thread to spare: the kit starts at its first picture.
    }
}

WindowHandle ShowSplashScreen(ModuleHandle) {
    BitmapHandle bitmap = LoadSplashBitmap();
    if (!bitmap) return nullptr;
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    WindowClass cls, existing;
    cls.name = kSplashClass;
    cls.proc = SplashWndProc;
    cls.background = kWhite;
    if (!GetWindowClassInfo(kSplashClass, &existing)) RegisterWindowClass(cls);
    WindowParams p;
    p.className = kSplashClass;
    p.style = WS_POPUP;
    p.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    p.x = (g_DisplayWidth - info.width) / 2;
    p.y = (g_DisplayHeight - info.height) / 2;
    p.width = info.width;
    p.height = info.height;
    WindowHandle splash = CreateWindow(p);
    if (!splash) {
        // The window does not exist to own the bitmap, so it is released here.
        DeleteObject(bitmap);
        return nullptr;
    }
    // Must precede ShowWindow and UpdateWindow, since the paint they cause takes the bitmap from
    // here. From now on WM_DESTROY deletes it.
    SetWindowUserData(splash, intptr_t(bitmap));
    ShowWindow(splash, SW_SHOWNOACTIVATE);
    UpdateWindow(splash);
    // Cut from the painted picture, before the toolkit puts it on the screen.
    SetWindowTransparentColour(splash, kWhite);
    return splash;
}

void DrawTransparentBitmap(DcHandle target, BitmapHandle bitmap, int x, int y, Colour transparent) {
    BitmapInfo info;
    if (!GetBitmapInfo(bitmap, &info)) return;
    int w = info.width, h = info.height;
    DcHandle picture = CreateMemoryDc(target), copy = CreateMemoryDc(target);
    DcHandle mask = CreateMemoryDc(target), inverse = CreateMemoryDc(target),
             work = CreateMemoryDc(target);
    GdiHandle oldPicture = SelectObject(picture, bitmap);
    BitmapHandle copyBits = CreateCompatibleBitmap(target, w, h),
                 maskBits = CreateMonochromeBitmap(w, h);
    BitmapHandle inverseBits = CreateMonochromeBitmap(w, h),
                 workBits = CreateCompatibleBitmap(target, w, h);
    // The previous objects are kept because a bitmap must be selected out of its context before it
    // can be deleted.
    GdiHandle olds[4] = {SelectObject(copy, copyBits), SelectObject(mask, maskBits),
                         SelectObject(inverse, inverseBits), SelectObject(work, workBits)};
    SetMapMode(picture, GetMapMode(target));
    BitBlt(copy, 0, 0, w, h, picture, 0, 0, SRCCOPY);
    // In a copy to monochrome, pixels of the background colour become 1 and others 0; this is what
    // builds the mask.
    SetBackColour(copy, transparent);
    BitBlt(mask, 0, 0, w, h, copy, 0, 0, SRCCOPY); // 1 where the picture is transparent
    BitBlt(inverse, 0, 0, w, h, mask, 0, 0, NOTSRCCOPY);
    // In the copies back from monochrome, 0 becomes the text colour and 1 the background colour,
    // so black and white are needed for the masks to work as plain AND operands.
    for (DcHandle dc : {copy, work}) {
        SetTextColour(dc, MakeColour(0, 0, 0));
        SetBackColour(dc, kWhite);
    }
    // Where the mask is 1, `work` keeps the target and `copy` turns black; where it is 0, the
    // reverse. The OR joins them: a red pixel gives 0 | red, a transparent one target | 0. The
    // target itself is written once, with the finished result.
    BitBlt(work, 0, 0, w, h, target, x, y, SRCCOPY);
    BitBlt(work, 0, 0, w, h, mask, 0, 0, SRCAND);
    BitBlt(copy, 0, 0, w, h, inverse, 0, 0, SRCAND);
    BitBlt(work, 0, 0, w, h, copy, 0, 0, SRCPAINT);
    BitBlt(target, x, y, w, h, work, 0, 0, SRCCOPY);
    DcHandle dcs[4] = {copy, mask, inverse, work};
    BitmapHandle bitmaps[4] = {copyBits, maskBits, inverseBits, workBits};
    for (int i = 0; i < 4; i++) {
        SelectObject(dcs[i], olds[i]);
        DeleteObject(bitmaps[i]);
        DeleteDc(dcs[i]);
    }
    // The caller's bitmap is released from the context but not deleted, so it can be drawn again
    // at the next paint.
    SelectObject(picture, oldPicture);
    DeleteDc(picture);
}
