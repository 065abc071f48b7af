/*
 * Keeps the page guide's rectangle and switch and tells whether it shows.
 */
#include "file/page_guide_state.h"

Rect g_PageGuideRect = {-1, 0, 0, 0};
int32_t g_PageGuideDisplayOn = 1;

int IsPageGuideShown() {
    return g_PageGuideRect.left != -1 && g_PageGuideDisplayOn ? 1 : 0;
}
