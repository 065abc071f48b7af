// The undo record of an insertion of columns. The columns pushed along are still in the image,
// so the record keeps only those pushed past the frame's right edge: Undo shifts back and puts
// them in, Redo shifts again. Anything else that asks the level for its saved planes finds the
// ordinary row spans and undo copies, written out from the record first.
#pragma once

#include <cstdint>

// After TakeUndoSnapshot(1): pushes columns x..right - 1 of rows top..bottom - 1 of the three
// planes count columns right, keeping those that pass right - 1 as the level's record, and
// makes columns x..x + count - 1 new cells (black, the stitch, value 0, 0). Answers 0, changing
// nothing, when the record cannot be kept; the caller then saves the ordinary spans.
int InsertColumnsWithShiftRecord(int32_t x, int32_t right, int32_t top, int32_t bottom,
                                 int32_t count, uint8_t stitch);
// Undo and Redo alike of a kept record; 0 when the level holds none.
int ExchangeShiftRecord();
// Turns a kept record into the level's ordinary row spans and undo copies.
void ExpandShiftRecord();
// Forgets a kept record: its level is being emptied.
void DropShiftRecord();
// Forgets a kept record and releases its buffer: the levels are being freed.
void FreeShiftRecord();
