// Band edits on the drag rulers: selecting, the edge drag that sets a band's yarns with the
// mouse, appending beyond the last band, and Insert Bands. An edit runs from a first click
// to a second one (or Enter in WeaveStatus); starting another command reverts it.
#pragma once

#include "platform/types.h"

#include <cstdint>

// `along` is the ruler's client coordinate along its list (x for the warp, y for the weft)
// and `length` its client length in that direction.
void DragRulerMove(int side, int32_t along, int32_t length);
void DragRulerFirstClick(int side, int32_t along, int32_t length);
void InsertBandClick(int side, int32_t along, int32_t length);
void TrackInsertedBand(int side, int32_t along, int32_t length);
// Ends the list's edit: flag cleared, rulers enabled and repainted, cloth rendered.
void EndBandEdit(int side);
// The three rulers an edit of `side` keeps from the mouse: its pour ruler and the other
// list's drag and pour rulers.
void EnableRulersBesideEdit(int side, int enable);
// UM_COLOUR_PICKED on a drag ruler: the band being edited takes the current colour.
void RecolourEditedBand(int side);

// Insert Bands: the card's tool while a first click inserts a band.
LRESULT YarnInsertProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
