// The window classes that tests register for themselves, the small hidden windows they post to
// so that a step runs from inside the next modal loop, and the parents of the panes they drive.
#pragma once

#include "platform/window.h"

// Registers `name` with `proc` unless a class of that name is there already (an earlier test of
// the suite registered it); answers whether the class is there.
inline bool EnsureWindowClass(const char* name, WindowProc proc,
                              Colour background = kNoBackground) {
    WindowClass existing;
    if (GetWindowClassInfo(name, &existing)) return true;
    WindowClass cls;
    cls.name = name;
    cls.proc = proc;
    cls.background = background;
    return RegisterWindowClass(cls);
}

// A hidden 10 x 10 top-level window of class `className`, registered with `proc` if missing.
inline WindowHandle CreateMessageWindow(const char* className, WindowProc proc) {
    EnsureWindowClass(className, proc);
    return CreateWindow({className, "", 0, 0, 0, 0, 10, 10, nullptr, 0, nullptr});
}

// A visible popup of class `className`, `width` x `height`, that clips its children.
inline WindowHandle CreatePaneParent(const char* className, int width, int height) {
    WindowParams p;
    p.className = className;
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = width;
    p.height = height;
    return CreateWindow(p);
}
