#include "layer/vector_mode.h"

#include "drawarea/draw_area.h"

namespace {

constexpr int32_t kVectorMode = 4;

} // namespace

// The card is filled when the vector commands are built.
CommandSet VectorModeCommandSet = {};

// The object and base layers join the entry and the leave when Vector Mode is built; the
// shell relies on the work mode alone.
void EnterVectorMode() {
    g_WorkMode = kVectorMode;
}

void LeaveVectorMode() {}
