// The private messages between the panes, the running tool and the windows tools open.
// Panes send to the main window, which forwards to the owner; "the tool" is g_ToolProc,
// reached through the Drawing Area. Answers: 0 done, -1 refused or used.
#pragma once

#include "platform/messages.h"

#include <cstdint>

// Routed by the main window.
constexpr uint32_t UM_SCROLL_VIEW = WM_USER + 1;     // wParam 1 centre, 2 top-left; image point
constexpr uint32_t UM_REDRAW_VIEW = WM_USER + 2;     // as 1025; other wParam: the tool only
constexpr uint32_t UM_SHOW_CURSOR_POS = WM_USER + 3; // Status Area: image point under the cursor
constexpr uint32_t UM_COMMAND_START = WM_USER + 4;   // lParam the record (0 to the Drawing Area)
constexpr uint32_t UM_COMMAND_END = WM_USER + 5;    // wParam 1 before a new start; non-zero refuses
constexpr uint32_t UM_VIEW_CHANGED = WM_USER + 6;   // after a zoom step; as UM_REDRAW_VIEW
constexpr uint32_t UM_PANEL_OPEN = WM_USER + 7;     // lParam the panel's window procedure
constexpr uint32_t UM_PANEL_CLOSE = WM_USER + 8;    // removes the tool panel
constexpr uint32_t UM_PANEL_UPDATE = WM_USER + 9;   // the panel shows new values
constexpr uint32_t UM_TOOL_BACKSTEP = WM_USER + 10; // the tool goes back one point or corner
constexpr uint32_t UM_RULERS_REFRESH = WM_USER + 11; // show and invalidate the ruler windows
constexpr uint32_t UM_RULERS_CREATE = WM_USER + 12;  // create the ruler windows
constexpr uint32_t UM_RULERS_DESTROY = WM_USER + 13; // destroy the ruler windows
constexpr uint32_t UM_TOOL_STATE = WM_USER + 14;     // MAKELONG(state, 1 close/2 keep/3 open panel)
constexpr uint32_t UM_COLOURBOX_REPAINT = WM_USER + 15;        // the whole Colour Box Area repaints
constexpr uint32_t UM_STATUS_UNHANDLED_1040 = WM_USER + 16;    // no sender, no handler
constexpr uint32_t UM_SET_CURRENT_COLOUR = WM_USER + 17;       // lParam ColourEntry
constexpr uint32_t UM_COLOURBOX_UNHANDLED_1043 = WM_USER + 19; // no sender, no handler
constexpr uint32_t UM_COLOUR_PICKED = WM_USER + 20; // lParam pointer to a 0x00BBGGRR colour
constexpr uint32_t UM_COLOUR_HOVER = WM_USER + 21;  // lParam pointer to the colour under the cursor
constexpr uint32_t UM_MOUSE_HINT = WM_USER + 22;    // wParam 1 left, 2 right hint; lParam text
constexpr uint32_t UM_PANEL2_NOTIFY_1047 = WM_USER + 23; // second panel area (never created)
constexpr uint32_t UM_PANEL2_OPEN = WM_USER + 24;        // second panel area (never created)
constexpr uint32_t UM_PANEL2_CLOSE = WM_USER + 25;       // second panel area (never created)
constexpr uint32_t UM_PANEL2_NOTIFY_1050 = WM_USER + 26; // second panel area (never created)
constexpr uint32_t UM_PANEL2_NOTIFY_1051 = WM_USER + 27; // second panel area (never created)
constexpr uint32_t UM_TOOL_STATE2 = WM_USER + 28;        // as UM_TOOL_STATE with the second panel
constexpr uint32_t UM_COLOURBOX_HIT_TEST = WM_USER + 29; // lParam screen point; answers chip index
constexpr uint32_t UM_COLOURBOX_STORE_COLOURS = WM_USER + 30; // wParam count; lParam ColourEntry[]
constexpr uint32_t UM_STATUS_UNHANDLED_1055 = WM_USER + 31;   // rulers refresh, then nothing
constexpr uint32_t UM_SET_DOCUMENT_TITLE = WM_USER + 33;      // lParam path
constexpr uint32_t UM_STATUS_UNHANDLED_1058 = WM_USER + 34;   // no sender, no handler
constexpr uint32_t UM_DRAPING_1059 = WM_USER + 35;            // the draping tool
constexpr uint32_t UM_DRAPING_1061 = WM_USER + 37;            // the draping tool
constexpr uint32_t UM_AUX_PANE_1063 = WM_USER + 39;           // auxiliary pane (never created)
constexpr uint32_t UM_AUX_PANE_1064 = WM_USER + 40;           // auxiliary pane (never created)
constexpr uint32_t UM_AUX_PANE_1065 = WM_USER + 41;           // auxiliary pane (never created)
constexpr uint32_t UM_AUX_PANE_1066 = WM_USER + 42;           // auxiliary pane (never created)
constexpr uint32_t UM_AUX_PANE_1067 = WM_USER + 43;           // auxiliary pane (never created)
constexpr uint32_t UM_STATUS_UNHANDLED_1068 = WM_USER + 44;   // frame tools; not handled
constexpr uint32_t UM_SUBCOMMANDS_SHOW = WM_USER + 45; // wParam count 0..8; lParam SubCommandTable
constexpr uint32_t UM_SET_PANEL_PAINTER =
    WM_USER + 46;                                     // lParam painter of the strip's panel, 0 none
