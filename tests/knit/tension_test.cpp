/*
 * Tests how knitting tensions are stored, checked and made the current gauge, first through the
 * record and file functions and then through the dialogs. Records are fixed-width text behind a
 * ten-byte version, so small helpers build the expected bytes. The fixture makes a fresh user
 * folder for a test and resets the shared gauge, unit and list index, because the dialogs work on
 * those globals. Dialog tests queue their steps with ScriptDialogs before the modal dialog is run,
 * and examine the results after it returns.
 */
#include "dialog_script.h"

#include "colour/checked_text.h"
#include "knit/knit_settings.h"
#include "knit/knit_tension.h"
#include "knit/tension_dialogs.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/module.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string UiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text);
    return text;
}

// The columns are 30 + 20 + 20 + 20 = 90 characters, padded with spaces. The resize would also cut
// a value that is too long, so callers pass text that fits its column.
std::string Record(const std::string& name, const char* stitches, const char* rows,
                   const char* unit) {
    auto field = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    return field(name, 30) + field(stitches, 20) + field(rows, 20) + field(unit, 20);
}

// The version field is padded with NUL bytes, unlike the records with their spaces: "2.00" is
// followed by six of them.
std::string Version(const char* v) {
    std::string s(v);
    s.resize(10, '\0');
    return s;
}

struct TensionFiles : ::testing::Test {
    std::filesystem::path folder;
    // Copied when the fixture is built, before SetUp, so TearDown can put back the gauge that was
    // current.
    KnitTension savedGauge = g_KnitGauge;

    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        // mkdtemp writes the unique suffix into its argument, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/atelier-tension-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        SetProgramDir(name);
        g_UserName = "Tester";
        ASSERT_EQ(MakeUserFolder(g_UserName), 1);
        g_TensionUnit = 0;
        // Entry 2 is "7 Gauge": the built-in 3, 5 and 7 Gauge take places 0 to 2 as long as no
        // user tension sorts in between.
        g_TensionListIndex = 2;
        g_KnitGaugeUnit = 0;
    }
    void TearDown() override {
        g_KnitGauge = savedGauge;
        g_KnitGaugeUnit = 0;
        g_TensionUnit = 0;
        g_TensionListIndex = 2;
        std::filesystem::remove_all(folder);
    }

    void WriteKnitSys(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the code under test opens it.
        std::ofstream(KnitSysPath(), std::ios::binary) << bytes;
    }
    // A missing file gives an empty string, just as an empty one does, so a test that expects ""
    // also rules out a bare version.
    std::string KnitSysBytes() {
        std::ifstream in(KnitSysPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TensionFiles, RecordsAreNinetyCharactersAndTooWideCountsAreRefused) {
    std::string record;
    ASSERT_EQ(FormatTensionRecord("4 Gauge", 5.5, 8.25, 12, &record), 1);
    EXPECT_EQ(record, Record("4 Gauge", "5.5000", "8.2500", "12"));
    // "%-20.4f" is a minimum width: 1e17 would run to 22 characters and shift the unit.
    EXPECT_EQ(FormatTensionRecord("Wide", 1e17, 8.0, 12, &record), 0);
    EXPECT_EQ(FormatTensionRecord(std::string(31, 'n'), 8.0, 8.0, 12, &record), 0);
    // The cm gauge keeps whole counts in 32 bits.
    EXPECT_EQ(IsUsableTensionCount(2147483647.0), 1);
    EXPECT_EQ(IsUsableTensionCount(7.8e10), 0);
    EXPECT_EQ(IsUsableTensionCount(1e15), 0);
}

TEST_F(TensionFiles, UnusableRecordsAreRefused) {
    // The NUL row passes its byte count so that the literal is not cut at the NUL, and still has
    // 90 characters; the short row lacks a single one. Units 12 and 10 pass while 0, 11 and 2.5 do
    // not, and 1e300 is finite but far beyond 32 bits.
    struct Case {
        std::string record;
        int usable;
    } cases[] = {
        {Record("Fine", "8.0", "11.43", "12"), 1},
        {Record("Cm", "30", "42", "10"), 1},
        {Record("Zero", "0.0000", "11.43", "12"), 0},
        {Record("Negative", "-8", "11.43", "12"), 0},
        {Record("Words", "eight", "11.43", "12"), 0},
        {Record("Infinite", "inf", "11.43", "12"), 0},
        {Record("NotANumber", "8", "nan", "12"), 0},
        {Record("NoUnit", "8", "11.43", "0"), 0},
        {Record("Unit11", "8", "11.43", "11"), 0},
        {Record("HalfUnit", "8", "11.43", "2.5"), 0},
        {Record("Huge", "1e300", "11.43", "12"), 0},
        {std::string("Nul\0", 4) + Record("", "8", "11.43", "12").substr(4), 0},
        {Record("Short", "8", "11.43", "12").substr(0, 89), 0},
    };
    for (const Case& c : cases) {
        TensionFields fields;
        EXPECT_EQ(ParseTensionRecord(c.record, &fields), c.usable) << c.record;
    }
}

TEST_F(TensionFiles, BuiltInNamesIgnoreCaseAndPadding) {
    EXPECT_EQ(IsBuiltInTension("7 gauge"), 1);
    EXPECT_EQ(IsBuiltInTension("3 GAUGE                       "), 1);
    EXPECT_EQ(IsBuiltInTension("4 Gauge"), 0);
    EXPECT_EQ(IsBuiltInTension("7 Gauge x"), 0);
}

TEST_F(TensionFiles, OldFilesAreReadAndRewrittenAsVersionTwo) {
    // Version 1.00 records end after the rows column, at 30 + 20 + 20 = 70 characters, and have no
    // unit. Reading supplies 12, the unit whose counts are used per inch as they stand; the seven
    // bytes of "partial" are too few for a record and are dropped.
    std::string a = Record("Old A", "5", "7", "").substr(0, 70);
    std::string b = Record("Old B", "6.5", "9.25", "").substr(0, 70);
    WriteKnitSys(Version("1.00") + a + b + "partial");
    std::vector<std::string> records;
    ASSERT_EQ(ReadKnitSysFile(KnitSysPath(), &records), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], a + "12                  ");
    // The built-in tension put in front is filtered out on writing, so the file holds just the two
    // user records, in their order.
    records.insert(records.begin(), Record("7 Gauge", "8.0000", "11.4300", "12"));
    ASSERT_EQ(WriteKnitSysFile(KnitSysPath(), records), 1);
    EXPECT_EQ(KnitSysBytes(), Version("2.00") + records[1] + records[2]);
}

