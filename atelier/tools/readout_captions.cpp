#include "tools/readout_captions.h"

#include "drawarea/draw_area.h"
#include "frame/frame_settings.h"
#include "shell/ui_metrics.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cstring>

namespace {

const char* UnitCaption() {
    if (KnitWorkMode()) return "S t i t c h";
    static const char* const kUnits[4] = {"I n c h", "C M", "M M", "P i x e l"};
    return kUnits[std::clamp(g_MeasureUnit, 0, 3)];
}

} // namespace

void DrawReadoutUnitCaptions(DcHandle dc, int left, int top, int, int, int x1, int, int x2,
                             int y2) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextColour(dc, MakeColour(0, 0, 128));
    SetBackMode(dc, TRANSPARENT);
    uint32_t align = SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
    const char* pixels = KnitWorkMode() ? "S t i t c h e s" : "P i x e l s";
    int y = top + ScaleY(y2);
    TextOut(dc, left + ScaleX(x1), y, pixels, int(std::strlen(pixels)));
    const char* unit = UnitCaption();
    TextOut(dc, left + ScaleX(x2), y, unit, int(std::strlen(unit)));
    SetTextAlign(dc, align);
    SelectObject(dc, previous);
    DeleteObject(font);
}
