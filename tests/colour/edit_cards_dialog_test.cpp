// The Edit Color Cards dialog as the Colour Box Area's button opens it, driven from inside
// its own loop and the loops of the file dialogs and message boxes it opens.
#include "../support/window_classes.h"
#include "card_fixture.h"

#include "colour/colour_box_area.h"
#include "colour/edit_colour_cards.h"
#include "colour/edit_colour_cards_dialog.h"
#include "colour/edit_colour_cards_view.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStep = WM_USER + 800;
// The limit is for a whole test, since s_tries is reset in SetUp and not between steps.
constexpr int kMaxTries = 200000;

// Steps run one at a time from whatever loop is running; a step that answers false (what
// it waits for is not there yet) is tried again.
std::deque<std::function<bool()>> s_steps;
int s_tries = 0;
int s_repaints = 0;
std::vector<std::string> s_boxTexts;

// The dialogs run their own loops inside the call that opens them, so the test body is stuck until
// they close. Posted kStep messages reach this procedure from whichever loop is running, and that
// is how the test goes on working inside the dialog.
LRESULT MainProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == kStep && !s_steps.empty()) {
        std::function<bool()> step = s_steps.front();
        // The step leaves the queue before it runs, because it may open another dialog whose loop
        // must find the following steps at the front. A step that has to wait goes back to the
        // front, so the order holds.
        s_steps.pop_front();
        if (!step()) {
            s_steps.push_front(step);
            if (++s_tries > kMaxTries) {
                ADD_FAILURE() << "a step waited too long";
                s_steps.clear();
            }
        }
        // One message runs one step, so another is posted while steps remain; this also keeps a
        // waiting step polling.
        if (!s_steps.empty()) PostMessage(w, kStep, 0, 0);
        return 0;
    }
    // The cards belong to the Colour Box Area, so the request is passed on to it; otherwise it
    // would end in DefWindowProc.
    if (m == UM_COLOURBOX_BACKUP_CARDS) return SendMessage(g_hColourBoxArea, m, wp, lp);
    if (m == UM_COLOURBOX_REPAINT) ++s_repaints;
    return DefWindowProc(w, m, wp, lp);
}

void Then(std::function<bool()> step) {
    s_steps.push_back(std::move(step));
    // The post is needed even when a step is running: that step may sit in a nested loop and has
    // not yet reached the post in MainProc.
    PostMessage(g_hMainWindow, kStep, 0, 0);
}

WindowHandle Dialog(const char* title) {
    return FindWindowByClass(kDialogClassName, title);
}

