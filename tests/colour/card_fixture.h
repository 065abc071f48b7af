// A temporary program folder with one user, and card files built byte by byte.
#pragma once

#include "colour/colour_card_file.h"
#include "colour/colour_convert.h"
#include "colour/colour_settings.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct CardFileTest : ::testing::Test {
    std::string root;
    std::string user; // the user's folder, ending in '/'
    ColourCardSet set;

    void SetUp() override {
        char name[] = "/tmp/atelier-cards-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = std::string(name) + "/";
        SetProgramDir(name);
        g_UserName = "Tester";
        ASSERT_TRUE(MakeUserFolder(g_UserName));
        user = UserFolderPath(g_UserName);
        CopyCardText(g_LastPrinterName, sizeof g_LastPrinterName, "Studio Jet");
        InitColourCardSet(&set);
    }
    void TearDown() override {
        FreeColourCards(&set);
        std::filesystem::remove_all(root);
        GetIccProfilePaths(); // none: a test may have copied some into root
        g_UserName = kDefaultUserName;
        g_LastPrinterName[0] = 0;
    }

    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    int Read(const std::string& bytes, int acceptOld = 1, int confirm = 0) {
        Put(user + "in.ccf", bytes);
        return ReadColourCardFile((user + "in.ccf").c_str(), &set, acceptOld, confirm);
    }
};

// The colour profiles of the build's program folder, copied into a test's own program folder
// (root), so that the cards the test's windows write stay there too.
inline void CopyShippedProfiles(const std::string& root) {
    std::filesystem::path to = std::filesystem::path(root) / "colour profiles";
    std::filesystem::remove_all(to);
    std::filesystem::copy(std::filesystem::path(ATELIER_BIN_DIR) / "colour profiles", to);
    SetProgramDir(root.c_str());
    GetIccProfilePaths();
}

// Little-endian bytes of the card layouts.
struct CardBytes {
    std::string b;
    CardBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(uint32_t(v) >> (8 * i));
        return *this;
    }
    CardBytes& Text(const char* text, size_t field) {
        std::string t(text);
        t.resize(field, '\0');
        b += t;
        return *this;
    }
    CardBytes& Zeros(size_t n) {
        b.append(n, '\0');
        return *this;
    }
    // Signed header: version, signature, current card, first tab, spare, card count.
    CardBytes& Header(int32_t version, int32_t count, int32_t current = 0, int32_t first = 0,
                      const char* signature = kColourCardSignature) {
        return I32(version)
            .Text(signature, 52)
            .I32(current)
            .I32(first)
            .I32(7)
            .I32(count)
            .I32(0x1234)
            .I32(0x00AABBCC);
    }
    CardBytes& Card(const char* name, int32_t entries) {
        return Text(name, 52).I32(entries).Zeros(12);
    }
    CardBytes& OldCard(const char* name, int32_t entries) {
        return Text(name, 52).I32(entries).Zeros(4);
    }
    // The 3,140-byte header of the oldest layouts (without the version word).
    CardBytes& OldHeader(int32_t current, int32_t count) {
        return I32(current).I32(0).I32(3).I32(count).Zeros(3120).I32(0x00102030);
    }
    CardBytes& Entry(int i) {
        I32(0).Text(("chip " + std::to_string(i)).c_str(), 100);
        b += char(i), b += char(2 * i), b += char(3 * i), b += '\0';
        Text("P-1", 30).Text("Plotter", 26);
        b += char(i), b += char(i), b += char(i), b += '\0';
        return Zeros(52);
    }
    CardBytes& OldEntry(int i) {
        I32(99).Text(("old " + std::to_string(i)).c_str(), 100);
        b += char(i), b += char(2 * i), b += char(3 * i), b += '\0';
        return Text("PMS 100", 32);
    }
};
