/*
 * Draws short captions in one common style. Each entry point works out a position and passes its
 * drawing to a wrapper, which sets font, colour, background mode and alignment, runs the drawing
 * and puts the context back. A null caption draws nothing.
 */
#include "tools/readout_captions.h"

#include "shell/ui_metrics.h"
#include "tools/measure_units.h"
#include "tools/readout_values.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <cstring>

namespace {

void DrawCaption(DcHandle dc, int x, int y, const char* text) {
    if (text) TextOut(dc, x, y, text, int(std::strlen(text)));
}

// The font is deleted only after the previous one is selected back, because an object must not be
// deleted while a context still has it selected.
template <typename F> void WithCaptionFont(DcHandle dc, F f) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    Colour colour = SetTextColour(dc, MakeColour(0, 0, 128));
    int mode = SetBackMode(dc, TRANSPARENT);
    uint32_t align = SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
    f();
    SetTextAlign(dc, align);
    SetBackMode(dc, mode);
    SetTextColour(dc, colour);
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

void DrawReadoutUnitCaptions(DcHandle dc, int left, int top, int, int, int pixelsX, int, int unitX,
                             int captionY) {
    WithCaptionFont(dc, [&] {
        int y = top + ScaleY(captionY);
        DrawCaption(dc, left + ScaleX(pixelsX), y, PixelCaption());
        DrawCaption(dc, left + ScaleX(unitX), y, UnitCaption());
    });
}

void DrawAlignmentUnitCaption(DcHandle dc, int left, int top, int, int, int x, int y) {
    // The unit 3 caption reads "P i x e l" here in every work mode.
    const char* caption = g_MeasureUnit == 3 ? "P i x e l" : UnitCaption();
    WithCaptionFont(dc, [&] { DrawCaption(dc, left + ScaleX(x), top + ScaleY(y), caption); });
}

void DrawReadoutTitle(DcHandle dc, int x, int y, const char* text) {
    WithCaptionFont(dc, [&] { DrawCaption(dc, x, y, text); });
}

void DrawReadoutTitleWithin(DcHandle dc, int x, int y, const char* text, int left, int right) {
    if (!text) return;
    // The shift is worked out inside the wrapper, since the text's width depends on the font
    // selected there.
    WithCaptionFont(
        dc, [&] { DrawCaption(dc, KeepTextWithin(dc, text, x, TA_CENTER, left, right), y, text); });
}
