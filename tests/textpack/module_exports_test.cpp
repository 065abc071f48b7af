// The language module offers exactly one function; anything else it exports is data.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Names of the defined function symbols of a shared library's dynamic symbol table.
std::vector<std::string> ExportedFunctions(const std::string& library) {
    std::string command = std::string(NM_PROGRAM) + " -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::vector<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name)) continue;
        if (type == "T" || type == "W" || type == "i") names.push_back(name);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

TEST(TextpackExports, OnlyTheTextLookup) {
    EXPECT_EQ(ExportedFunctions(TEXTPACK_PATH), std::vector<std::string>{"_Z15SystemGetStringi"});
}

} // namespace