// The file dialog of this title takes the name typed into its name field.
void ChooseInFileDialog(const char* title, std::string name) {
    // Title and name are captured by value, since the step runs after this function has returned.
    Then([title, name] {
        WindowHandle d = Dialog(title);
        // A dialog that exists but is not yet visible counts as not there, and the step is tried
        // again.
        if (!d || !IsWindowVisible(d)) return false;
        SetDialogItemText(d, 1152, name.c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
        return true;
    });
}

void AnswerBox(int answer) {
    Then([answer] {
        char text[512];
        if (!ReadMessageBoxText(text, sizeof text)) return false;
        // The text is noted before the answer closes the box, so a test can compare it once the
        // dialog is gone.
        s_boxTexts.push_back(text);
        return AnswerMessageBox(answer);
    });
}

std::string UiText(int number) {
    char text[1024];
    GetUiString(number, text, sizeof text);
    return text;
}

struct EditCardsDialogTest : CardFileTest {
    WindowHandle main = nullptr, box = nullptr;

    void SetUp() override {
        CardFileTest::SetUp();
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        // The scale is set before the windows are created, so their layout does not depend on the
        // test that ran before.
        SetUiMetrics(1024, 768);
        EnsureWindowClass("EditCardsMain", MainProc);
        WindowParams p;
        p.className = "EditCardsMain";
        p.width = 1024;
        p.height = 300;
        main = g_hMainWindow = CreateWindow(p);
        s_steps.clear();
        s_tries = s_repaints = 0;
        s_boxTexts.clear();
        g_EditColorCardsFileName[0] = 0; // the last test's folder is gone
        // The file has to exist before the Colour Box Area is created, because its cards are
        // expected to be in g_ColourCards from then on.
        WriteCards(user + "clrcards", {"R0", "R1", "R2"});
        box = CreateColourBoxArea(main, 700, 0, 1000, 204);
        ASSERT_NE(box, nullptr);
        // A current card other than 0 lets the tests tell a load that resets it from a cancelled
        // one that must not.
        g_ColourCards.currentCard = 2;
    }
    void TearDown() override {
        // Destroying the main window takes its child, the Colour Box Area, with it, so box needs
        // no call of its own.
        DestroyWindow(main);
        g_hMainWindow = nullptr;
        CardFileTest::TearDown();
    }

    static void WriteCards(const std::string& path, const std::vector<std::string>& names) {
        ColourCardSet cards;
        InitColourCardSet(&cards);
        ColourCard* last = nullptr;
        for (const std::string& name : names) {
            ColourCard* card = AllocColourCard();
            CopyCardText(card->name, kColourCardNameSize, name.c_str());
            // Each card is linked after the previous one, the first after null. The count is kept
            // by the caller, so the loop raises it itself.
            LinkColourCard(&cards, card, last);
            last = card;
            ++cards.cardCount;
        }
        WriteColourCardFile(path.c_str(), &cards);
        FreeColourCards(&cards);
    }
    static std::string Names(const ColourCardSet& cards) {
        std::string names;
        for (const ColourCard* c = cards.firstCard; c; c = c->next)
            names += std::string(c->name) + " ";
        return names;
    }
    // Opens the dialog from its button; `inside` runs in the dialog's loop, then Exit.
    void RunDialog(std::function<void(WindowHandle)> inside) {
        // The step must be queued before the click below, because that click returns only when the
        // dialog has closed. The lambda may therefore use the test's local variables by reference.
        Then([inside] {
            WindowHandle d = Dialog(UiText(1245).c_str());
            if (!d || !IsWindowVisible(d)) return false;
            inside(d);
            SendMessage(d, WM_COMMAND, 107, 0);
            return true;
        });
        Rect r = g_EditColourCardRecord.rect;
        SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON,
                    MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        // A step left over would mean that an expected file dialog or message box never came up.
        EXPECT_TRUE(s_steps.empty());
        EXPECT_EQ(g_hEditColorCardsDlg, nullptr);
    }
    static void Command(WindowHandle d, int id) { SendMessage(d, WM_COMMAND, id, 0); }
    // Load with this file, the replacement question answered.
    static void LoadAnswering(WindowHandle d, const char* name, int answer) {
        // Both answers are queued before the command, which does not return until the file dialog
        // and the question are done.
        ChooseInFileDialog("Load Color Cards", name);
        AnswerBox(answer);
        Command(d, 112);
    }
    static void ScrollLeftPane(WindowHandle d, int code) {
        SendMessage(d, WM_VSCROLL, code, LPARAM(GetDialogItem(d, 104)));
    }
    static LPARAM Centre(const Rect& r) {
        return MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(EditCardsDialogTest, CancelledLoadChangesNothingAndUndoSwapsTwice) {
    WriteCards(user + "color_cards/two.ccf", {"F0", "F1"});
    std::string resident = Bytes(user + "clrcards");
    RunDialog([&](WindowHandle d) {
        // Scrolling first gives the pane a row other than 0, so the test can see the row kept by a
        // cancel and brought back by undo.
        ScrollLeftPane(d, SB_LINEDOWN);
        EXPECT_EQ(g_ResidentFirstRow, 1);
        Command(d, 109); // nothing to undo yet
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 R2 ");

        LoadAnswering(d, "two.ccf", IDCANCEL);
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 R2 ");
        EXPECT_EQ(g_ColourCards.currentCard, 2);
        EXPECT_EQ(g_ResidentFirstRow, 1);
        // -1 says that no undo is stored; otherwise the field holds the first row to return to, 1
        // after the load below.
        EXPECT_EQ(g_EditUndoFirstRow, -1);
        EXPECT_EQ(Bytes(user + "clrcards"), resident);

        LoadAnswering(d, "two.ccf", IDOK);
        EXPECT_EQ(Names(g_ColourCards), "F0 F1 ");
        EXPECT_EQ(g_ColourCards.currentCard, 0);
        EXPECT_EQ(g_ResidentFirstRow, 0);
        EXPECT_EQ(g_EditUndoFirstRow, 1);
        EXPECT_NE(Bytes(user + "clrcards"), resident);

        // Undo exchanges the present cards and row with the stored ones, so a second undo acts as
        // a redo.
        Command(d, 109);
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 R2 ");
        EXPECT_EQ(g_ResidentFirstRow, 1);
        Command(d, 109); // the undone load comes back
        EXPECT_EQ(Names(g_ColourCards), "F0 F1 ");
        EXPECT_EQ(g_ResidentFirstRow, 0);
    });
    // The undo with nothing stored opens no box; the two texts come from the two loads.
    ASSERT_EQ(s_boxTexts.size(), 2u);
    EXPECT_EQ(s_boxTexts[0], UiText(20));
    EXPECT_GT(s_repaints, 0);
}

TEST_F(EditCardsDialogTest, ViewRefusesAFileWithoutCardsAndScrollsTheViewedPane) {
    Put(user + "color_cards/notes.txt", "no cards in here");
    WriteCards(user + "color_cards/six.ccf", {"V0", "V1", "V2", "V3", "V4", "V5"});
    RunDialog([&](WindowHandle d) {
        ChooseInFileDialog("View Color Cards", "notes.txt");
        // A file without cards brings a box, which must be answered for the View command to
        // return. The valid file below asks nothing, so no answer is queued for it.
        AnswerBox(IDOK);
        Command(d, 113);
        EXPECT_EQ(g_ViewedColourCards.cardCount, 0);

        ChooseInFileDialog("View Color Cards", "six.ccf");
        Command(d, 113);
        EXPECT_EQ(g_ViewedColourCards.cardCount, 6);
        char label[64] = "";
        GetDialogItemText(d, 114, label, sizeof label);
        EXPECT_STREQ(label, "six.ccf");
        WindowHandle bar = GetDialogItem(d, 108);
        SendMessage(d, WM_VSCROLL, SB_PAGEDOWN, LPARAM(bar));
        SendMessage(d, WM_VSCROLL, SB_PAGEDOWN, LPARAM(bar));
        // Six cards have rows 0 to 5, and paging stops at 5 instead of passing the end.
        EXPECT_EQ(g_ViewedFirstRow, 5); // the pane then shows the last card alone

        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(g_EditCardsLayout.addButton[1]));
        // Row 1 would be viewed card 5 + 1 = 6, which does not exist, so the button does nothing.
        EXPECT_EQ(g_ColourCards.cardCount, 3); // that row shows no card

        // Row 3's add button while the left pane shows fewer rows: after the last card.
        SendMessage(d, WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 2), LPARAM(bar));
        EXPECT_EQ(g_ViewedFirstRow, 2);
        // The viewed pane starts at 2, so its row 3 is card 5, V5. The left pane has no card in
        // row 3, so the copy goes to the end and becomes current.
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(g_EditCardsLayout.addButton[3]));
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 R2 V5 ");
        EXPECT_EQ(g_ColourCards.currentCard, 3);
    });
    ASSERT_EQ(s_boxTexts.size(), 1u);
    EXPECT_EQ(s_boxTexts[0], UiText(21));
    EXPECT_EQ(g_ViewedColourCards.cardCount, 0); // freed with the dialog
}

