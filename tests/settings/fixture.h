// An empty temporary program folder as the settings code's base, with every setting at its
// default.
#pragma once

#include "drawarea/draw_area.h"
#include "platform/files.h"
#include "shell/settings_sections.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct SettingsTest : ::testing::Test {
    std::string root; // the program folder, ending in '/'

    void SetUp() override {
        char name[] = "/tmp/atelier-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = std::string(name) + "/";
        SetProgramDir(name);
        g_UserName = kDefaultUserName;
        g_WorkMode = kWorkModeNormal;
        ReadAllSettings();
        // The globals now hold what an empty folder gives. Any user files the reading left are
        // removed, so a test starts without them.
        std::filesystem::remove_all(root + "Users");
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        // These globals outlive the test and would carry over to later tests in the same process.
        g_UserName = kDefaultUserName;
        g_WorkMode = kWorkModeNormal;
    }

    // Without a file name the result is the user's folder with its closing slash.
    std::string UserPath(const std::string& user, const std::string& file = "") {
        return root + "Users/" + user + "/" + file;
    }
    // A missing file gives an empty string, the same as an empty file does.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The current user's file of a section.
    std::string Section(const std::string& section) {
        return Bytes(UserPath(g_UserName, section + ".txt"));
    }
    // Writes for g_UserName, so a test that then reads DefaultUser needs that to be the current
    // user.
    void PutSection(const std::string& section, const std::string& bytes) {
        Put(UserPath(g_UserName, section + ".txt"), bytes);
    }
    // The default files are written before the current user is read, and that user's settings come
    // after both.
    void StartUp() {
        PrepareDefaultUserFolder();
        WriteDefaultSettingsFiles();
        ReadCurrentUser();
        ReadAllSettings();
        PrepareUserLibraries();
    }
};
