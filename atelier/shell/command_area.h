// The Command Area: the pane that shows the command cards of the work mode, the running
// command's name, the mouse-button hints, the colour swatches and the EXIT and Undo/Redo
// buttons, and starts commands. The FunctionStatusArea is its child.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct CommandRecord;

constexpr const char* kCommandAreaClass = "CommandArea";
constexpr int kCardTabs = 10;

// Client rectangles computed once at creation.
struct CommandAreaLayout {
    Rect nameBox;
    Rect backgroundSwatch;
    Rect transparentSwatch;
    Rect leftHint;
    Point leftPicture; // right edge and top of the left-button picture
    Rect functionStatusArea;
    Rect exitButton;
    Rect undoButton;
    Rect undo1Button;
    Rect redo1Button;
    Point rightPicture;
    Rect rightHint;
    Rect cardFrame;
    Rect lowerFixedArea;
    Rect tabs[kCardTabs];
    int gridLeft, gridTop, gridRight;
};
extern CommandAreaLayout g_CommandAreaLayout;
extern int32_t g_TabAutoScroll; // 0 none, 1 scrolling left, 2 scrolling right

WindowHandle CreateCommandArea(WindowHandle parent, int left, int top, int right, int bottom);
LRESULT CommandAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Gives every card of g_CommandSet the 49 button rectangles of the grid; answers the row
// height.
int LayoutCommandCards(int left, int top, int right);
// The same within the Command Area's own grid.
void LayOutCards();
// Invalidates the whole window and paints it at once.
void RepaintCommandArea(WindowHandle window);
// Repaints the Undo button, or Undo1 and Redo1, for the number of undo levels now in use.
void RepaintUndoButtons();
// The position of the card shown under a client point, -1 when none or blank.
int HitTestCommandButton(Point p);
// The tab under a client point, -1 when none or not a card's.
int HitTestCardTab(Point p);

// The name box always redraws; a hint line (1 left, 2 right) only when its text changes.
void ShowCommandName(WindowHandle window, const char* text);
void ShowHintLine(WindowHandle window, int line, const char* text);
const char* ShownCommandName();
const char* ShownHintLine(int line);

// The hand cursor of the buttons (the arrow when the program carries none).
CursorHandle CommandAreaButtonCursor();

// How a record's state chooses its picture and whether it is drawn sunken.
enum class ButtonPictureRule { Card, Strip, Undo };
// The button drawn 1 pixel inside its rectangle; its picture fills the face's inner area.
Rect CommandButtonFace(const Rect& rect);
// Draws a button from the prepared pictures: each name, state and size is loaded and
// recoloured once and drawn from then on as it was prepared.
void DrawCommandButtonPicture(DcHandle dc, const Rect& rect, const CommandRecord& record,
                              ButtonPictureRule rule);
// Frees the prepared pictures.
void FreeButtonPictures();
// How many pictures were prepared since start-up; repaints of the same buttons add none.
int32_t PreparedButtonPictureCount();
