// Swapping the image set-up around the knit modes. Each knit mode works on an image of its own
// while the normal image stays allocated: one side's size, size name, image set, frame block
// and registered repeat are parked while the other side's are installed.
#pragma once

#include <cstdint>

constexpr int32_t kSetupLeaving = 0;
constexpr int32_t kSetupEntering = 1;

// Entering parks the normal set-up and installs Knit S1's, allocated anew on the first entry;
// leaving parks Knit S1's and installs the normal one again. The undo levels are released,
// since they are sized by the outgoing image; ApplyUndoCount builds the installed image's.
void SwitchImageSetupKnitS1(int32_t entering);
void SwitchImageSetupKnitS2(int32_t entering);
// Releases the parked image set and frame plane of Knit S1 or S2; a side that is
// installed, or was never entered, has nothing parked.
void FreeParkedKnitImageSetup(int32_t workMode);
// 1 when an image set parked by a knit mode switch holds unsaved changes.
int ParkedImageChanged();
