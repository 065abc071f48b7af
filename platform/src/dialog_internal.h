// Internal to the layer: what the common dialogs share with the dialog manager.
#pragma once

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"

// Parses a template compiled into the layer; an internal template that does not parse is
// a programming error, so the caller only checks the result.
bool ParseBuiltInTemplate(const char* text, DialogTemplate* out);

// A control's identifier as the template writes it; -1 when it has none.
const ControlTemplate* FindControlTemplate(const DialogTemplate& dialogTemplate, int id);
