/*
 * Runs an image effect as a tool, from the start message through any number of applies to the end
 * message. Starting copies the framed pixels to g_EffectBitmap and opens the popup, whose buttons
 * call back into the apply, restore and write functions here. Those functions pair the copy's rows
 * with the current g_FrameRect, so the frame must stay the same while a tool runs. Ending stores
 * an undo level if an effect stands, then closes the popup and frees the copy.
 */
#include "transform/effects_tool.h"

#include "transform/effects_popup.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"

#include "platform/loop.h"
#include "platform/window.h"

#include <cctype>
#include <cstring>

ImageBuffer g_EffectBitmap;
int32_t g_EffectApplied = 0;

namespace {

// Shown when the kit cannot make its bitmap or working copy.
constexpr int kMaxValueText = 30;

// Null while no popup is open, which tells EndEffect that there is nothing to end.
WindowHandle g_EffectPopup = nullptr;

struct EffectKind {
    WindowHandle (*createPopup)(WindowHandle owner);
    int valueBox;
    // Both limits are accepted values.
    int32_t low, high;
    // Changes the image it is given in place.
    int (*effect)(ImageBuffer* image, int32_t value);
};

// An empty box reads as 0, which Emboss accepts as a depth while Mosaic and Posterize refuse it.
const EffectKind kEmboss = {CreateEmbossDialog, kEffectValueBox, 0, 1000, EmbossImage};
const EffectKind kMosaic = {CreateMosaicDialog, kEffectValueBox, 1, 1000, MosaicImage};
const EffectKind kPosterize = {CreatePosterizeDialog, kPosterizeValueBox, 2, 64, PosterizeImage};

int32_t FrameWidth() {
    return g_FrameRect.right - g_FrameRect.left;
}

// Points at the frame's left pixel in image row y. Nothing is cut to the image, so the frame has
// to lie inside it.
uint8_t* ImageRowAt(int32_t y) {
    return g_ImageBits + ImagePixelIndex(g_FrameRect.left, y) * kBytesPerPixel;
}

const uint8_t* BitmapRow(const ImageBuffer& b, int32_t i) {
    // Widened before multiplying, so that a large image cannot overflow 32 bits.
    return b.bits + int64_t(i) * b.stride;
}

// Every OK starts from the pre-effect pixels, so repeated OKs do not add up; the whole frame
// rectangle is written whatever the frame's shape.
int ApplyEffect(WindowHandle popup, const EffectKind& k) {
    int32_t value = ReadEffectValue(FindChildById(popup, k.valueBox));
    if (value < k.low || value > k.high) {
        ShowMessageBox(popup, MB_OK, "", "%s", "Invalid input!");
        return 0;
    }
    // The effect works on a copy, so a failure leaves both the image and the saved pixels
    // untouched.
    ImageBuffer work;
    if (CopyImageBuffer(&work, g_EffectBitmap) != IMAGING_OK ||
        k.effect(&work, value) != IMAGING_OK) {
        FreeImage(&work);
        WarnUiText(kOwnTextEffectNoMemory);
        return 0;
    }
    size_t bytes = size_t(FrameWidth()) * kBytesPerPixel;
    for (int32_t i = 0; i < work.height; ++i) {
        // Image rows are written from the top down, so a bottom-up buffer is read from its end:
        // with 10 rows, i = 0 takes row 9.
        int32_t row = work.bottomUp ? work.height - 1 - i : i;
        std::memcpy(ImageRowAt(g_FrameRect.top + i), BitmapRow(work, row), bytes);
    }
    FreeImage(&work);
    return 1;
}

void StartEffect(const EffectKind& k, WindowHandle window) {
    WindowHandle owner = GetParent(window);
    if (g_FrameRect.left == -1) {
        ShowMessageBox(window, MB_OK, "", "%s", "No window defined!");
        SendMessage(owner, UM_COMMAND_END, 0, 0);
        return;
    }
    // The pre-effect pixels come first: without them the tool changes nothing.
    if (!CopyFrameToEffectBitmap()) {
        SendMessage(owner, UM_COMMAND_END, 0, 0);
        return;
    }
    g_EffectApplied = 0;
    g_EffectPopup = k.createPopup(owner);
    SendMessage(owner, UM_TOOL_STATE, 65537, 0);
}

// Ending by another command keeps an applied effect undoable, as EXIT does.
void EndEffect() {
    if (!g_EffectPopup) return;
    // Has to come before FreeImage, because the undo level is filled from g_EffectBitmap.
    if (g_EffectApplied) WriteEffectBitmap();
    g_EffectApplied = 0;
    DestroyWindow(g_EffectPopup);
    g_EffectPopup = nullptr;
    FreeImage(&g_EffectBitmap);
}

LRESULT EffectProc(const EffectKind& k, WindowHandle window, uint32_t message, WPARAM wParam,
                   LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartEffect(k, window);
        return 0;
    case UM_COMMAND_END:
        EndEffect();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT EmbossProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return EffectProc(kEmboss, window, message, wParam, lParam);
}

LRESULT MosaicProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return EffectProc(kMosaic, window, message, wParam, lParam);
}

