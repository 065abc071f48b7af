// Color Combo: a framed pattern reduced to an index plane and its colours (the base pattern),
// and its colourways, the combos: every ordered choice of distinct pool colours for the
// participating base colours, numbered and unranked directly.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kMaxComboColours = 200;
constexpr int kComboStoreSize = 50;
constexpr int32_t kMaxComboCount = 2000000000;

struct ComboBase {
    uint8_t* indexPlane;   // width x height, bottom row first
    uint32_t* colourTable; // COLORREFs; 256 entries allocated, so it also serves as a palette
    uint8_t* knitStitchCopy;
    uint8_t* knitValueCopy;
    int32_t width, height;
    int32_t baseCount; // 0: no base pattern yet
};

struct ComboState {
    int32_t pool[kMaxComboColours];
    int32_t participates[kMaxComboColours];
    int32_t poolCount;
    uint8_t positions[kMaxComboColours];
    int32_t positionCount;
    int32_t items[kMaxComboColours];
    int32_t itemCount;
    int32_t currentCombo;
    int32_t comboCount;
    int32_t direction; // 1 after a step forward, 0 after a step back
    int32_t cycling;
    int32_t dragPoint;
    Rect floatRect; // inclusive; left -1 = not drawn
    WindowHandle hSelection;
    WindowHandle hPreviousNext;
};

struct ComboStore {
    uint32_t* tables[kComboStoreSize];
    int32_t numbers[kComboStoreSize];
    int32_t count;
};

extern ComboBase g_ComboBase;
extern ComboState g_ComboState;
extern ComboStore g_ComboStore;

// m x (m - 1) x ... x (m - k + 1); 0 once a partial product exceeds kMaxComboCount, 1 for k <= 0.
int32_t CountArrangements(int32_t k, int32_t m);
// Combo n of k positions over m items in lexicographic order into out[0 .. k - 1]; 0 without
// writing when n is not a combo number.
int UnrankArrangement(int32_t k, int32_t m, int32_t n, uint8_t* out);
void RecountCombos();
void ApplyArrangement(const uint8_t* arrangement);
int ComboPoolContains(uint32_t colour);
void ShowPreviousCombo(int32_t steps);
void ShowNextCombo(int32_t steps);
// One step of the (unstarted) cycling worker.
void CycleComboStep();

// Reads the frame rectangle into a new base; 0 with the old base kept when it holds more than
// 200 colours.
int CollectComboBase();
void FreeComboBase();
// The overlay picture shows the base centred in the image.
void SetComboOverlay();
// Kept combo `entry` becomes the colouring shown.
void RestoreKeptCombo(int32_t entry);
// A colour of the Colour Box Area joins the pool; beeps when the pool is full.
void AddComboPoolColour(uint32_t colour);

void GetPatComboCmd();
void AutoComboCmd();
void KeepComboCmd();
void CpCurComboCmd();
