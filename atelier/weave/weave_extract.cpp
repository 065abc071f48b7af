#include "weave/weave_extract.h"

#include "shell/pending_command.h"

// GetClrWeaveProc and SuckFullDAProc take these records' actions with the weaving tools.
SubCommandTable<1> g_WeaveExtractColourTable = {
    {774, 329, nullptr, {}, "GetClr", "GetClr", kKindTool, 0, 0, 0, intptr_t(PendingCommandProc)},
    {776,
     0,
     nullptr,
     {},
     "SuckFullDA",
     "SuckFullDA",
     kKindTool,
     0,
     0,
     0,
     intptr_t(PendingCommandProc)},
};
