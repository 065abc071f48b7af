// The Weaving mode's Extract records, which the Colour Box Area's Extract This Color button
// carries while the Weaving mode is on.
#pragma once

#include "shell/command_records.h"

// Extract A Color From The Working Area, with All Colors Within The Template.
extern SubCommandTable<1> g_WeaveExtractColourTable;
