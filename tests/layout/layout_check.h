// What a designer sees of a window's layout: every control inside the window, no control lying
// over a sibling unless the template places them so, and every text within its control in the
// font the control draws it with.
#pragma once

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace layout {

// Room a button's text does not get: the push button's frame (two pixels a side), the box of a
// check or radio with its gap, the group box's indent.
constexpr int kPushButtonFrame = 4;
constexpr int kCheckMark = 20;
constexpr int kGroupIndent = 12;

struct Control {
    WindowHandle window;
    int id;
    std::string className;
    std::string text;
    uint32_t style;
    Rect rect; // in the parent's client
};

inline bool Visit(WindowHandle child, intptr_t context) {
    auto* found = reinterpret_cast<std::pair<WindowHandle, std::vector<WindowHandle>*>*>(context);
    if (GetParent(child) == found->first) found->second->push_back(child);
    return true;
}

inline Control ControlOf(WindowHandle w) {
    Control c{w, GetWindowId(w), "", "", GetWindowStyle(w), {}};
    char text[1024];
    GetWindowClassName(w, text, sizeof text);
    c.className = text;
    GetWindowText(w, text, sizeof text);
    c.text = text;
    Point origin{0, 0};
    ClientToScreen(GetParent(w), &origin);
    GetWindowRect(w, &c.rect);
    c.rect = {c.rect.left - origin.x, c.rect.top - origin.y, c.rect.right - origin.x,
              c.rect.bottom - origin.y};
    return c;
}

inline std::vector<Control> ShownChildren(WindowHandle parent) {
    std::vector<WindowHandle> children;
    std::pair<WindowHandle, std::vector<WindowHandle>*> context{parent, &children};
    EnumChildWindows(parent, Visit, intptr_t(&context));
    std::vector<Control> controls;
    for (WindowHandle w : children) {
        if (!(GetWindowStyle(w) & WS_VISIBLE)) continue;
        Control c = ControlOf(w);
        if (c.rect.right > c.rect.left && c.rect.bottom > c.rect.top) controls.push_back(c);
    }
    return controls;
}

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool IsClass(const Control& c, const char* name) {
    return strcasecmp(c.className.c_str(), name) == 0;
}

// The pairs of ids whose template rectangles overlap: the template places them so.
inline std::set<std::pair<int, int>> PlacedOverlaps(const DialogTemplate* t) {
    std::set<std::pair<int, int>> pairs;
    if (!t) return pairs;
    for (const ControlTemplate& a : t->controls)
        for (const ControlTemplate& b : t->controls) {
            if (&a == &b) continue;
            Rect ra{a.x, a.y, a.x + a.cx, a.y + a.cy}, rb{b.x, b.y, b.x + b.cx, b.y + b.cy};
            // A combo box's template height is its closed box; its list drops over others.
            if (Overlap(ra, rb)) pairs.insert({a.id, b.id});
        }
    return pairs;
}

// The room a control's text has, or -1 when the control shows no text of its own.
inline int TextRoom(const Control& c) {
    int width = c.rect.right - c.rect.left;
    if (IsClass(c, kButtonClass)) {
        uint32_t type = c.style & BS_TYPEMASK;
        if (type == BS_OWNERDRAW || (c.style & BS_BITMAP)) return -1;
        if (type == BS_GROUPBOX) return width - kGroupIndent;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (c.style & BS_PUSHLIKE))
            return width - kPushButtonFrame;
        return width - kCheckMark;
    }
    if (IsClass(c, kStaticClass)) {
        uint32_t type = c.style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE &&
            type != SS_LEFTNOWORDWRAP)
            return -1;
        return width;
    }
    return -1;
}

// The text as shown: a prefix '&' marks the next letter and is not drawn ("&&" shows one).
inline std::string ShownText(const std::string& text, bool prefixes) {
    if (!prefixes) return text;
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != ' ') ++i;
        shown += text[i];
    }
    return shown;
}

