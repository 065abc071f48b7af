// The effects' popups: a label, one value (an edit box, for Posterize also a scroll bar) and
// the buttons OK, Undo and EXIT, moved by dragging with the right button.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The value box and the scroll bar.
constexpr int kEffectValueBox = 100;
constexpr int kPosterizeScrollBar = 100;
constexpr int kPosterizeValueBox = 101;

WindowHandle CreateEmbossDialog(WindowHandle owner);
WindowHandle CreateMosaicDialog(WindowHandle owner);
WindowHandle CreatePosterizeDialog(WindowHandle owner);

LRESULT EmbossDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MosaicDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PosterizeDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