TEST_F(TensionFiles, OtherVersionsShortFilesAndBadRecordsAddNothing) {
    std::string good = Record("Good", "8", "11", "12");
    // A cut-off tail or an unusable record is skipped without losing the good one beside it, hence
    // the counts of 1. Fewer bytes than the version field, or an unknown version, give no records.
    struct Case {
        std::string bytes;
        size_t count;
    } cases[] = {
        {"", 0},
        {"2.0", 0},
        {Version("3.00") + good, 0},
        {Version("2.00") + good + good.substr(0, 50), 1},
        {Version("2.00") + Record("Zero", "0", "11", "12") + good + Record("Nan", "nan", "1", "1"),
         1},
    };
    for (const Case& c : cases) {
        WriteKnitSys(c.bytes);
        std::vector<std::string> records;
        ReadKnitSysFile(KnitSysPath(), &records);
        EXPECT_EQ(records.size(), c.count) << c.bytes.size();
    }
    std::vector<std::string> none;
    EXPECT_EQ(ReadKnitSysFile(folder.string() + "/missing", &none), 0);
}

TEST_F(TensionFiles, OnlyBuiltInsLeaveTheVersionAlone) {
    ASSERT_EQ(WriteKnitSysFile(KnitSysPath(), {Record("5 GAUGE", "6.15", "9.41", "12")}), 1);
    EXPECT_EQ(KnitSysBytes(), Version("2.00"));
    EXPECT_EQ(WriteKnitSysFile(folder.string() + "/no/such/knit.sys", {}), 0);
}

