// Standard controls: buttons, static text and pictures, edits, list boxes, combo boxes and
// scroll bars. Each is a window of a registered class whose procedure answers the control
// messages below; other messages go on to DefWindowProc. Controls report to their parent
// at once: WM_COMMAND (wParam: id, notification code; lParam: the control), WM_HSCROLL /
// WM_VSCROLL, WM_NOTIFY (lParam: a NotifyHeader first), WM_CTLCOLOR* when they paint
// (wParam: a context whose text and background colours the parent may set; the answer: a
// brush for the background, 0 for the system colours) and WM_DRAWITEM / WM_MEASUREITEM
// when owner-drawn.
//
// Keys for a control and its focus changes arrive as messages through its procedure, so a
// subclass (a class registered from GetWindowClassInfo's copy with its own procedure that
// calls the original one) sees them first; the standard procedure then acts on them.
// Texts are Windows-1252. Bars, tabs, tooltips and the toolbar are in bars.h.
#pragma once

#include "platform/types.h"

// Class names (matched without regard to case).
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kListBoxClass = "LISTBOX";
inline constexpr const char* kComboBoxClass = "COMBOBOX";
inline constexpr const char* kScrollBarClass = "SCROLLBAR";

// Registers every standard class (also those of bars.h). Safe to call again; PlatformInit
// is meant to call it, and a program calls it itself before copying a standard class.
void RegisterStandardControls();

// ---- Owner drawing and notifications ------------------------------------------------------
constexpr uint32_t ODT_LISTBOX = 2;
constexpr uint32_t ODT_COMBOBOX = 3;
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODT_STATIC = 5;
constexpr uint32_t ODT_TAB = 101;
constexpr uint32_t ODA_DRAWENTIRE = 0x1;
constexpr uint32_t ODA_SELECT = 0x2;
constexpr uint32_t ODA_FOCUS = 0x4;
constexpr uint32_t ODS_SELECTED = 0x1;
constexpr uint32_t ODS_GRAYED = 0x2;
constexpr uint32_t ODS_DISABLED = 0x4;
constexpr uint32_t ODS_CHECKED = 0x8;
constexpr uint32_t ODS_FOCUS = 0x10;
constexpr uint32_t ODS_DEFAULT = 0x20;
constexpr uint32_t ODS_COMBOBOXEDIT = 0x1000;

// WM_DRAWITEM (wParam: control id, lParam: this). `dc` draws on the control's picture of
// the item, origin at the control's top-left; it is valid during the message only.
struct DrawItemInfo {
    uint32_t controlType = 0; // ODT_*
    int controlId = 0;
    int itemId = -1; // item index, -1 for an empty list or combo box
    uint32_t itemAction = ODA_DRAWENTIRE;
    uint32_t itemState = 0; // ODS_*
    WindowHandle control = nullptr;
    DcHandle dc = nullptr;
    Rect rect;
    intptr_t itemData = 0;
};

// WM_MEASUREITEM (wParam: control id, lParam: this): the parent sets itemHeight. Sent when
// an owner-drawn list or combo box is created (itemId -1: a combo box's selection field).
struct MeasureItemInfo {
    uint32_t controlType = 0;
    int controlId = 0;
    int itemId = 0;
    int itemWidth = 0;
    int itemHeight = 0;
    intptr_t itemData = 0;
};

// First member of every WM_NOTIFY structure (lParam).
struct NotifyHeader {
    WindowHandle from = nullptr;
    uintptr_t id = 0;
    int code = 0;
};
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;

// ---- Buttons ("BUTTON") ---------------------------------------------------------------
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_3STATE = 0x5;
constexpr uint32_t BS_AUTO3STATE = 0x6;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_OWNERDRAW = 0xB;
constexpr uint32_t BS_TYPEMASK = 0xF;
constexpr uint32_t BS_LEFTTEXT = 0x20;
constexpr uint32_t BS_BITMAP = 0x80;
constexpr uint32_t BS_LEFT = 0x100;
constexpr uint32_t BS_RIGHT = 0x200;
constexpr uint32_t BS_CENTER = 0x300;
constexpr uint32_t BS_PUSHLIKE = 0x1000;
constexpr uint32_t BS_MULTILINE = 0x2000;
constexpr uint32_t BS_NOTIFY = 0x4000; // adds BN_SETFOCUS, BN_KILLFOCUS, BN_DOUBLECLICKED
constexpr uint32_t BS_FLAT = 0x8000;

constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1; // wParam BST_*; no notification
constexpr uint32_t BM_GETSTATE = 0x00F2;
constexpr uint32_t BM_SETSTATE = 0x00F3; // wParam: nonzero shows the button pushed
constexpr uint32_t BM_SETSTYLE = 0x00F4; // wParam: new BS_* bits of the low word
constexpr uint32_t BM_CLICK = 0x00F5;    // as a click: state change, then BN_CLICKED
constexpr uint32_t BM_GETIMAGE = 0x00F6;
constexpr uint32_t BM_SETIMAGE = 0x00F7; // wParam IMAGE_BITMAP, lParam BitmapHandle; previous
constexpr uint32_t IMAGE_BITMAP = 0;
constexpr uint32_t BST_UNCHECKED = 0x0;
constexpr uint32_t BST_CHECKED = 0x1;
constexpr uint32_t BST_INDETERMINATE = 0x2;
constexpr uint32_t BST_PUSHED = 0x4;
constexpr uint32_t BST_FOCUS = 0x8;

constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5; // owner-drawn, radio and BS_NOTIFY buttons
constexpr int BN_SETFOCUS = 6;
constexpr int BN_KILLFOCUS = 7;

// ---- Static text and pictures ("STATIC") ----------------------------------------------
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_BLACKRECT = 0x4;
constexpr uint32_t SS_GRAYRECT = 0x5;
constexpr uint32_t SS_WHITERECT = 0x6;
constexpr uint32_t SS_BLACKFRAME = 0x7;
constexpr uint32_t SS_GRAYFRAME = 0x8;
constexpr uint32_t SS_WHITEFRAME = 0x9;
constexpr uint32_t SS_SIMPLE = 0xB;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0xC;
constexpr uint32_t SS_OWNERDRAW = 0xD;
constexpr uint32_t SS_BITMAP = 0xE;
constexpr uint32_t SS_ETCHEDHORZ = 0x10;
constexpr uint32_t SS_ETCHEDVERT = 0x11;
constexpr uint32_t SS_ETCHEDFRAME = 0x12;
constexpr uint32_t SS_TYPEMASK = 0x1F;
constexpr uint32_t SS_NOPREFIX = 0x80; // '&' is shown, not an underline mark
constexpr uint32_t SS_NOTIFY = 0x100;  // clicks: STN_CLICKED, STN_DBLCLK
constexpr uint32_t SS_CENTERIMAGE = 0x200;
constexpr uint32_t SS_SUNKEN = 0x1000;

constexpr uint32_t STM_GETIMAGE = 0x0173;
constexpr uint32_t STM_SETIMAGE = 0x0172; // wParam IMAGE_BITMAP, lParam BitmapHandle; previous
constexpr int STN_CLICKED = 0;
constexpr int STN_DBLCLK = 1;

// ---- Edits ("EDIT") -------------------------------------------------------------------
constexpr uint32_t ES_LEFT = 0x0;
constexpr uint32_t ES_CENTER = 0x1;
constexpr uint32_t ES_RIGHT = 0x2;
constexpr uint32_t ES_MULTILINE = 0x4;
constexpr uint32_t ES_UPPERCASE = 0x8;
constexpr uint32_t ES_LOWERCASE = 0x10;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOVSCROLL = 0x40;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t ES_NOHIDESEL = 0x100;
constexpr uint32_t ES_READONLY = 0x800;
constexpr uint32_t ES_WANTRETURN = 0x1000;
constexpr uint32_t ES_NUMBER = 0x2000; // typing accepts digits only

constexpr uint32_t EM_GETSEL = 0x00B0; // answers start | end << 16; wParam/lParam: int* or 0
constexpr uint32_t EM_SETSEL = 0x00B1; // start, end; end -1: to the end; start -1: none
constexpr uint32_t EM_GETMODIFY = 0x00B8;
constexpr uint32_t EM_SETMODIFY = 0x00B9;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_LINEINDEX = 0x00BB;
constexpr uint32_t EM_LINELENGTH = 0x00C1;
constexpr uint32_t EM_REPLACESEL = 0x00C2; // lParam: text replacing the selection
constexpr uint32_t EM_GETLINE = 0x00C4;    // wParam line; lParam buffer, first word its size
constexpr uint32_t EM_LIMITTEXT = 0x00C5;  // wParam characters; 0: the largest limit
constexpr uint32_t EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr uint32_t EM_CANUNDO = 0x00C6;
constexpr uint32_t EM_UNDO = 0x00C7;
constexpr uint32_t EM_SETREADONLY = 0x00CF;
constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
constexpr int kEditLargestLimit = 0x7FFFFFFE;

constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;  // after any change of the text, WM_SETTEXT included
constexpr int EN_UPDATE = 0x0400;  // just before EN_CHANGE
constexpr int EN_MAXTEXT = 0x0501; // typing met the limit

// A control's text as a number; false in *ok (which may be null) when it is not one.
int GetControlInt(WindowHandle control, bool* ok, bool isSigned);
bool SetControlInt(WindowHandle control, int value, bool isSigned);

// ---- List boxes ("LISTBOX") -----------------------------------------------------------
constexpr uint32_t LBS_NOTIFY = 0x1; // LBN_SELCHANGE, LBN_DBLCLK
constexpr uint32_t LBS_SORT = 0x2;   // strings kept in order, letter case ignored
constexpr uint32_t LBS_NOREDRAW = 0x4;
constexpr uint32_t LBS_MULTIPLESEL = 0x8;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x10;
constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x20;
constexpr uint32_t LBS_HASSTRINGS = 0x40; // owner-drawn lists without it keep item data only
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x100;
constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x400;
constexpr uint32_t LBS_EXTENDEDSEL = 0x800;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_NOSEL = 0x4000;
constexpr uint32_t LBS_STANDARD = 0x00A00003;

