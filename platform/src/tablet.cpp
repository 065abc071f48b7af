/*
 * Keeps the newest pen state beside the ordinary mouse input. An application-wide event filter
 * records pressure, pointer kind, buttons and time from tablet events and lets them pass. A reader
 * then takes the sample, at most once for each recording; a newer event overwrites one not yet
 * taken, so this is no queue. Injected events are sent through the same filter and so end in the
 * same sample. The state is plain globals without a lock, so recording and taking belong on one
 * thread.
 */
#include "platform/tablet.h"

#include "platform/input.h"
#include "window_internal.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

namespace {

TabletSample g_NewestSample;
bool g_SampleWaiting = false;
// Set by any tablet event or by a pen coming near, and not cleared again, so IsTabletPresent can
// answer without going through the devices.
bool g_TabletSeen = false;

// Tip, first and second barrel button arrive as left, right and middle; InjectTablet makes the
// reverse mapping.
uint32_t SampleButtons(Qt::MouseButtons buttons) {
    uint32_t bits = 0;
    if (buttons & Qt::LeftButton) bits |= kTabletTip;
    if (buttons & Qt::RightButton) bits |= kTabletBarrel1;
    if (buttons & Qt::MiddleButton) bits |= kTabletBarrel2;
    return bits;
}

TabletPointer SamplePointer(QPointingDevice::PointerType type) {
    if (type == QPointingDevice::PointerType::Pen) return TabletPointer::Pen;
    if (type == QPointingDevice::PointerType::Eraser) return TabletPointer::Eraser;
    return TabletPointer::Other;
}

void NoteTabletEvent(const QTabletEvent* event) {
    g_NewestSample.pressure = event->pressure();
    g_NewestSample.pointer = SamplePointer(event->pointerType());
    g_NewestSample.buttons = SampleButtons(event->buttons());
    g_NewestSample.milliseconds = event->timestamp();
    g_SampleWaiting = true;
    g_TabletSeen = true;
}

// Watches without consuming: the widget ignores the event, so the toolkit goes on to
// deliver the pen as a mouse.
class TabletWatcher : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        QEvent::Type t = event->type();
        if (t == QEvent::TabletPress || t == QEvent::TabletMove || t == QEvent::TabletRelease)
            NoteTabletEvent(static_cast<QTabletEvent*>(event));
        else if (t == QEvent::TabletEnterProximity)
            g_TabletSeen = true;
        // Returning true would stop the event here, and the widget would not get it.
        return false;
    }
};

// The application owns the watcher and deletes it with itself; QPointer then turns null, so a
// later application object can get a new one.
QPointer<TabletWatcher> g_Watcher;

bool IsTabletDevice(const QInputDevice* device) {
    auto type = device->type();
    return type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
           type == QInputDevice::DeviceType::Puck;
}

} // namespace

// surface_widget.cpp: every surface widget makes sure that the watcher runs.
void WatchTabletEvents() {
    if (g_Watcher || !QCoreApplication::instance()) return;
    g_Watcher = new TabletWatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_Watcher);
}

bool IsTabletPresent() {
    if (g_TabletSeen) return true;
    for (const QInputDevice* device : QInputDevice::devices())
        if (IsTabletDevice(device)) return true;
    return false;
}

// False means nothing new since the last call, and `out` is left untouched.
bool TakeTabletSample(TabletSample* out) {
    if (!g_SampleWaiting) return false;
    g_SampleWaiting = false;
    *out = g_NewestSample;
    return true;
}

bool InjectTablet(WindowHandle window, Point client, double pressure, TabletPointer pointer,
                  uint32_t buttons) {
    if (!IsLiveWindow(window) || !window->client) return false;
    // The filter has to be in place before the event is sent, or no sample would be recorded.
    WatchTabletEvents();
    auto type = pointer == TabletPointer::Pen      ? QPointingDevice::PointerType::Pen
                : pointer == TabletPointer::Eraser ? QPointingDevice::PointerType::Eraser
                                                   : QPointingDevice::PointerType::Cursor;
    // The device can live on the stack because sendEvent delivers the event before it returns.
    QPointingDevice device("injected tablet", 1, QInputDevice::DeviceType::Stylus, type,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                           1, 3);
    Qt::MouseButtons held;
    if (buttons & kTabletTip) held |= Qt::LeftButton;
    if (buttons & kTabletBarrel1) held |= Qt::RightButton;
    if (buttons & kTabletBarrel2) held |= Qt::MiddleButton;
    Point screen = client;
    ClientToScreen(window, &screen);
    // Sent as a move with no changed button; the buttons held are what the sample reports.
    QTabletEvent event(QEvent::TabletMove, &device, QPointF(client.x, client.y),
                       QPointF(screen.x, screen.y), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::NoButton, held);
    QCoreApplication::sendEvent(window->client, &event);
    return true;
}
