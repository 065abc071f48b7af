// Trackbars, up-down controls, tab controls, tooltips and the toolbar: the standard
// classes beside those of controls.h, registered by RegisterStandardControls.
#pragma once

#include "platform/controls.h"
#include "platform/imagelist.h"

inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr const char* kUpDownClass = "msctls_updown32";
inline constexpr const char* kTabControlClass = "SysTabControl32";
inline constexpr const char* kTooltipClass = "tooltips_class32";
inline constexpr const char* kToolbarClass = "ToolbarWindow32";

// ---- Trackbars --------------------------------------------------------------------------
// The thumb moves by itself (mouse, keys, wheel) and then reports WM_HSCROLL (WM_VSCROLL
// when vertical): wParam TB_* | position << 16, lParam the trackbar. Position messages
// set without notifying.
constexpr uint32_t TBS_AUTOTICKS = 0x1;
constexpr uint32_t TBS_VERT = 0x2;
constexpr uint32_t TBS_HORZ = 0x0;
constexpr uint32_t TBS_TOP = 0x4;
constexpr uint32_t TBS_LEFT = 0x4;
constexpr uint32_t TBS_BOTH = 0x8;
constexpr uint32_t TBS_NOTICKS = 0x10;

constexpr uint32_t TBM_GETPOS = 0x0400;
constexpr uint32_t TBM_GETRANGEMIN = 0x0401;
constexpr uint32_t TBM_GETRANGEMAX = 0x0402;
constexpr uint32_t TBM_GETTIC = 0x0403;   // wParam: index among the set ticks; -1 none
constexpr uint32_t TBM_SETTIC = 0x0404;   // lParam position
constexpr uint32_t TBM_SETPOS = 0x0405;   // wParam redraw, lParam position
constexpr uint32_t TBM_SETRANGE = 0x0406; // lParam min | max << 16
constexpr uint32_t TBM_SETRANGEMIN = 0x0407;
constexpr uint32_t TBM_SETRANGEMAX = 0x0408;
constexpr uint32_t TBM_CLEARTICS = 0x0409;
constexpr uint32_t TBM_GETNUMTICS = 0x0410;  // the first and last count
constexpr uint32_t TBM_SETTICFREQ = 0x0414;  // with TBS_AUTOTICKS
constexpr uint32_t TBM_SETPAGESIZE = 0x0415; // answers the previous
constexpr uint32_t TBM_GETPAGESIZE = 0x0416;
constexpr uint32_t TBM_SETLINESIZE = 0x0417;
constexpr uint32_t TBM_GETLINESIZE = 0x0418;
constexpr uint32_t TBM_GETTHUMBRECT = 0x0419; // lParam Rect*, client coordinates
// lParam Rect*: the span the thumb's centre travels along (min at its start, max at its
// end), so a point maps to a value linearly.
constexpr uint32_t TBM_GETCHANNELRECT = 0x041A;

constexpr int TB_LINEUP = 0;
constexpr int TB_LINEDOWN = 1;
constexpr int TB_PAGEUP = 2;
constexpr int TB_PAGEDOWN = 3;
constexpr int TB_THUMBPOSITION = 4;
constexpr int TB_THUMBTRACK = 5;
constexpr int TB_TOP = 6;
constexpr int TB_BOTTOM = 7;
constexpr int TB_ENDTRACK = 8;

// ---- Up-down controls -----------------------------------------------------------------
// An arrow click asks the parent first (WM_NOTIFY UDN_DELTAPOS with UpDownNotify; a
// nonzero answer refuses), then moves the position towards the upper limit (up or right
// arrow) or the lower one, writes it into a UDS_SETBUDDYINT buddy, and reports
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION | position << 16, lParam the
// control; SB_ENDSCROLL when the button is released. The default range is 100 (lower)
// to 0 (upper), so the up arrow counts down unless the range is set.
constexpr uint32_t UDS_WRAP = 0x1;
constexpr uint32_t UDS_SETBUDDYINT = 0x2;
constexpr uint32_t UDS_ALIGNRIGHT = 0x4; // placed over the buddy's right edge
constexpr uint32_t UDS_ALIGNLEFT = 0x8;
constexpr uint32_t UDS_AUTOBUDDY = 0x10; // the buddy is the sibling created just before
constexpr uint32_t UDS_ARROWKEYS = 0x20;
constexpr uint32_t UDS_HORZ = 0x40;
constexpr uint32_t UDS_NOTHOUSANDS = 0x80;

