#include "knit/knit_image_setup.h"

#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/image_set.h"
#include "drawarea/undo.h"
#include "frame/frame_block.h"
#include "knit/knit_mode.h"
#include "knit/knit_settings.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "repeat/repeat_management.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "shell/settings_sections.h"

#include <cstdio>

namespace {

constexpr Rect kNoRepeat = {-1, 0, 0, 0};
constexpr size_t kSizeNameSize = sizeof g_DrawingAreaSizeName;

struct ParkedSetup {
    ImageSet image;
    FrameBlock frame;
    Rect repeatPosition; // left -1 = none
    int32_t repeatDisplayOn;
    int32_t imageChanged; // 0 while installed
};

struct KnitSide {
    ParkedSetup parked;
    char sizeName[kSizeNameSize]; // as the mode was last left
    int32_t* pending;
    // The size of the first entry: the knit settings.
    const int32_t* firstWidth;
    const int32_t* firstHeight;
    const char* firstSizeName;
};

KnitSide MakeKnitSide(int32_t* pending, const int32_t* width, const int32_t* height,
                      const char* sizeName) {
    return {{{}, {}, kNoRepeat, 0, 0}, "", pending, width, height, sizeName};
}

// The normal side's size and size name are kept in g_NormalModeWidth, g_NormalModeHeight and
// g_NormalModeSizeName, where the settings writer finds them while a knit mode runs.
ParkedSetup s_Normal = {{}, {}, kNoRepeat, 0, 0};
KnitSide s_KnitS1 =
    MakeKnitSide(&g_KnitMode1Pending, &g_KnitS1Width, &g_KnitS1Height, g_KnitS1SizeName);
KnitSide s_KnitS2 =
    MakeKnitSide(&g_KnitMode2Pending, &g_KnitS2Width, &g_KnitS2Height, g_KnitS2SizeName);

void CopySizeName(char* to, const char* from) {
    std::snprintf(to, kSizeNameSize, "%s", from);
}

// An installed record is emptied, so that every buffer has one owner: the globals or a parked
// record.
void InstallImageSet(ParkedSetup* from) {
    RestoreImageSet(from->image);
    from->image = {};
}

void InstallFrameBlock(ParkedSetup* from) {
    RestoreFrameBlock(from->frame);
    from->frame = {};
}

// The changed flag travels with its image: a new knit image starts unchanged.
void ExchangeChangedFlag(ParkedSetup* park, ParkedSetup* install) {
    park->imageChanged = g_ImageChanged;
    g_ImageChanged = install ? install->imageChanged : 0;
    if (install) install->imageChanged = 0;
}

void ExchangeRepeat(ParkedSetup* park, const ParkedSetup& install) {
    park->repeatPosition = g_RepeatPosition;
    park->repeatDisplayOn = g_RepeatPositionDisplayOn;
    g_RepeatPosition = install.repeatPosition;
    g_RepeatPositionDisplayOn = install.repeatDisplayOn;
}

void ShowInstalledRepeat() {
    const Rect& p = g_RepeatPosition;
    if (p.left != -1) BuildRepeatNeighbours(p.left, p.top, p.right, p.bottom);
    ShowRepeatPositionDisplayState();
}

void AllocKnitSetup(const KnitSide& knit) {
    // The knit sizes were checked when the settings were read.
    g_ImageWidth = *knit.firstWidth;
    g_ImageHeight = *knit.firstHeight;
    CopySizeName(g_DrawingAreaSizeName, knit.firstSizeName);
    AllocModeImageBuffers();
    SaveFrameBlock(&s_Normal.frame);
    AllocFramePlane();
}

void EnterKnitSide(KnitSide* knit) {
    g_NormalModeWidth = g_ImageWidth;
    g_NormalModeHeight = g_ImageHeight;
    CopySizeName(g_NormalModeSizeName, g_DrawingAreaSizeName);
    SaveImageSet(&s_Normal.image);
    ExchangeChangedFlag(&s_Normal, *knit->pending ? nullptr : &knit->parked);
    if (*knit->pending) {
        AllocKnitSetup(*knit);
    } else {
        CopySizeName(g_DrawingAreaSizeName, knit->sizeName);
        InstallImageSet(&knit->parked);
        SaveFrameBlock(&s_Normal.frame);
        InstallFrameBlock(&knit->parked);
    }
    ExchangeRepeat(&s_Normal, knit->parked);
    // Edits do not flow into neighbour tiles of the knit image.
    g_RepeatDropOn = 0;
}

void LeaveKnitSide(KnitSide* knit) {
    CopySizeName(knit->sizeName, g_DrawingAreaSizeName);
    SaveImageSet(&knit->parked.image);
    ExchangeChangedFlag(&knit->parked, &s_Normal);
    SaveFrameBlock(&knit->parked.frame);
    InstallImageSet(&s_Normal);
    CopySizeName(g_DrawingAreaSizeName, g_NormalModeSizeName);
    InstallFrameBlock(&s_Normal);
    ExchangeRepeat(&knit->parked, s_Normal);
}

void SwitchImageSetup(KnitSide* knit, int32_t entering) {
    // Saved undo pointers would otherwise point into levels of the other image's size.
    FreeUndoLevels();
    if (entering)
        EnterKnitSide(knit);
    else
        LeaveKnitSide(knit);
    ShowInstalledRepeat();
}

} // namespace

void SwitchImageSetupKnitS1(int32_t entering) {
    SwitchImageSetup(&s_KnitS1, entering);
}

void SwitchImageSetupKnitS2(int32_t entering) {
    SwitchImageSetup(&s_KnitS2, entering);
}

void FreeParkedKnitImageSetup(int32_t workMode) {
    KnitSide* knit = workMode == kWorkModeKnitS1   ? &s_KnitS1
                     : workMode == kWorkModeKnitS2 ? &s_KnitS2
                                                   : nullptr;
    if (!knit) return;
    FreeParkedImageSet(&knit->parked.image);
    FreeParkedFrameBlock(&knit->parked.frame);
    knit->parked.repeatPosition = kNoRepeat;
    knit->parked.repeatDisplayOn = 0;
    knit->parked.imageChanged = 0;
}

int ParkedImageChanged() {
    return s_Normal.imageChanged || s_KnitS1.parked.imageChanged || s_KnitS2.parked.imageChanged;
}