LRESULT PosterizeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return EffectProc(kPosterize, window, message, wParam, lParam);
}

int ApplyEmboss(WindowHandle popup) {
    return ApplyEffect(popup, kEmboss);
}

int ApplyMosaic(WindowHandle popup) {
    return ApplyEffect(popup, kMosaic);
}

int ApplyPosterize(WindowHandle popup) {
    return ApplyEffect(popup, kPosterize);
}

int CopyFrameToEffectBitmap() {
    const Rect& f = g_FrameRect;
    if (CreateImageBgr24(&g_EffectBitmap, FrameWidth(), f.bottom - f.top, 1) != IMAGING_OK) {
        WarnUiText(kOwnTextEffectNoMemory);
        return 0;
    }
    // Only the pixels are copied, not the padding a stride may add. For a frame from 20 to 50, row
    // 0 takes y = 49 and row 29 takes y = 20.
    size_t bytes = size_t(FrameWidth()) * kBytesPerPixel;
    for (int32_t i = 0; i < g_EffectBitmap.height; ++i)
        std::memcpy(g_EffectBitmap.bits + int64_t(i) * g_EffectBitmap.stride,
                    ImageRowAt(f.bottom - 1 - i), bytes);
    return 1;
}

// Leaves g_EffectApplied and the screen to the caller.
void RestoreEffectBitmap() {
    size_t bytes = size_t(FrameWidth()) * kBytesPerPixel;
    for (int32_t i = 0; i < g_EffectBitmap.height; ++i)
        std::memcpy(ImageRowAt(g_FrameRect.bottom - 1 - i), BitmapRow(g_EffectBitmap, i), bytes);
}

void WriteEffectBitmap() {
    const Rect& f = g_FrameRect;
    // The image already holds the effect, so the new level's frame pixels are overwritten below
    // with the saved ones.
    TakeUndoSnapshot(1);
    size_t bytes = size_t(FrameWidth()) * kBytesPerPixel;
    for (int32_t i = 0; i < g_EffectBitmap.height; ++i) {
        int32_t y = f.bottom - 1 - i;
        RowSpanPair& span = g_UndoRowSpans[y];
        span.left1 = f.left;
        // The span includes its right end: a frame from 100 to 140 gives 100 to 139.
        span.right1 = f.right - 1;
        std::memcpy(g_UndoBits + ImagePixelIndex(f.left, y) * kBytesPerPixel,
                    BitmapRow(g_EffectBitmap, i), bytes);
    }
}

int32_t ReadEffectValue(WindowHandle box) {
    char text[kMaxValueText + 1] = {};
    if (box) GetWindowText(box, text, sizeof text);
    int32_t value = 0;
    // Stops at the first other character: "12a" gives 12, "-5" gives 0. The cast is needed because
    // isdigit is undefined for negative char values.
    for (const char* c = text; std::isdigit(static_cast<unsigned char>(*c)); ++c) {
        // Beyond the largest limit the value is refused anyway; stop before it can overflow.
        if (value > 100000) break;
        // At most 100000 goes in, so at most 1000009 comes out; "1234567" stops at 123456, above
        // each effect's limit.
        value = value * 10 + (*c - '0');
    }
    return value;
}
