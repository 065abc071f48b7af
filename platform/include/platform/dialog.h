// Dialogs built from templates (dialog_template.h): modal and modeless, their controls by
// identifier, and the dialog keyboard (Tab, Shift+Tab, Enter, Esc).
//
// A dialog procedure answers nonzero when it dealt with a message. For messages whose
// answer means something (WM_NOTIFY, for instance) it puts the answer in place with
// SetDialogMessageResult; WM_INITDIALOG and the WM_CTLCOLOR* messages answer directly.
// Messages it leaves (answer 0) get the default handling: WM_CLOSE becomes the command
// IDCANCEL, everything else goes to DefWindowProc.
#pragma once

#include "platform/msgbox.h" // IDOK, IDCANCEL
#include "platform/types.h"

struct DialogTemplate;

using DialogProc = intptr_t (*)(WindowHandle dialog, uint32_t message, WPARAM, LPARAM);

// The class of every dialog window.
constexpr const char* kDialogClassName = "#32770";

// Answers of WM_GETDLGCODE: what a control wants from the dialog keyboard.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004; // Enter and Esc too
constexpr uint32_t DLGC_HASSETSEL = 0x0008;   // an edit: all of it is selected on Tab
constexpr uint32_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr uint32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr uint32_t DLGC_RADIOBUTTON = 0x0040;
constexpr uint32_t DLGC_WANTCHARS = 0x0080;
constexpr uint32_t DLGC_STATIC = 0x0100;
constexpr uint32_t DLGC_BUTTON = 0x2000;

// ---- Building -------------------------------------------------------------------------
// The dialog is a top-level window owned by `owner` (a child of it when the template has
// the CHILD style); every control of the template is created under its identifier with
// the template font, which WM_SETFONT gives each control. Then the procedure gets
// WM_INITDIALOG (wParam: the first tab stop, lParam: `param`); a nonzero answer puts the
// focus on that tab stop. Modeless dialogs show when the template says VISIBLE.
// Null when the template is missing or broken, a control cannot be created (its class is
// unknown), or the procedure is null.
WindowHandle CreateModelessDialog(ModuleHandle module, int templateId, WindowHandle owner,
                                  DialogProc proc, LPARAM param);
WindowHandle CreateModelessDialogByName(ModuleHandle module, const char* templateName,
                                        WindowHandle owner, DialogProc proc, LPARAM param);
WindowHandle CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, WindowHandle owner,
                                      DialogProc proc, LPARAM param);

// Modal: the owner's top-level window is disabled while a nested loop runs (timers and
// paints go on); answers the result given to EndDialog, -1 when the dialog cannot be
// built. A quit request ends the dialog with IDCANCEL and is passed on to the outer loop.
intptr_t RunModalDialog(ModuleHandle module, int templateId, WindowHandle owner, DialogProc proc,
                        LPARAM param);
intptr_t RunModalDialogByName(ModuleHandle module, const char* templateName, WindowHandle owner,
                              DialogProc proc, LPARAM param);
intptr_t RunModalDialogFromTemplate(const DialogTemplate& dialogTemplate, WindowHandle owner,
                                    DialogProc proc, LPARAM param);

// Hides the dialog; a modal one then ends with `result` once its procedure returns.
// A modeless dialog stays until DestroyWindow. False for a window that is not a dialog.
bool EndDialog(WindowHandle dialog, intptr_t result);
bool IsDialog(WindowHandle window);

// The answer the window procedure gives for the message being handled (see above).
bool SetDialogMessageResult(WindowHandle dialog, LRESULT result);

// ---- Dialog units ---------------------------------------------------------------------
// Horizontal units are a quarter of the average character width of the dialog's font,
// vertical ones an eighth of its height.
bool MapDialogRect(WindowHandle dialog, Rect* rect);
Size GetDialogBaseUnits(WindowHandle dialog); // {0, 0} for a window that is not a dialog

// ---- Controls by identifier -----------------------------------------------------------
// A missing identifier gives null, false or 0; messages to it answer 0. Identifiers are
// looked up among the dialog's children and the controls of its child dialogs.
WindowHandle GetDialogItem(WindowHandle dialog, int id);
LRESULT SendDialogItemMessage(WindowHandle dialog, int id, uint32_t message, WPARAM wParam,
                              LPARAM lParam);
bool SetDialogItemText(WindowHandle dialog, int id, const char* text);
int GetDialogItemText(WindowHandle dialog, int id, char* buffer, int size);
bool SetDialogItemInt(WindowHandle dialog, int id, int value, bool isSigned);
// Leading and trailing blanks are allowed; *ok (may be null) tells whether the whole text
// was a number that fits.
int GetDialogItemInt(WindowHandle dialog, int id, bool* ok, bool isSigned);
bool ShowDialogItem(WindowHandle dialog, int id, bool show);
bool EnableDialogItem(WindowHandle dialog, int id, bool enable);

// The identifier Enter presses: the template's default push button, else IDOK.
int GetDialogDefaultId(WindowHandle dialog);
bool SetDialogDefaultId(WindowHandle dialog, int id);

// ---- Keyboard -------------------------------------------------------------------------
// The next (or previous) visible, enabled WS_TABSTOP control after `from`, in creation
// order, wrapping around; the first one for a null `from`. Null when there is none.
WindowHandle GetNextTabStop(WindowHandle dialog, WindowHandle from, bool previous);

// Handles a message of the message loop that belongs to `window` or one of its
// descendants: Tab and Shift+Tab move the focus through the tab stops, Enter sends
// WM_COMMAND with the default identifier (or the focused push button's), Esc WM_COMMAND
// IDCANCEL, unless the focused control asks for the key through WM_GETDLGCODE; any other
// message of the window is translated and dispatched. Answers whether it took the
// message, which the loop then neither translates nor dispatches. Works the same for
// dialogs and for plain windows that the application runs as modeless dialogs.
bool IsDialogMessage(WindowHandle window, Message* message);
