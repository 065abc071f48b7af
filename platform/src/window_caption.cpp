/*
 * Lays out, paints and hit-tests the caption buttons of top-level windows, and turns clicks on
 * them into system commands. Layout, painting and hit testing share one button count and one
 * rectangle function, so they agree on where a button is. A press is remembered in two globals; a
 * release on the same button sends WM_SYSCOMMAND, whose default action is RunSystemCommand.
 */
#include "window_caption.h"

#include "draw_internal.h"
#include "window_internal.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/messages.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr QRgb kButtonFace = 0xFFC0C0C0;
constexpr QRgb kButtonLight = 0xFFFFFFFF;
constexpr QRgb kButtonShadow = 0xFF808080;
constexpr QRgb kButtonDarkShadow = 0xFF404040;
constexpr QRgb kGlyph = 0xFF000000;
constexpr uint32_t kLastNonClientMouse = 0x00A9;

// From the right end of the caption.
constexpr int kButtonOrder[] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};

// At most one press is pending. The pointer is only compared, not followed, so it does no harm if
// the window is destroyed before the release.
WindowRecord* g_PressedWindow = nullptr;
int g_PressedButton = HTNOWHERE;

// Gives 0, 1 or 3. Either box style brings the whole group of three, while a tool window has just
// the close button whatever its boxes.
int ButtonCount(const WindowRecord* w) {
    if (CaptionHeightOf(w) == 0 || !(w->style & WS_SYSMENU)) return 0;
    if (w->exStyle & WS_EX_TOOLWINDOW) return 1;
    return (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 3 : 1;
}

// Index 0 is the rightmost. In a window 300 wide with buttons 18 wide, index 0 starts at 282 and
// index 2 at 246, which is also what CaptionButtonsLeft returns for three buttons.
QRect ButtonRectAt(const WindowRecord* w, int index) {
    int cx = GetSystemMetric(SM_CXSIZE), cy = GetSystemMetric(SM_CYSIZE);
    int width = w->rect.right - w->rect.left;
    return QRect(width - (index + 1) * cx, 0, cx, cy);
}

QRect ButtonRect(const WindowRecord* w, int hitCode) {
    for (int i = 0; i < ButtonCount(w); ++i)
        if (kButtonOrder[i] == hitCode) return ButtonRectAt(w, i);
    return QRect();
}

// Minimise and maximise come as a pair: the one whose style bit is absent shows greyed.
bool ButtonEnabled(const WindowRecord* w, int hitCode) {
    if (ButtonRect(w, hitCode).isEmpty()) return false;
    if (hitCode == HTMAXBUTTON) return w->style & WS_MAXIMIZEBOX;
    if (hitCode == HTMINBUTTON) return w->style & WS_MINIMIZEBOX;
    return true;
}

// The default stands for HTMINBUTTON: ReleaseCaptionButton calls this after ButtonEnabled, which
// is false for codes outside the three.
uint32_t CommandOf(int hitCode) {
    switch (hitCode) {
    case HTCLOSE:
        return SC_CLOSE;
    case HTMAXBUTTON:
        return SC_MAXIMIZE;
    default:
        return SC_MINIMIZE;
    }
}

void PaintBevel(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor::fromRgb(kButtonFace));
    p.setPen(QColor::fromRgb(kButtonLight));
    // The light lines stop one pixel short, which leaves the top right and bottom left corners to
    // the dark edge.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(QColor::fromRgb(kButtonDarkShadow));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.setPen(QColor::fromRgb(kButtonShadow));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
}

// Lines two pixels thick, so that the glyphs read at this small size.
void PaintGlyph(QPainter& p, int hitCode, const QRect& box, QRgb colour) {
    p.setPen(QColor::fromRgb(colour));
    switch (hitCode) {
    case HTCLOSE:
        // The second pass lies one pixel to the right; starting from right() - 1 keeps it inside
        // the box.
        for (int dx = 0; dx < 2; ++dx) {
            p.drawLine(box.left() + dx, box.top(), box.right() - 1 + dx, box.bottom());
            p.drawLine(box.right() - 1 + dx, box.top(), box.left() + dx, box.bottom());
        }
        break;
    case HTMAXBUTTON:
        // With a one-pixel pen drawRect covers one pixel more than its rectangle each way, hence
        // the smaller box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawLine(box.left(), box.top() + 1, box.right(), box.top() + 1);
        break;
    case HTMINBUTTON:
        p.fillRect(QRect(box.left() + 1, box.bottom() - 1, box.width() - 2, 2),
                   QColor::fromRgb(colour));
        break;
    }
}

} // namespace

int CaptionButtonsLeft(const WindowRecord* window) {
    int width = window->rect.right - window->rect.left;
    return width - ButtonCount(window) * GetSystemMetric(SM_CXSIZE);
}

