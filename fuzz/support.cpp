/*
 * Gives each process one temporary folder, made on the first call of FuzzFolder, and writes inputs
 * to files. Failing to make the folder aborts, while a failed write returns 0.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string MakeFuzzFolder() {
    char pattern[] = "/tmp/atelier-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    std::string folder = std::string(made) + "/";
    // Removed at exit so that long runs do not fill /tmp.
    static std::string removeAtExit = folder;
    // The handler captures nothing, so it reads a static string, built before registration and
    // therefore destroyed after the handler runs.
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    return folder;
}

} // namespace

const std::string& FuzzFolder() {
    static const std::string folder = MakeFuzzFolder();
    return folder;
}

int WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    size_t written = size ? std::fwrite(data, 1, size, file) : 0;
    return std::fclose(file) == 0 && written == size;
}
