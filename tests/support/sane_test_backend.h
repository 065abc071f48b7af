// SANE with only its test backend, for the tests that scan. SANE keeps the configuration folder
// it first found for the whole process and the backend keeps what an earlier test.conf set, so
// there is one folder for the process and every configuration names each option another changes.
#pragma once

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>

class SaneTestBackend {
  public:
    std::string folder;
    SaneTestBackend() {
        // Kept loaded when SANE lets it go, so that the sanitizer can name what it leaves
        // (tests/lsan.supp).
        dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
        char pattern[] = "/tmp/atelier-sane-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "";
        std::ofstream(folder + "/dll.conf") << "test\n";
        setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    }
    ~SaneTestBackend() { std::filesystem::remove_all(folder); }
};
