// Internal to the layer: window records, classes, and the links between the window,
// queue, input, timer and paint code. Controls build on WindowRecord too.
#pragma once

#include "platform/loop.h"
#include "platform/types.h"
#include "platform/window.h"
#include "surface.h"

#include <QRegion>
#include <QString>
#include <string>
#include <vector>

class QWidget;
class SurfaceWidget;

// A standard control class: builds the Qt widget that backs a window of the class.
struct ControlKind {
    QWidget* (*createWidget)(WindowRecord* window, QWidget* parent);
};

struct WindowClassRecord {
    std::string name;
    WindowClass info; // info.name points into `name`
};

struct WindowRecord {
    bool alive = true;
    bool destroying = false;
    WindowClassRecord* cls = nullptr;
    WindowProc proc = nullptr;
    WindowHandle parent = nullptr; // child windows
    WindowHandle owner = nullptr;  // top-level windows
    // Top of the stacking first; creation appends, so creation order is top to bottom.
    std::vector<WindowHandle> children;
    int id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string text;
    Rect rect; // whole window: parent client coordinates, screen for top-level windows
    intptr_t userData = 0;

    QWidget* frame = nullptr;               // outermost widget (the client for child windows)
    SurfaceWidget* caption = nullptr;       // top-level windows: the caption strip
    QWidget* client = nullptr;              // a surface widget, or a control's widget
    SurfaceWidget* surfaceWidget = nullptr; // the client when custom-drawn
    Surface surface;                        // client area
    Surface captionSurface;

    QRegion invalid;   // client coordinates
    QRegion screenDue; // surface pixels drawn since the toolkit last ran, for the screen
    bool eraseNeeded = false;
    bool captionInvalid = false;
    bool paintedHidden = false; // PaintBeforeShowing: the next show keeps the surface
    QRegion paintRegion;        // during BeginPaint..EndPaint, for the default erase
    bool active = false;        // top-level windows
    DcHandle ownDc = nullptr;
    std::vector<DcHandle> openDcs;
};

constexpr int kCaptionStripHeight = 20;

// window.cpp
bool IsLiveWindow(WindowHandle window);
bool IsTopLevel(const WindowRecord* window);
WindowHandle TopLevelOf(WindowHandle window);
int CaptionHeightOf(const WindowRecord* window);
Size ClientSizeOf(const WindowRecord* window);
Point ClientOriginOnScreen(const WindowRecord* window);
const std::vector<WindowHandle>& TopLevelWindows();
void DestroyAllWindows();
WindowClassRecord* FindClassRecord(const char* name);
void FreeClassRecords();
// The deepest visible, enabled window at a screen point, searching the top-level
// `first` before the others; *inCaption tells a point in a caption strip.
WindowHandle HitTestScreen(Point screen, WindowHandle first, bool* inCaption);

// queue.cpp
void QueueInputMessage(const Message& message, uint32_t character);
void DropQueuedMessagesFor(WindowHandle window);
void ClearQueue();
// Wakes the toolkit's wait for events, once until the toolkit next processes them.
void WakeMessageWait();
// A top-level window shown, hidden or placed, or a control given a message, may answer through
// the toolkit's own events (exposure, geometry, timers): the next fetch polls for them at once.
void ExpectToolkitEvents();
// Whether a message is queued or a window waits to be painted.
bool HasMessageOrPaintWaiting();
enum class FetchResult { Message, Quit, Stopped };
// GetMessage over the whole queue, whose wait also ends once `stop` answers true. A modal
// loop's end can come from inside the toolkit's event processing (a control's notification
// ending a dialog, a message box's button), which queues nothing, so `stop` is asked after
// every round of it. A loop that has ended takes no further message.
FetchResult FetchMessageUnless(Message* out, bool (*stop)(void*), void* context);

// timer.cpp
struct MessageFilter {
    WindowHandle window = nullptr;
    uint32_t first = 0;
    uint32_t last = 0;
};
bool PassesFilter(const MessageFilter& filter, WindowHandle window, uint32_t message);
bool TakeDueTimer(const MessageFilter& filter, bool remove, Message* out);
int MillisecondsToNextTimer(); // -1 when there is no timer
void KillWindowTimers(WindowHandle window);
void KillAllTimers();

// paint.cpp
void CreateSurfaces(WindowRecord* window);
void ResizeSurfaces(WindowRecord* window, Size oldClient, int oldWidth);
void FreeSurfaces(WindowRecord* window);
bool FindWindowToPaint(const MessageFilter& filter, Message* out);
// Before the toolkit runs: every surface's drawn areas go to the screen.
void PutDueSurfacesOnScreen();
void EraseBackground(WindowRecord* window);
// Within `limit` (window coordinates) when given.
void PaintDefaultCaption(WindowRecord* window, const QRegion* limit);

// input.cpp
void ForgetWindowInput(WindowHandle window);
void NoteActivation(WindowRecord* window, bool active);
void SendSetCursorFor(const Message& message);
bool IsMouseMessage(uint32_t message);

// cursor.cpp
void FreeCursors();

// accel.cpp
void FreeAcceleratorTables();

// loop.cpp: windows disabled for a modal loop, enabled again afterwards.
std::vector<WindowHandle> DisableForModal(WindowHandle owner, bool allTopLevels);
std::vector<WindowHandle> DisableAllTopLevelsBut(WindowHandle kept);
void EnableAfterModal(const std::vector<WindowHandle>& disabled);
// Dispatches until *done, or until `watched` (when given) is destroyed, since *done may lie
// in its state; false when WM_QUIT ended it (posted again).
bool RunNestedLoop(const bool* done, ModalFilter filter, void* context,
                   WindowHandle watched = nullptr);
// The loop of a modal dialog: every other top-level window of the program is disabled while
// it runs; the focus goes back afterwards. Ends as RunNestedLoop does with the dialog watched.
bool RunModalDialogLoop(WindowHandle dialog, const bool* done, ModalFilter filter, void* context);
void RestoreFocus(WindowHandle focus);

// window_text.cpp: the design's texts are Windows-1252, file names UTF-8 (see DecodeText).
QString QStringFromWindowText(const char* text);
std::string WindowTextFromQString(const QString& text);
int WindowCharFromUnicode(char32_t c); // -1 when Windows-1252 has no such character
// A text for a control that underlines its prefixed letter: an '&' before a space or at the
// end marks no letter ("Cross & Arrow"), so it is doubled to show as written.
QString KeepSpacedAmpersands(const QString& text);

// Counts Qt event handlers that call procedures (controls' notifications); widgets are
// deleted later while one runs.
extern int g_QtHandlerDepth;
void DisposeWidget(QWidget* widget);
