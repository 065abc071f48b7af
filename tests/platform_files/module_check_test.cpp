// The check of a library's bytes before the system loader maps them, on the real textpack.so.
#include "platform/module.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);

// Copied out rather than cast, as the string's bytes need not be aligned for the struct. The bytes
// must hold a whole header, for nothing here checks the size.
Header HeaderOf(const std::string& bytes) {
    Header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

// The program header of the first segment of that type, changed in place.
void ChangeSegment(std::string& bytes, uint32_t type, const std::function<void(Segment&)>& f) {
    // The offsets come from the image's own header and are used unchecked, so this must run on a
    // copy that is still intact.
    Header h = HeaderOf(bytes);
    for (int i = 0; i < h.e_phnum; ++i) {
        char* at = bytes.data() + h.e_phoff + size_t(i) * sizeof(Segment);
        Segment s;
        std::memcpy(&s, at, sizeof s);
        if (s.p_type != type) continue;
        f(s);
        std::memcpy(at, &s, sizeof s);
        return;
    }
    // Without this a case would go on with undamaged bytes and fail later for a less obvious
    // cause.
    ADD_FAILURE() << "no segment of type " << type;
}

// The end of the last loadable segment's file bytes.
size_t LoadedEnd(const std::string& bytes) {
    // Takes the maximum over all loadable segments, so their order in the table does not matter;
    // with none the answer is 0.
    Header h = HeaderOf(bytes);
    size_t end = 0;
    for (int i = 0; i < h.e_phnum; ++i) {
        Segment s;
        std::memcpy(&s, bytes.data() + h.e_phoff + size_t(i) * sizeof(Segment), sizeof s);
        // p_filesz rather than p_memsz: the part of a segment that is only zero-filled in memory
        // has no bytes in the file.
        if (s.p_type == PT_LOAD) end = std::max(end, size_t(s.p_offset + s.p_filesz));
    }
    return end;
}

// Answers 1 for an accepted image and 0 for a refused one. The reason pointer may be null, as the
// test below does once.
int Check(const std::string& bytes, const char** reason) {
    return CheckElfImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason);
}

TEST(ModuleCheck, DamagedImagesAreRefusedWithTheirReason) {
    const std::string whole = ReadBytes(TEXTPACK_PATH);
    ASSERT_GT(whole.size(), 4096u);
    // Starts as junk so that the null expected after a good check proves the check cleared it.
    const char* reason = "junk";
    EXPECT_EQ(Check(whole, &reason), 1);
    EXPECT_EQ(reason, nullptr);
    // Only the loaded bytes matter: the section headers after them are the loader's no concern.
    EXPECT_EQ(Check(whole.substr(0, LoadedEnd(whole)), nullptr), 1);

    // Each damage changes one thing in an otherwise good image, so the reason shows which rule
    // refused it.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* reason;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "shorter than an ELF header"},
        {"inside the header", [](std::string& b) { b.resize(40); }, "shorter than an ELF header"},
        {"inside the program headers", [](std::string& b) { b.resize(sizeof(Header) + 8); },
         "program headers outside the file"},
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, "segment outside the file"},
        {"last loaded byte cut", [](std::string& b) { b.resize(LoadedEnd(b) - 1); },
         "segment outside the file"},
        {"magic", [](std::string& b) { b[1] = 'X'; }, "not an ELF file"},
        {"class", [](std::string& b) { b[EI_CLASS] = ELFCLASSNONE; }, "wrong ELF class"},
        {"program header count",
         [](std::string& b) {
             Header h = HeaderOf(b);
             h.e_phnum = 0xFFFF;
             std::memcpy(b.data(), &h, sizeof h);
         },
         "bad program header count"},
        {"program header offset",
         [](std::string& b) {
             Header h = HeaderOf(b);
             h.e_phoff = ~ElfW(Off)(0) - 8; // wraps around when added to
             std::memcpy(b.data(), &h, sizeof h);
         },
         "program headers outside the file"},
        {"segment size",
         [](std::string& b) {
             // The largest value the field can hold: added to any nonzero offset it wraps to a
             // small sum, so a plain test of offset + size against the file size would let it
             // through.
             ChangeSegment(b, PT_LOAD, [](Segment& s) { s.p_filesz = ~ElfW(Xword)(0); });
         },
         "segment outside the file"},
        {"dynamic table moved",
         [](std::string& b) {
             // Only the address moves, by 1 GiB; the file offset and size stay valid, so the
             // refusal has to come from comparing addresses with the loaded segments.
             ChangeSegment(b, PT_DYNAMIC, [](Segment& s) { s.p_vaddr += 1u << 30; });
         },
         "dynamic table outside the loaded segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so damage does not add up.
        std::string bytes = whole;
        c.damage(bytes);
        // Cleared so that a reason left by the case before cannot satisfy the comparison.
        reason = nullptr;
        EXPECT_EQ(Check(bytes, &reason), 0);
        EXPECT_STREQ(reason, c.reason);
    }
}

// A truncated library used to fault inside the loader when its missing pages were touched.
TEST(ModuleCheck, FilesAreCheckedBeforeTheyAreLoaded) {
    TempFolder dir;
    const std::string whole = ReadBytes(TEXTPACK_PATH);
    WriteBytes(dir / "cut.so", whole.substr(0, whole.size() / 2));
    WriteBytes(dir / "whole.so", whole);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // check that opened it plainly would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo.so").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path / "folder.so");
    struct Case {
        const char* name;
        int state;
        const char* reason;
    } cases[] = {
        {"whole.so", MODULE_FILE_SOUND, nullptr},
        {"missing.so", MODULE_FILE_MISSING, "missing"},
        {"cut.so", MODULE_FILE_DAMAGED, "segment outside the file"},
        {"fifo.so", MODULE_FILE_DAMAGED, "not a readable regular file"}, // never waits
        {"folder.so", MODULE_FILE_DAMAGED, "not a readable regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / c.name;
        // Junk again: whole.so expects null, which only an overwritten pointer can give.
        const char* reason = "junk";
        EXPECT_EQ(CheckModuleFile(path.c_str(), &reason), c.state);
        EXPECT_STREQ(reason, c.reason);
        // The loader has to agree with the check: a handle for the sound file and null for the
        // other four.
        ModuleHandle module = LoadModule(path.c_str());
        EXPECT_EQ(module != nullptr, c.state == MODULE_FILE_SOUND);
        // Called for the refused files too, so FreeModule has to accept null.
        FreeModule(module);
    }
}

} // namespace
