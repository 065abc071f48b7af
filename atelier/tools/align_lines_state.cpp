#include "tools/align_lines_state.h"

#include "drawarea/draw_area.h"
#include "tools/tool_settings.h"

int AlignmentLinesVisible() {
    return g_AlignLinesOn && g_WorkMode == 0 ? 1 : 0;
}
