// The window classes that tests register for themselves, and the small hidden windows they post
// to so that a step runs from inside the next modal loop.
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
