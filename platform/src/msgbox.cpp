/*
 * Shows modal message boxes with Qt and returns the button pressed as an ID code. ShowMessageBox
 * has windows disabled, lists its box in g_OpenBoxes and runs a nested message loop until the box
 * finishes, then undoes those steps. While that loop runs, AnswerMessageBox and ReadMessageBoxText
 * can press a button of the innermost box or read its text, so nested boxes are answered from the
 * inside out. Beeps are counted as well as sounded.
 */
#include "window_internal.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWindow>
#include <algorithm>

namespace {

std::vector<QMessageBox*> g_OpenBoxes; // innermost last
int g_BeepCount = 0;

QMessageBox::Icon IconOf(uint32_t flags) {
    // The icon is one value in bits 4 to 7, not separate flags, so the four bits are compared as a
    // whole.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(uint32_t flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton ButtonFor(int answer) {
    switch (answer) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

// A box closed without a button (window manager) answers like its way out.
int AnswerOf(const QMessageBox& box, uint32_t flags) {
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        break;
    }
    uint32_t buttons = flags & 0x0F;
    if (buttons == MB_OK) return IDOK;
    return buttons == MB_YESNO ? IDNO : IDCANCEL;
}

void PlaceOverOwner(QMessageBox& box, WindowHandle owner) {
    WindowHandle top = TopLevelOf(owner);
    if (!top || !top->frame) return;
    // Asking for winId makes Qt create the native window; until then windowHandle returns null.
    box.winId();
    box.windowHandle()->setTransientParent(top->frame->windowHandle());
}

} // namespace

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags) {
    // Before PlatformInit (or after PlatformShutdown) there is nothing to show a box with.
    if (!QApplication::instance()) return 0;
    // An owner that is no longer a window counts as none, and the box still opens.
    if (!IsWindow(owner)) owner = nullptr;
    QMessageBox box(IconOf(flags), caption ? QStringFromWindowText(caption) : QString("Error"),
                    QStringFromWindowText(text ? text : ""), ButtonsOf(flags));
    PlaceOverOwner(box, owner);
    // The focus is noted before windows are disabled and given back after they are enabled again.
    WindowHandle focus = GetFocus();
    bool allTopLevels = !owner && (flags & MB_TASKMODAL);
    std::vector<WindowHandle> disabled = DisableForModal(owner, allTopLevels);
    bool done = false;
    QObject::connect(&box, &QMessageBox::finished, [&done] { done = true; });
    g_OpenBoxes.push_back(&box);
    box.show();
    RunNestedLoop(&done, nullptr, nullptr);
    // Removed by address, so the box need not be the last in the list.
    g_OpenBoxes.erase(std::find(g_OpenBoxes.begin(), g_OpenBoxes.end(), &box));
    box.hide();
    EnableAfterModal(disabled);
    RestoreFocus(focus);
    return AnswerOf(box, flags);
}

bool AnswerMessageBox(int answer) {
    if (g_OpenBoxes.empty()) return false;
    // Null for an answer the box does not offer, such as IDYES on a box with only OK.
    QAbstractButton* button = g_OpenBoxes.back()->button(ButtonFor(answer));
    if (!button) return false;
    button->click();
    return true;
}

bool ReadMessageBoxText(char* out, int size) {
    if (g_OpenBoxes.empty() || size <= 0) return false;
    std::string text = WindowTextFromQString(g_OpenBoxes.back()->text());
    // One byte is kept for the terminator: with size 5, Hello becomes Hell.
    size_t n = std::min(text.size(), size_t(size - 1));
    text.copy(out, n);
    out[n] = '\0';
    return true;
}

void Beep() {
    ++g_BeepCount;
    // Before the layer runs there is no toolkit to sound it; the count still tells.
    if (QApplication::instance()) QApplication::beep();
}

int BeepCount() {
    return g_BeepCount;
}