inline int Extent(DcHandle dc, const std::string& text) {
    Size size{0, 0};
    GetTextExtent(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

// The lines of a text wrapped at spaces within `room` pixels, as a word-wrapping static does;
// a word wider than the room is a line of its own.
inline std::vector<std::string> Wrapped(DcHandle dc, const std::string& text, int room) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start), line;
        size_t at = 0;
        while (at <= paragraph.size()) {
            size_t space = paragraph.find(' ', at);
            if (space == std::string::npos) space = paragraph.size();
            std::string word = paragraph.substr(at, space - at);
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Extent(dc, longer) > room) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A text within `room` pixels in the control's font: on one line when the control holds one
// line, else wrapped at words within its height.
inline bool TextFits(const Control& c, int room, std::string* why) {
    if (c.text.empty()) return true;
    DcHandle dc = CreateMemoryDc(nullptr);
    auto font = FontHandle(SendMessage(c.window, WM_GETFONT, 0, 0));
    GdiHandle previous = font ? SelectObject(dc, font) : nullptr;
    TextMetrics metrics;
    GetTextMetrics(dc, &metrics);
    int height = c.rect.bottom - c.rect.top;
    bool button = IsClass(c, kButtonClass);
    uint32_t type = c.style & SS_TYPEMASK;
    bool wraps =
        button ? (c.style & BS_MULTILINE) != 0 : type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP;
    bool prefixes = button || !(c.style & SS_NOPREFIX);
    std::string shown = ShownText(c.text, prefixes);
    std::vector<std::string> lines = Wrapped(dc, shown, wraps ? room : 1 << 20);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, Extent(dc, line));
    int tall = int(lines.size()) * metrics.height;
    if (previous) SelectObject(dc, previous);
    DeleteDc(dc);
    // One line may sit in a control a little lower than the font, as the design's do.
    bool fits = widest <= room && (lines.size() == 1 || tall <= height);
    if (!fits)
        *why = std::to_string(lines.size()) + " lines, " + std::to_string(widest) + " x " +
               std::to_string(tall) + " in " + std::to_string(room) + " x " +
               std::to_string(height);
    return fits;
}

// A control's text within the room it has; `why` says by how much it is not.
inline bool ShowsItsText(WindowHandle control, std::string* why) {
    Control c = ControlOf(control);
    int room = TextRoom(c);
    return room < 0 || TextFits(c, room, why);
}

// The room an edit field's frame and margins leave its text.
constexpr int kEditMargins = 8;

// An edit field shows the whole of its text, in its own font, without scrolling.
inline bool EditShowsWhole(WindowHandle field, std::string* why) {
    char text[256];
    GetWindowText(field, text, sizeof text);
    DcHandle dc = CreateMemoryDc(nullptr);
    auto font = FontHandle(SendMessage(field, WM_GETFONT, 0, 0));
    GdiHandle previous = font ? SelectObject(dc, font) : nullptr;
    int width = Extent(dc, text);
    if (previous) SelectObject(dc, previous);
    DeleteDc(dc);
    Rect r;
    GetClientRect(field, &r);
    *why = std::string(text) + ": " + std::to_string(width) + " + margins in " +
           std::to_string(r.right);
    return width + kEditMargins <= r.right;
}

// Every fault of the window's direct children, one line each; none when all is well.
inline std::vector<std::string> Faults(WindowHandle window, const DialogTemplate* t = nullptr) {
    std::vector<std::string> faults;
    Rect client;
    GetClientRect(window, &client);
    std::vector<Control> controls = ShownChildren(window);
    auto name = [](const Control& c) {
        return std::to_string(c.id) + " " + c.className + " \"" + c.text + "\"";
    };
    std::set<std::pair<int, int>> placed = PlacedOverlaps(t);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.rect.left < 0 || c.rect.top < 0 || c.rect.right > client.right ||
            c.rect.bottom > client.bottom)
            faults.push_back(name(c) + " outside the window");
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& d = controls[j];
            bool group = (IsClass(c, kButtonClass) && (c.style & BS_TYPEMASK) == BS_GROUPBOX) ||
                         (IsClass(d, kButtonClass) && (d.style & BS_TYPEMASK) == BS_GROUPBOX);
            if (group || !Overlap(c.rect, d.rect) || placed.count({c.id, d.id})) continue;
            faults.push_back(name(c) + " lies over " + name(d));
        }
        int room = TextRoom(c);
        std::string why;
        if (room >= 0 && !TextFits(c, room, &why)) faults.push_back(name(c) + " cut: " + why);
    }
    return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += "\n  " + line;
    return all;
}

} // namespace layout