constexpr uint32_t UDM_SETRANGE = 0x0465; // lParam upper | lower << 16 (16-bit signed)
constexpr uint32_t UDM_GETRANGE = 0x0466; // upper | lower << 16
constexpr uint32_t UDM_SETPOS = 0x0467;   // lParam low word; answers the previous
constexpr uint32_t UDM_GETPOS = 0x0468;   // position in the low word
constexpr uint32_t UDM_SETBUDDY = 0x0469; // wParam WindowHandle; answers the previous
constexpr uint32_t UDM_GETBUDDY = 0x046A;
constexpr uint32_t UDM_SETBASE = 0x046D; // 10 or 16
constexpr uint32_t UDM_GETBASE = 0x046E;
constexpr uint32_t UDM_SETRANGE32 = 0x046F; // wParam lower, lParam upper
constexpr uint32_t UDM_GETRANGE32 = 0x0470; // wParam int* lower, lParam int* upper
constexpr uint32_t UDM_SETPOS32 = 0x0471;
constexpr uint32_t UDM_GETPOS32 = 0x0472; // lParam: bool* error, may be 0

constexpr int UDN_DELTAPOS = -722;
struct UpDownNotify {
    NotifyHeader header;
    int pos = 0;   // before the change
    int delta = 0; // the change asked for
};

// ---- Tab controls -----------------------------------------------------------------------
// A click on another tab sends WM_NOTIFY TCN_SELCHANGING (a nonzero answer keeps the old
// tab), selects it and sends TCN_SELCHANGE. TCM_SETCURSEL does not notify.
constexpr uint32_t TCS_BOTTOM = 0x2;
constexpr uint32_t TCS_BUTTONS = 0x100;
constexpr uint32_t TCS_MULTILINE = 0x200;
constexpr uint32_t TCS_FIXEDWIDTH = 0x400;
constexpr uint32_t TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr uint32_t TCS_OWNERDRAWFIXED = 0x2000; // WM_DRAWITEM ODT_TAB for each tab
constexpr uint32_t TCS_TOOLTIPS = 0x4000;
constexpr uint32_t TCS_FOCUSNEVER = 0x8000;

constexpr uint32_t TCM_GETIMAGELIST = 0x1302;
constexpr uint32_t TCM_SETIMAGELIST = 0x1303; // lParam ImageListHandle; the previous
constexpr uint32_t TCM_GETITEMCOUNT = 0x1304;
constexpr uint32_t TCM_GETITEM = 0x1305; // wParam index, lParam TabItem*
constexpr uint32_t TCM_SETITEM = 0x1306;
constexpr uint32_t TCM_INSERTITEM = 0x1307; // wParam index, lParam TabItem*; the index or -1
constexpr uint32_t TCM_DELETEITEM = 0x1308;
constexpr uint32_t TCM_DELETEALLITEMS = 0x1309;
constexpr uint32_t TCM_GETITEMRECT = 0x130A; // wParam index, lParam Rect*
constexpr uint32_t TCM_GETCURSEL = 0x130B;
constexpr uint32_t TCM_SETCURSEL = 0x130C;   // answers the previous, -1 for a bad index
constexpr uint32_t TCM_HITTEST = 0x130D;     // lParam TabHitTest*; the index or -1
constexpr uint32_t TCM_ADJUSTRECT = 0x1328;  // wParam larger, lParam Rect*
constexpr uint32_t TCM_SETITEMSIZE = 0x1329; // lParam width | height << 16; the previous
constexpr uint32_t TCM_GETCURFOCUS = 0x132F;
constexpr uint32_t TCM_SETCURFOCUS = 0x1330;
constexpr uint32_t TCM_SETMINTABWIDTH = 0x1331; // lParam width (-1 default); the previous