TEST_F(TensionFiles, PerCentimetreTensionsBecomePerInch) {
    g_KnitGauge.reverseJersey = 1;
    MakeTensionCurrent({"Ten Cm", 30, 42, 10});
    // 30 stitches over 10 cm are 30 * 2.54 / 10 = 7.62 per inch, and 42 rows are 10.668. The whole
    // cm counts are kept beside them unconverted.
    EXPECT_NEAR(g_KnitGauge.stitchesPerInch, 7.62, 1e-9);
    EXPECT_NEAR(g_KnitGauge.rowsPerInch, 10.668, 1e-9);
    EXPECT_EQ(g_KnitGaugeUnit, 10);
    EXPECT_EQ(g_KnitGaugeCmStitches, 30);
    EXPECT_EQ(g_KnitGaugeCmRows, 42);
    EXPECT_EQ(g_KnitGauge.reverseJersey, 1);
    EXPECT_EQ(g_KnitGauge.nameLength, 30);
    // Read with an explicit length, because the name fills its 30 characters with spaces and no
    // terminator is relied on.
    EXPECT_EQ(std::string(g_KnitGauge.name, 30), "Ten Cm" + std::string(24, ' '));
}

// ---- through the dialogs --------------------------------------------------------------------

std::string ItemText(WindowHandle dialog, int id) {
    char text[256] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return text;
}