constexpr uint32_t UM_SET_TOOL_CURSOR = WM_USER + 47; // wParam 1..11 a tool cursor, else the arrow
constexpr uint32_t UM_CREATE_AREA_WINDOW = WM_USER + 49;     // lParam WNDCLASS; answers the window
constexpr uint32_t UM_ENABLE_PANES = WM_USER + 50;           // wParam TRUE or FALSE
constexpr uint32_t UM_REPEAT_LAST_COMMAND = WM_USER + 51;    // Space: start g_PreviousCommand
constexpr uint32_t UM_PEN_WIDTH_CHANGED = WM_USER + 52;      // wParam the previous pen width
constexpr uint32_t UM_COLOURBOX_BACKUP_CARDS = WM_USER + 53; // copy the colour cards to the backup
constexpr uint32_t UM_LEFT_HINT = WM_USER + 62;              // lParam text; posted on mouse moves
constexpr uint32_t UM_RIGHT_HINT = WM_USER + 63;             // lParam text; posted on mouse moves
constexpr uint32_t UM_UNDO = WM_USER + 64;                   // the tool first, then undo
constexpr uint32_t UM_GET_DOCUMENT_FILESPEC = WM_USER + 65;  // wParam buffer size, lParam buffer
constexpr uint32_t UM_LEAVE_KNIT_MODE =
    WM_USER + 66; // back from Knit S1 or S2 to the normal work mode
constexpr uint32_t UM_LEAVE_WEAVE_MODE = WM_USER + 67; // back from weaving to the normal work mode
constexpr uint32_t UM_CREATE_PANEL_WINDOW = WM_USER + 68; // lParam WNDCLASS; answers the window
constexpr uint32_t UM_COLOURBOX_SET_MODE = WM_USER + 69; // wParam 1 weaving, 2 normal; lParam table
constexpr uint32_t UM_CAPTURED_MOUSEMOVE = WM_USER + 71; // mouse flags; Drawing Area point
constexpr uint32_t UM_CAPTURED_LBUTTONDOWN = WM_USER + 72; // mouse flags; Drawing Area point
constexpr uint32_t UM_STATUS_REPAINT = WM_USER + 74;       // repaint the progress box
constexpr uint32_t UM_STATUS_CLEAR_NAME = WM_USER + 75;    // progress 0, text empty, repaint
constexpr uint32_t UM_REPEAT_CHANGED = WM_USER + 77;   // invalidate the Repeat Area, then the tool
constexpr uint32_t UM_COMMAND_RESET = WM_USER + 84;    // default record and tool, nothing ended
constexpr uint32_t UM_KNITVIEW_1109 = WM_USER + 85;    // knit tension preview, when open
constexpr uint32_t UM_KNITVIEW_REFRESH = WM_USER + 86; // knit tension preview redraws
constexpr uint32_t UM_CA_NOP = WM_USER + 87;           // the Command Area answers 0
constexpr uint32_t UM_REDO = WM_USER + 95;             // the tool first, then redo
constexpr uint32_t UM_HIT_BACKGROUND_SWATCH = WM_USER + 96;  // screen point; 1 on it, else -1
constexpr uint32_t UM_HIT_TRANSPARENT_SWATCH = WM_USER + 97; // screen point; 1 on it, else -1
constexpr uint32_t UM_SET_BACKGROUND_COLOUR = WM_USER + 98;  // lParam ColourEntry
constexpr uint32_t UM_SET_TRANSPARENT_COLOUR = WM_USER + 99; // lParam ColourEntry
constexpr uint32_t UM_TONAL_QUERY = WM_USER + 100;           // -1 when the tonal panel is not open
constexpr uint32_t UM_TONAL_NOTIFY = WM_USER + 101;          // the tonal panel, when open
constexpr uint32_t UM_DRAPE_COLOUR_QUERY = WM_USER + 102;    // -1 when the window is not open
constexpr uint32_t UM_DRAPE_COLOUR_NOTIFY = WM_USER + 103;   // the draping colour window, when open
constexpr uint32_t UM_ENTER_VECTOR_MODE = WM_USER + 105;     // starts VectorModeRecord
constexpr uint32_t UM_ENTER_BITMAP_MODE = WM_USER + 106;     // starts BitmapModeRecord
constexpr uint32_t UM_COLOURBOX_SHOW_PEN_WIDTH = WM_USER + 107; // wParam the pen width
constexpr uint32_t UM_TOOL_REAPPLY = WM_USER + 108; // apply again after a panel trackbar