constexpr uint32_t LB_ADDSTRING = 0x0180;    // lParam text; answers the index
constexpr uint32_t LB_INSERTSTRING = 0x0181; // wParam index (-1: the end), never sorted
constexpr uint32_t LB_DELETESTRING = 0x0182; // answers the count left
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETSEL = 0x0185; // multiple selection: wParam on/off, lParam index (-1 all)
constexpr uint32_t LB_SETCURSEL = 0x0186; // single selection; -1 clears
constexpr uint32_t LB_GETSEL = 0x0187;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189; // wParam index, lParam buffer large enough
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_SELECTSTRING = 0x018C; // wParam start (-1), lParam prefix
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
constexpr uint32_t LB_FINDSTRING = 0x018F; // wParam start (-1), lParam prefix; no case
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
constexpr uint32_t LB_GETSELITEMS = 0x0191; // wParam max, lParam int*
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_GETITEMRECT = 0x0198; // lParam Rect*
constexpr uint32_t LB_GETITEMDATA = 0x0199;
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr uint32_t LB_SETCARETINDEX = 0x019E;
constexpr uint32_t LB_GETCARETINDEX = 0x019F;
constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;

constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;

// ---- Combo boxes ("COMBOBOX") ---------------------------------------------------------
constexpr uint32_t CBS_SIMPLE = 0x1;
constexpr uint32_t CBS_DROPDOWN = 0x2;     // editable
constexpr uint32_t CBS_DROPDOWNLIST = 0x3; // choice only
constexpr uint32_t CBS_OWNERDRAWFIXED = 0x10;
constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x20;
constexpr uint32_t CBS_AUTOHSCROLL = 0x40;
constexpr uint32_t CBS_SORT = 0x100;
constexpr uint32_t CBS_HASSTRINGS = 0x200;
constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x400;
constexpr uint32_t CBS_DISABLENOSCROLL = 0x800;

constexpr uint32_t CB_GETEDITSEL = 0x0140;
constexpr uint32_t CB_LIMITTEXT = 0x0141;
constexpr uint32_t CB_SETEDITSEL = 0x0142;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_FINDSTRING = 0x014C;
constexpr uint32_t CB_SELECTSTRING = 0x014D; // first item beginning so, letter case ignored
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
constexpr uint32_t CB_SETITEMHEIGHT = 0x0153; // wParam -1: the selection field
constexpr uint32_t CB_GETITEMHEIGHT = 0x0154;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;

constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_EDITUPDATE = 6;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;

// ---- Scroll bars ("SCROLLBAR") --------------------------------------------------------
// The control does not move by itself: it reports the user's request to the parent
// (WM_HSCROLL / WM_VSCROLL: wParam code | position << 16 for the thumb codes, lParam the
// control), and the parent sets the position. While the thumb is dragged it follows the
// pointer; released, it goes where the parent put it.
constexpr uint32_t SBS_HORZ = 0x0;
constexpr uint32_t SBS_VERT = 0x1;
constexpr int SB_CTL = 2;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

constexpr uint32_t SBM_SETPOS = 0x00E0; // wParam pos, lParam redraw; answers the previous
constexpr uint32_t SBM_GETPOS = 0x00E1;
constexpr uint32_t SBM_SETRANGE = 0x00E2; // wParam min, lParam max
constexpr uint32_t SBM_GETRANGE = 0x00E3; // wParam int* min, lParam int* max
constexpr uint32_t SBM_SETRANGEREDRAW = 0x00E6;
constexpr uint32_t SBM_SETSCROLLINFO = 0x00E9; // wParam redraw, lParam ScrollInfo*
constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;

constexpr uint32_t SIF_RANGE = 0x1;
constexpr uint32_t SIF_PAGE = 0x2;
constexpr uint32_t SIF_POS = 0x4;
constexpr uint32_t SIF_TRACKPOS = 0x10;
constexpr uint32_t SIF_ALL = 0x17;
struct ScrollInfo {
    uint32_t mask = SIF_ALL;
    int min = 0;
    int max = 0;
    int page = 0; // the largest position is max - (page - 1)
    int pos = 0;
    int trackPos = 0; // while the thumb is dragged
};

// Scroll-bar controls (bar SB_CTL); other bars answer 0 / false.
int SetScrollPos(WindowHandle window, int bar, int pos, bool redraw); // the previous
int GetScrollPos(WindowHandle window, int bar);
bool SetScrollRange(WindowHandle window, int bar, int min, int max, bool redraw);
bool GetScrollRange(WindowHandle window, int bar, int* min, int* max);
int SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw);
bool GetScrollInfo(WindowHandle window, int bar, ScrollInfo* info);
