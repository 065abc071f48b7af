// The main window's layout when the task-bar setting changes.
#pragma once

// Applies g_HideTaskbar to the main window (on: covering the whole screen, task bar included;
// off: an overlapped window shown maximised), lays the Status Area, the Drawing Area's pane and
// the Command Area out on the new client area and redraws the view at its origin.
void RelayoutMainWindow();