void PaintCaptionButtons(QPainter& painter, const WindowRecord* window) {
    for (int i = 0; i < ButtonCount(window); ++i) {
        int hitCode = kButtonOrder[i];
        QRect r = ButtonRectAt(window, i);
        PaintBevel(painter, r);
        QRect glyph(r.left() + 4, r.top() + 4, 9, 8);
        if (ButtonEnabled(window, hitCode)) {
            PaintGlyph(painter, hitCode, glyph, kGlyph);
            continue;
        }
        // The light copy goes down first, one pixel right and down, so that the grey glyph over it
        // looks engraved.
        PaintGlyph(painter, hitCode, glyph.translated(1, 1), kButtonLight);
        PaintGlyph(painter, hitCode, glyph, kButtonShadow);
    }
}

int SizingBorderCode(const WindowRecord* window, QPoint at, int width, int height) {
    // The window is frameless, so its sizing border is the outermost pixels of its own surface.
    constexpr int kBorder = 3;
    // A maximised or minimised window keeps its size, as on the desktop.
    uint32_t style = window->style;
    if (window->parent || !(style & WS_THICKFRAME) || (style & (WS_MAXIMIZE | WS_MINIMIZE)))
        return HTNOWHERE;
    // In a window 200 wide, x from 0 to 2 is left and from 197 is right, so corners are 3 by 3
    // pixels. Where a tiny window makes the edges overlap, top wins over bottom and left over
    // right.
    bool left = at.x() < kBorder, right = at.x() >= width - kBorder;
    bool top = at.y() < kBorder, bottom = at.y() >= height - kBorder;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : right ? HTRIGHT : HTNOWHERE;
}

LRESULT HitTestWindow(WindowRecord* window, Point screen) {
    Rect r;
    GetWindowRect(window, &r);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
        return HTNOWHERE;
    QPoint at(screen.x - r.left, screen.y - r.top);
    int border = SizingBorderCode(window, at, r.right - r.left, r.bottom - r.top);
    // The border comes before the buttons: in a sizable window the top three rows of the close
    // button resize it instead of closing it.
    if (border != HTNOWHERE) return border;
    if (at.y() >= CaptionHeightOf(window)) return HTCLIENT;
    for (int i = 0; i < ButtonCount(window); ++i)
        if (ButtonRectAt(window, i).contains(at)) return kButtonOrder[i];
    return HTCAPTION;
}

Qt::Edges SizingEdges(int hitCode) {
    switch (hitCode) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    }
    return {};
}

void PressCaptionButton(WindowRecord* window, int hitCode) {
    bool button = hitCode == HTCLOSE || hitCode == HTMAXBUTTON || hitCode == HTMINBUTTON;
    g_PressedWindow = button ? window : nullptr;
    g_PressedButton = button ? hitCode : HTNOWHERE;
}

// As with a push button, the command comes on the release over the button pressed.
void ReleaseCaptionButton(WindowRecord* window, int hitCode, LPARAM screenPoint) {
    // The press is forgotten on every release, so letting go elsewhere cancels it. It is cleared
    // before the message, since the command may destroy the window.
    bool pressed = g_PressedWindow == window && g_PressedButton == hitCode;
    g_PressedWindow = nullptr;
    g_PressedButton = HTNOWHERE;
    if (!pressed || !ButtonEnabled(window, hitCode)) return;
    SendMessage(window, WM_SYSCOMMAND, CommandOf(hitCode), screenPoint);
}

void RunSystemCommand(WindowRecord* window, WPARAM command) {
    // The low four bits are masked off, so SC_CLOSE + 2 still closes. Closing goes through
    // WM_CLOSE, which leaves the decision to the procedure.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(window, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    }
}

// Asked when the message is taken rather than when the toolkit reports the mouse, since
// no procedure runs inside the toolkit's event handlers.
void AskHitCode(Message* message) {
    if (message->message < WM_NCMOUSEMOVE || message->message > kLastNonClientMouse) return;
    message->wParam = WPARAM(SendMessage(message->window, WM_NCHITTEST, 0, message->lParam));
}

const QRegion* NonClientPaintRegion(WPARAM wParam) {
    // 0 and 1 both stand for the whole area. For other values the pointer returned belongs to the
    // region object and is good for as long as that exists.
    if (wParam <= 1) return nullptr;
    auto* region = static_cast<RegionObject*>(
        LiveObject(reinterpret_cast<GdiHandle>(wParam), GdiKind::Region));
    return region ? &region->region : nullptr;
}

bool IsWindowMinimized(WindowHandle window) {
    // Asks the widget and not the style bits, which change only through this layer's own calls.
    return IsLiveWindow(window) && IsTopLevel(window) && window->frame->isMinimized();
}
