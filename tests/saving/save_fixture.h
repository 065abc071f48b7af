// A working image in a temporary program folder, with a test trash, and an answerer that
// deals with the dialogs and message boxes a save opens, in order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// One planned answer: a message box (its text recorded) or a button of the open dialog.
struct PlannedAnswer {
    int dialogButton;               // 0: a message box, answered OK
    const char* nameText = nullptr; // typed into the file-name edit 1152 first
};

extern std::vector<std::string> g_BoxTexts;

// Answers the next modal windows in order, as they open.
void PlanAnswers(std::vector<PlannedAnswer> answers);
// Drops answers no window asked for; 1 when every planned answer was used.
int FinishAnswers();

class SaveTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A width x height image of `colours` distinct colours (at most 2^24), framed whole.
    void UseImage(int32_t width, int32_t height, int32_t colours);
    // The save area at the frame, as the Save command describes it.
    void DescribeFrame();
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::filesystem::path TrashFiles() const { return folder / "data/Trash/files"; }
    int TrashCount() const;
    std::filesystem::path folder;
    std::string savedHome, savedDataHome;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