constexpr uint32_t TCIF_TEXT = 0x1;
constexpr uint32_t TCIF_IMAGE = 0x2;
constexpr uint32_t TCIF_PARAM = 0x8;
struct TabItem {
    uint32_t mask = 0;    // TCIF_*
    char* text = nullptr; // in; for TCM_GETITEM a buffer of textMax bytes
    int textMax = 0;
    int image = -1;
    intptr_t param = 0; // also the itemData of WM_DRAWITEM
};

constexpr uint32_t TCHT_NOWHERE = 0x1;
constexpr uint32_t TCHT_ONITEM = 0x6;
struct TabHitTest {
    Point pt; // client coordinates
    uint32_t flags = 0;
};

constexpr int TCN_KEYDOWN = -550;
constexpr int TCN_SELCHANGE = -551;
constexpr int TCN_SELCHANGING = -552;

// ---- Tooltips ---------------------------------------------------------------------------
// A popup window owned by the window that creates it. The owner relays its mouse messages
// (TTM_RELAYEVENT); resting over a tool's rectangle for the initial delay shows the tip
// below the pointer, moving off it or pressing a button hides it. A callback text is asked
// of the tool's window with WM_NOTIFY TTN_GETDISPINFO each time the tip shows. The shown
// text is also the tooltip window's text.
constexpr uint32_t TTS_ALWAYSTIP = 0x1;
constexpr uint32_t TTS_NOPREFIX = 0x2;

constexpr uint32_t TTM_ACTIVATE = 0x0401;     // wParam: nonzero active
constexpr uint32_t TTM_SETDELAYTIME = 0x0403; // wParam TTDT_*, lParam ms (-1: default)
constexpr uint32_t TTM_ADDTOOL = 0x0404;      // lParam ToolInfo*
constexpr uint32_t TTM_DELTOOL = 0x0405;      // lParam ToolInfo* (window, id)
constexpr uint32_t TTM_NEWTOOLRECT = 0x0406;
constexpr uint32_t TTM_RELAYEVENT = 0x0407; // lParam const Message*
constexpr uint32_t TTM_GETTOOLINFO = 0x0408;
constexpr uint32_t TTM_SETTOOLINFO = 0x0409;
constexpr uint32_t TTM_GETTEXT = 0x040B; // wParam buffer size, lParam ToolInfo* (text: buffer)
constexpr uint32_t TTM_UPDATETIPTEXT = 0x040C;
constexpr uint32_t TTM_GETTOOLCOUNT = 0x040D;
constexpr uint32_t TTM_GETCURRENTTOOL = 0x040F; // lParam ToolInfo* or 0; answers shown
constexpr uint32_t TTM_GETDELAYTIME = 0x0415;
constexpr uint32_t TTM_SETMAXTIPWIDTH = 0x0418;
constexpr uint32_t TTM_POP = 0x041C;
constexpr uint32_t TTM_POPUP = 0x0422; // shows the tip of the tool under the pointer now

constexpr int TTDT_AUTOMATIC = 0;
constexpr int TTDT_RESHOW = 1;
constexpr int TTDT_AUTOPOP = 2;
constexpr int TTDT_INITIAL = 3;

constexpr uint32_t TTF_IDISHWND = 0x1; // id is a window: its whole client area is the tool
constexpr uint32_t TTF_CENTERTIP = 0x2;
constexpr uint32_t TTF_SUBCLASS = 0x10;
// A tool text asked for at show time (TTN_GETDISPINFO).
inline char* const kTextCallback = reinterpret_cast<char*>(intptr_t(-1));

struct ToolInfo {
    uint32_t flags = 0;            // TTF_*
    WindowHandle window = nullptr; // holds the tool; rect is in its client coordinates
    uintptr_t id = 0;
    Rect rect;
    char* text = nullptr; // a text, kTextCallback, or null
    intptr_t param = 0;
};