std::string ListName(WindowHandle dialog, int index) {
    char text[128] = {};
    // CB_GETLBTEXT takes no buffer size, so text must be larger than the longest entry. The name
    // column is the first 30 characters.
    SendDialogItemMessage(dialog, kTensionList, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return std::string(text).substr(0, 30);
}

std::string Padded(std::string s) {
    s.resize(30, ' ');
    return s;
}

void TypeTension(WindowHandle edit, const char* name, const char* stitches, const char* rows) {
    SetDialogItemText(edit, 10060, name);
    SetDialogItemText(edit, 10055, stitches);
    SetDialogItemText(edit, 10056, rows);
}

// Blocks until the dialog closes, so the script has to be queued beforehand. The steps may use a
// test's locals by reference because the test is still waiting here.
intptr_t RunChangeTension() {
    return RunModalDialog(g_hLanguageModule, 106, nullptr, ChangeTensionDlgProc, 0);
}

TEST_F(TensionFiles, TheFirstChangeTensionShowsSevenGauge) {
    std::string stitches, rows;
    // CB_ERR is -1, so a leftover -2 tells a step that did not run from a list with no selection.
    int32_t selected = -2;
    ScriptDialogs({[&]() {
        WindowHandle d = ChangeTension();
        selected = int32_t(SendDialogItemMessage(d, kTensionList, CB_GETCURSEL, 0, 0));
        stitches = ItemText(d, 10055);
        rows = ItemText(d, 10056);
        PressButton(d, IDCANCEL);
    }});
    RunChangeTension();
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(stitches, "8.0000");
    EXPECT_EQ(rows, "11.4300");
}

TEST_F(TensionFiles, ANewTensionIsSortedWrittenAndMadeCurrentOnOk) {
    std::string second;
    ScriptDialogs({
        []() { PressButton(ChangeTension(), 10040); },
        []() {
            WindowHandle edit = EditTension();
            TypeTension(edit, "4 Gauge", "5.5", "8.25");
            PressButton(edit, IDOK);
        },
        [&]() {
            // "4 Gauge" sorts between the built-in 3 and 5 Gauge and so takes index 1, the value
            // OK leaves in g_TensionListIndex.
            WindowHandle d = ChangeTension();
            second = ListName(d, 1);
            PressButton(d, IDOK);
        },
    });
    EXPECT_EQ(RunChangeTension(), IDOK);
    EXPECT_EQ(second, Padded("4 Gauge"));
    EXPECT_EQ(KnitSysBytes(), Version("2.00") + Record("4 Gauge", "5.5000", "8.2500", "12"));
    EXPECT_EQ(std::string(g_KnitGauge.name, 30), Padded("4 Gauge"));
    EXPECT_DOUBLE_EQ(g_KnitGauge.stitchesPerInch, 5.5);
    EXPECT_DOUBLE_EQ(g_KnitGauge.rowsPerInch, 8.25);
    EXPECT_EQ(g_TensionListIndex, 1);
}

TEST_F(TensionFiles, EditTensionBeepsAtBadValuesAndRefusesBuiltInNames) {
    int beeps = BeepCount();
    std::string box;
    ScriptDialogs({
        []() { PressButton(ChangeTension(), 10040); },
        []() {
            WindowHandle edit = EditTension();
            // The dialog stays open after a refusal, so one step can press OK five times. Zero, an
            // empty name, 1e17 and inf beep; the fifth try, a built-in name in another case, opens
            // a message box, which the next step answers.
            TypeTension(edit, "Mine", "0", "8");
            PressButton(edit, IDOK);
            TypeTension(edit, "", "5", "8");
            PressButton(edit, IDOK);
            TypeTension(edit, "Mine", "1e17", "8");
            PressButton(edit, IDOK);
            TypeTension(edit, "Mine", "inf", "8");
            PressButton(edit, IDOK);
            TypeTension(edit, "7 gauge", "5", "8");
            PressButton(edit, IDOK);
        },
        [&]() {
            char text[256] = {};
            ReadMessageBoxText(text, sizeof text);
            box = text;
            AnswerMessageBox(IDOK);
        },
        []() {
            WindowHandle edit = EditTension();
            PressButton(edit, IDCANCEL);
        },
        []() { PressButton(ChangeTension(), IDCANCEL); },
    });
    RunChangeTension();
    EXPECT_EQ(BeepCount() - beeps, 4);
    EXPECT_EQ(box, UiText(35));
    EXPECT_EQ(KnitSysBytes(), "") << "nothing was added";
}

TEST_F(TensionFiles, AReplaceAnsweredNoLeavesBothDialogsAndTheFile) {
    std::string mine = Record("Mine", "5.0000", "8.0000", "12");
    WriteKnitSys(Version("2.00") + mine);
    int32_t count = -1;
    ScriptDialogs({
        []() { PressButton(ChangeTension(), 10040); },
        []() {
            WindowHandle edit = EditTension();
            // "MINE" matches the stored "Mine" without regard to case, which brings up the replace
            // question. After No the edit dialog is still open and needs its own Cancel.
            TypeTension(edit, "MINE", "6", "9");
            PressButton(edit, IDOK);
        },
        []() { AnswerMessageBox(IDNO); },
        []() {
            WindowHandle edit = EditTension();
            PressButton(edit, IDCANCEL);
        },
        [&]() {
            WindowHandle d = ChangeTension();
            count = int32_t(SendDialogItemMessage(d, kTensionList, CB_GETCOUNT, 0, 0));
            PressButton(d, IDCANCEL);
        },
    });
    RunChangeTension();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(KnitSysBytes(), Version("2.00") + mine);
}

TEST_F(TensionFiles, DeletingTheLastUserTensionLeavesTenBytes) {
    WriteKnitSys(Version("2.00") + Record("Mine", "5.0000", "8.0000", "12"));
    // Behind the three built-ins at 0 to 2, the user's tension is entry 3, so the first step
    // deletes it without selecting anything.
    g_TensionListIndex = 3;
    std::string box;
    ScriptDialogs({
        []() { PressButton(ChangeTension(), 10042); },
        []() {
            WindowHandle d = ChangeTension();
            SendDialogItemMessage(d, kTensionList, CB_SETCURSEL, 0, 0);
            PressButton(d, 10042); // a built-in tension: refused
        },
        [&]() {
            char text[256] = {};
            ReadMessageBoxText(text, sizeof text);
            box = text;
            AnswerMessageBox(IDOK);
        },
        []() { PressButton(ChangeTension(), IDCANCEL); },
    });
    RunChangeTension();
    // The deletion is in the file although the dialog was left with Cancel: Cancel does not bring
    // a tension back.
    EXPECT_EQ(KnitSysBytes(), Version("2.00"));
    EXPECT_EQ(box, UiText(36));
}

TEST_F(TensionFiles, ATenCentimetreTensionShowsItsLabelsAndConverts) {
    // Set before the dialog is run, so that the typed 30 and 42 count per 10 cm and not per inch,
    // as they would with 0.
    g_TensionUnit = 10;
    std::string label;
    ScriptDialogs({
        []() { PressButton(ChangeTension(), 10040); },
        []() {
            WindowHandle edit = EditTension();
            TypeTension(edit, "Ten", "30", "42");
            PressButton(edit, IDOK);
        },
        [&]() {
            WindowHandle d = ChangeTension();
            label = ItemText(d, 1089);
            PressButton(d, IDOK);
        },
    });
    RunChangeTension();
    EXPECT_EQ(label, FormatUiText(246, {"10"}));
    EXPECT_NEAR(g_KnitGauge.stitchesPerInch, 7.62, 1e-9);
    EXPECT_NEAR(g_KnitGauge.rowsPerInch, 10.668, 1e-9);
    EXPECT_EQ(g_KnitGaugeUnit, 10);
}

} // namespace
