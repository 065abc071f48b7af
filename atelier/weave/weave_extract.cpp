/*
 * Defines the tool records 774 and 776, which bind the two extract commands to GetClrWeaveProc and
 * SuckFullDAProc.
 */
#include "weave/weave_extract.h"

#include "weave/weave_colour_pick.h"

SubCommandTable<1> g_WeaveExtractColourTable = {
    {774, 329, nullptr, {}, "GetClr", "GetClr", kKindTool, 0, 0, 0, ToolAction(GetClrWeaveProc)},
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
     ToolAction(SuckFullDAProc)},
};
