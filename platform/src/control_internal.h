// Internal to the controls: what every standard control shares. Each control's widget
// derives from its Qt widget and from ControlBase; the class procedure finds the widget
// through WindowRecord::client.
#pragma once

#include "platform/controls.h"
#include "window_internal.h"

#include <QColor>
#include <QImage>
#include <QWidget>

struct ControlBase {
    explicit ControlBase(WindowRecord* w) : record(w) {}
    virtual ~ControlBase() = default;
    WindowRecord* record;
    FontHandle font = nullptr;
    uint32_t colourMessage = 0; // the WM_CTLCOLOR* asked before painting; 0: none
    bool takesFocusOnClick = true;
    bool usesWheel = false;
    uint32_t dialogCode = 0; // the WM_GETDLGCODE answer: what it wants of dialog keys
    bool hasColours = false; // the palette carries colours the parent chose
    // Fills no background with them: a group box lies over the controls it frames.
    bool seeThrough = false;
    // The widget that gets keys and the wheel when it is not the control's outer one.
    virtual QWidget* InputWidget() { return nullptr; }
};

// Prepares a control's widget: focus moves only through the layer, and its input and
// paint events pass the controls' filter (installed on the children too).
void PrepareControlWidget(QWidget* widget);
// Call after children are created (line edits, viewports, inner buttons).
void AdoptChildWidgets(QWidget* widget);

template <class W> W* WidgetOf(WindowHandle window) {
    if (!IsLiveWindow(window) || !window->client) return nullptr;
    return dynamic_cast<W*>(window->client);
}
ControlBase* ControlOf(WindowHandle window);

// Notifications, from Qt signal handlers or from procedures; 0 when the control or its
// parent is gone.
LRESULT SendToParent(WindowHandle control, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT NotifyParent(WindowHandle control, int code);                             // WM_COMMAND
LRESULT NotifyParentHeader(WindowHandle control, NotifyHeader* header, int code); // WM_NOTIFY
// Runs a procedure call from inside a Qt event handler.
struct QtHandlerScope {
    QtHandlerScope() { ++g_QtHandlerDepth; }
    ~QtHandlerScope() { --g_QtHandlerDepth; }
};

// What every control procedure does with the messages it does not answer itself: fonts,
// keys and the wheel given to the widget, then DefWindowProc.
LRESULT CommonControlProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Texts: Windows-1252 in messages.
QString TextParam(LPARAM lParam);
// Copies into a buffer of `size` bytes (size < 0: large enough); answers the length copied.
int CopyTextOut(const std::string& text, char* buffer, int size);
void KeepWindowText(WindowHandle window, const QString& text);

// Owner drawing: the item's picture as the parent draws it through WM_DRAWITEM on a
// context over an image of `size`, prefilled with `background`.
QImage RenderOwnerDrawn(WindowHandle control, DrawItemInfo info, QSize size, QColor background);
void SendMeasureItem(WindowHandle control, uint32_t type, int itemId, int* height);

// Colours a brush and a context's text colour stand for.
bool BrushColour(BrushHandle brush, QColor* colour);
QColor QColorFromColour(Colour colour);
// A QPixmap-ready image of a bitmap handle; null for a bad handle.
QImage ImageOfBitmap(BitmapHandle bitmap);

// Standard control classes (one file each).
extern const ControlKind kButtonKind;
extern const ControlKind kStaticKind;
extern const ControlKind kEditKind;
extern const ControlKind kListBoxKind;
extern const ControlKind kComboBoxKind;
extern const ControlKind kScrollBarKind;
extern const ControlKind kTrackbarKind;
extern const ControlKind kUpDownKind;
extern const ControlKind kTabKind;
extern const ControlKind kToolbarKind;
LRESULT ButtonProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT TabProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ToolbarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Image lists for toolbars and tabs (imagelist.cpp).
struct ImageListRecord;
QImage ImageListPicture(const ImageListRecord* list, int index); // ARGB32; null if bad
