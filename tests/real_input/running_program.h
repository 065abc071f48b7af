// The whole program started in a program folder of its own with the shipped data files, the
// real message loop serving the input that the test delivers through the toolkit.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

class RunningProgram : public ::testing::Test {
  public:
    // Clicks the Normal card command's button; false when it is not on the card shown.
    static bool ClickCommand(const char* name);
    // Runs the program's own loop until `done`; false when the watchdog ended it.
    static bool RunUntil(const std::function<bool()>& done);
    // The program takes a click on a command button: a toggle turns, and back.
    static void ExpectTheNextClickAnswered();

  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir;
    WindowHandle main = nullptr;
};