// Sent straight to their receiver.
constexpr uint32_t UM_SUBCOMMANDS_RELEASE = WM_USER + 48;   // every shown sub-command's state to 0
constexpr uint32_t UM_COLOURBOX_START_TIMER = WM_USER + 54; // wParam kept; timer 105 starts
constexpr uint32_t UM_ZOOM_IN = WM_USER + 55;               // wParam steps
constexpr uint32_t UM_ZOOM_OUT = WM_USER + 56;              // wParam -1
constexpr uint32_t UM_KEY_F12 = WM_USER + 57;               // card position 47
constexpr uint32_t UM_KEY_F11 = WM_USER + 58;               // card position 46
constexpr uint32_t UM_TOOL_NEXT_POINT = WM_USER + 59;       // -1 = used or refused
constexpr uint32_t UM_PRESS_SUBCOMMAND = WM_USER + 60;      // wParam n 1..8
constexpr uint32_t UM_TOOL_KEY = WM_USER + 61;              // wParam virtual key; -1 = refused
constexpr uint32_t UM_PRINT = WM_USER + 70;                 // the mode's print command
constexpr uint32_t UM_QUERY_INTERRUPT = WM_USER + 73;  // wParam 0 or the key command; -1 refuses
constexpr uint32_t UM_TOOL_ADD_COLOURS = WM_USER + 78; // colour panel "Enough": to state 3
constexpr uint32_t UM_TOOL_ADD_COLOURS_DONE = WM_USER + 79; // colour panel "Add": to state 1
constexpr uint32_t UM_COLOURSET_DONE = WM_USER + 78;        // "Enough": window -> tool
constexpr uint32_t UM_COLOURSET_CHANGED = WM_USER + 78;     // tool -> selection window
constexpr uint32_t UM_COLOURSET_ADD_MORE = WM_USER + 79;    // "Add": window -> tool
constexpr uint32_t UM_CONTINUOUS_CURVE = WM_USER + 82;      // the Curve tool
constexpr uint32_t UM_KEY_F9 = WM_USER + 83;                // card position 44
constexpr uint32_t UM_SELECT_LAYER = WM_USER + 88; // wParam layer; lParam 0, 1, 2 (G, U, W)
constexpr uint32_t UM_QUERY_COPY = WM_USER + 90;   // before Ctrl+C; -1 refuses
constexpr uint32_t UM_QUERY_CUT = WM_USER + 91;    // before Ctrl+X; -1 refuses
constexpr uint32_t UM_QUERY_PASTE = WM_USER + 92;  // before Ctrl+V; -1 refuses
constexpr uint32_t UM_PANEL_RECT = WM_USER + 104;  // lParam RECT* to fill with the panel area
constexpr uint32_t UM_TOOL_STEP = 50033;           // one more step of a line or curve tool

// Private to one subsystem's windows; listed so that no number is used twice.
constexpr uint32_t UM_COLOURINFO_REFRESH = WM_USER + 76; // colour information dialog
constexpr uint32_t UM_FILEDIALOG_REFRESH = WM_USER + 81; // file dialog, posted to itself
constexpr uint32_t UM_WEAVE_DROP = WM_USER + 89;         // weaving copy-drag to a ruler