TEST_F(EditCardsDialogTest, ChipsAreClearedDraggedAndCardsDeleted) {
    WriteCards(user + "color_cards/one.ccf", {"V0"});
    RunDialog([&](WindowHandle d) {
        ChooseInFileDialog("View Color Cards", "one.ccf");
        Command(d, 113);
        ColourEntry* viewed = &g_ViewedColourCards.firstCard->entries[7];
        // Distinct values and a name make the dropped entry recognisable. The first value lands in
        // screen[2], which is the byte checked after the drop.
        SetEntryColour(viewed->screen, 1, 2, 3);
        CopyCardText(viewed->name, sizeof viewed->name, "Moss");

        const Rect& target = g_EditCardsLayout.residentBox[1];
        Rect chip = EditCardChipRect(target.left, target.top, target.right - target.left,
                                     target.bottom - target.top, 4);
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(chip)); // clears chip 4 of R1
        ColourEntry* r1 = &GetColourCardNode(&g_ColourCards, 1)->entries[4];
        // Clearing fills the entry with preset values instead of zeros, and it can be undone: the
        // undo row is now 0.
        EXPECT_EQ(r1->screen[2], 215);
        EXPECT_STREQ(r1->printerName, "Studio Jet");
        EXPECT_EQ(g_EditUndoFirstRow, 0);

        const Rect& source = g_EditCardsLayout.viewedBox[0];
        Rect from = EditCardChipRect(source.left, source.top, source.right - source.left,
                                     source.bottom - source.top, 7);
        // One press picks the chip up and a second one drops it. In between, a separate window
        // holds the mouse capture.
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(from));
        WindowHandle drag = FindWindowByClass(kEditColourDragClass, nullptr);
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(GetCapture(), drag);
        Point at = {(chip.left + chip.right) / 2, (chip.top + chip.bottom) / 2};
        ClientToScreen(d, &at);
        // The drop's message carries position 0, so the place is taken from the cursor, which has
        // to be set in screen coordinates beforehand.
        SetCursorPos(at);
        SendMessage(drag, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        EXPECT_FALSE(IsWindow(drag));
        EXPECT_STREQ(r1->name, "Moss");
        EXPECT_EQ(r1->screen[2], 1);

        // A drop outside every resident chip changes nothing.
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(from));
        // The earlier drag window is gone, so its handle has to be looked up again.
        drag = FindWindowByClass(kEditColourDragClass, nullptr);
        at = {target.left + 1, target.top + 1}; // the card's tab
        ClientToScreen(d, &at);
        SetCursorPos(at);
        SendMessage(drag, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        EXPECT_FALSE(IsWindow(drag));
        EXPECT_EQ(GetCapture(), nullptr);

        // Deleting the card in the first row when it is the last moves the pane back one.
        ScrollLeftPane(d, SB_PAGEDOWN);
        // Three cards let the pane scroll to 2, so the first row's delete button belongs to R2.
        // Two cards remain after it, and neither the first row nor the current card may stay at 2.
        EXPECT_EQ(g_ResidentFirstRow, 2);
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, Centre(g_EditCardsLayout.deleteButton[0]));
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 ");
        EXPECT_EQ(g_ResidentFirstRow, 1);
        EXPECT_EQ(g_ColourCards.currentCard, 1);
        Command(d, 109); // the deleted card comes back with its row
        EXPECT_EQ(Names(g_ColourCards), "R0 R1 R2 ");
        EXPECT_EQ(g_ResidentFirstRow, 2);
    });
    // The file is read back after the dialog has closed, so it must hold the cards as they were
    // after the undo.
    ASSERT_EQ(ReadColourCardFile((user + "clrcards").c_str(), &set, 0, 0), kCardReadLoaded);
    EXPECT_EQ(Names(set), "R0 R1 R2 ");
}

TEST_F(EditCardsDialogTest, SaveWritesTheResidentCardsAndLeavesUndoAlone) {
    RunDialog([&](WindowHandle d) {
        ChooseInFileDialog("Save Color Cards", "kept.ccf");
        Command(d, 111);
        EXPECT_EQ(g_EditUndoFirstRow, -1);
        EXPECT_TRUE(s_boxTexts.empty());
        // A folder nothing can be written to, even by root: the failure is told.
        ChooseInFileDialog("Save Color Cards", "/proc");
        // Entering a folder's name opens that folder and leaves the dialog up, so the next step
        // finds the same dialog and tries to save inside /proc.
        ChooseInFileDialog("Save Color Cards", "kept.ccf");
        AnswerBox(IDOK);
        Command(d, 111);
    });
    // The failed save went to another folder, so the file from the first save must still hold the
    // three cards.
    ASSERT_EQ(ReadColourCardFile((user + "color_cards/kept.ccf").c_str(), &set, 0, 0),
              kCardReadLoaded);
    EXPECT_EQ(Names(set), "R0 R1 R2 ");
    ASSERT_EQ(s_boxTexts.size(), 1u);
    EXPECT_EQ(s_boxTexts[0], UiText(97));
}

} // namespace