constexpr int TTN_GETDISPINFO = -520;
constexpr int TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr int TTN_SHOW = -521;
constexpr int TTN_POP = -522;
// TTN_GETDISPINFO: the window sets `text` to its own text or fills `buffer`.
struct ToolTextRequest {
    NotifyHeader header; // id: the tool's id
    char* text = nullptr;
    char buffer[80] = {};
    ModuleHandle module = nullptr;
    uint32_t flags = 0;
    intptr_t param = 0;
};

// ---- Toolbar ------------------------------------------------------------------------------
// A row of buttons showing images of its image list; a click sends WM_COMMAND (the
// button's command, BN_CLICKED) to the parent, a check button toggling first.
constexpr uint32_t TBSTYLE_TOOLTIPS = 0x100;
constexpr uint32_t TBSTYLE_FLAT = 0x800;
constexpr uint32_t CCS_TOP = 0x1;
constexpr uint32_t CCS_NORESIZE = 0x4;
constexpr uint32_t CCS_NOPARENTALIGN = 0x8;
constexpr uint32_t CCS_NODIVIDER = 0x40;

constexpr uint8_t TBSTATE_CHECKED = 0x1;
constexpr uint8_t TBSTATE_PRESSED = 0x2;
constexpr uint8_t TBSTATE_ENABLED = 0x4;
constexpr uint8_t TBSTATE_HIDDEN = 0x8;
constexpr uint8_t TBSTYLE_BUTTON = 0x0;
constexpr uint8_t TBSTYLE_SEP = 0x1;
constexpr uint8_t TBSTYLE_CHECK = 0x2;
constexpr uint8_t TBSTYLE_GROUP = 0x4;
constexpr uint8_t TBSTYLE_CHECKGROUP = TBSTYLE_CHECK | TBSTYLE_GROUP;

struct ToolbarButton {
    int image = 0; // index in the image list; a separator's width
    int command = 0;
    uint8_t state = TBSTATE_ENABLED;
    uint8_t style = TBSTYLE_BUTTON;
    uintptr_t data = 0;
    intptr_t text = 0; // 0, or a const char*
};

constexpr uint32_t TB_ENABLEBUTTON = 0x0401; // wParam command, lParam on/off
constexpr uint32_t TB_CHECKBUTTON = 0x0402;
constexpr uint32_t TB_PRESSBUTTON = 0x0403;
constexpr uint32_t TB_HIDEBUTTON = 0x0404;
constexpr uint32_t TB_ISBUTTONENABLED = 0x0409;
constexpr uint32_t TB_ISBUTTONCHECKED = 0x040A;
constexpr uint32_t TB_ISBUTTONPRESSED = 0x040B;
constexpr uint32_t TB_ISBUTTONHIDDEN = 0x040C;
constexpr uint32_t TB_SETSTATE = 0x0411;     // wParam command, lParam TBSTATE_*
constexpr uint32_t TB_GETSTATE = 0x0412;     // -1 for an unknown command
constexpr uint32_t TB_ADDBUTTONS = 0x0414;   // wParam count, lParam const ToolbarButton*
constexpr uint32_t TB_INSERTBUTTON = 0x0415; // wParam index, lParam const ToolbarButton*
constexpr uint32_t TB_DELETEBUTTON = 0x0416; // wParam index
constexpr uint32_t TB_GETBUTTON = 0x0417;    // wParam index, lParam ToolbarButton*
constexpr uint32_t TB_BUTTONCOUNT = 0x0418;
constexpr uint32_t TB_COMMANDTOINDEX = 0x0419;
constexpr uint32_t TB_GETITEMRECT = 0x041D;      // wParam index, lParam Rect*
constexpr uint32_t TB_BUTTONSTRUCTSIZE = 0x041E; // wParam sizeof(ToolbarButton)
constexpr uint32_t TB_SETBUTTONSIZE = 0x041F;    // lParam width | height << 16
constexpr uint32_t TB_SETBITMAPSIZE = 0x0420;
constexpr uint32_t TB_AUTOSIZE = 0x0421;
constexpr uint32_t TB_SETIMAGELIST = 0x0430; // lParam ImageListHandle; the previous
constexpr uint32_t TB_GETIMAGELIST = 0x0431;
