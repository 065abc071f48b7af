// Edit Object: picks one object of the object layer (red handles) and drags its points,
// corners or the whole object, recolours it, gives it the pen width, deletes or duplicates it.
#pragma once

#include "layer/vector_objects.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<2> VectorEditSubCommands;
extern VectorObject* g_EditPickedObject;
extern int32_t g_EditPart;
extern Point g_EditDragOrigin;
extern Rect g_EditSavedBox;

void FillVectorEditSubCommands(CommandRecord* table);
LRESULT VectorEditProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// "Delete Object": asks first; a warning when nothing is selected.
void VectorClearCmd();
// "Copy": a duplicate of the selected object on top of the list becomes the picked object.
void VectorCopyCmd();
