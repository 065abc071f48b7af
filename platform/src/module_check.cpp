// The check of a shared library's bytes before the system loader maps them. The loader
// trusts the file: it maps segments that a truncated file does not hold and faults (SIGBUS)
// when it touches them, and it reads the program headers and the dynamic table wherever
// the header says they are.
#include "platform/module.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);
using Dynamic = ElfW(Dyn);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr uint64_t kMaxSegments = 256;

// True when [offset, offset + length) lies inside size bytes, without overflow.
bool InsideFile(uint64_t offset, uint64_t length, size_t size) {
    return offset <= size && length <= size - offset;
}

int Refuse(const char** reason, const char* why) {
    if (reason) *reason = why;
    return 0;
}

const char* CheckHeader(const Header& h, size_t size) {
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
    if (h.e_ident[EI_CLASS] != kNativeClass) return "wrong ELF class";
    if (h.e_ident[EI_DATA] != kNativeData) return "wrong byte order";
    if (h.e_ident[EI_VERSION] != EV_CURRENT || h.e_version != EV_CURRENT)
        return "unknown ELF version";
    if (h.e_type != ET_DYN) return "not a shared library";
    if (h.e_ehsize < sizeof(Header)) return "bad ELF header size";
    if (h.e_phentsize != sizeof(Segment)) return "bad program header size";
    if (h.e_phnum == 0 || h.e_phnum > kMaxSegments) return "bad program header count";
    if (!InsideFile(h.e_phoff, uint64_t(h.e_phnum) * sizeof(Segment), size))
        return "program headers outside the file";
    return nullptr;
}

// The load segment whose file bytes hold [address, address + length), or null.
const Segment* LoadSegmentHolding(const Segment* segments, int count, uint64_t address,
                                  uint64_t length) {
    for (int i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        if (s.p_type != PT_LOAD || address < s.p_vaddr) continue;
        uint64_t into = address - s.p_vaddr;
        if (into <= s.p_filesz && length <= s.p_filesz - into) return &s;
    }
    return nullptr;
}

const char* CheckSegments(const Segment* segments, int count, size_t size) {
    int loads = 0;
    for (int i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        if (!InsideFile(s.p_offset, s.p_filesz, size)) return "segment outside the file";
        if (s.p_type != PT_LOAD) continue;
        if (s.p_filesz > s.p_memsz) return "segment larger on file than in memory";
        ++loads;
    }
    return loads ? nullptr : "no loadable segment";
}

// The dynamic table is read by the loader before anything else; it must be loaded with
// the file's bytes, and so must the string table its names point into.
const char* CheckDynamic(const uint8_t* bytes, const Segment* segments, int count) {
    for (int i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        if (s.p_type != PT_DYNAMIC) continue;
        if (s.p_filesz % sizeof(Dynamic) != 0) return "bad dynamic table size";
        if (!LoadSegmentHolding(segments, count, s.p_vaddr, s.p_filesz))
            return "dynamic table outside the loaded segments";
        uint64_t strtab = 0, strsz = 0;
        for (uint64_t at = 0; at < s.p_filesz; at += sizeof(Dynamic)) {
            Dynamic d;
            std::memcpy(&d, bytes + s.p_offset + at, sizeof d);
            if (d.d_tag == DT_NULL) break;
            if (d.d_tag == DT_STRTAB) strtab = d.d_un.d_ptr;
            if (d.d_tag == DT_STRSZ) strsz = d.d_un.d_val;
        }
        if (strtab && !LoadSegmentHolding(segments, count, strtab, strsz))
            return "string table outside the loaded segments";
    }
    return nullptr;
}

} // namespace

int CheckElfImage(const uint8_t* bytes, size_t size, const char** reason) {
    if (!bytes || size < sizeof(Header)) return Refuse(reason, "shorter than an ELF header");
    Header header;
    std::memcpy(&header, bytes, sizeof header);
    if (const char* why = CheckHeader(header, size)) return Refuse(reason, why);
    int count = header.e_phnum;
    Segment segments[kMaxSegments];
    std::memcpy(segments, bytes + header.e_phoff, size_t(count) * sizeof(Segment));
    if (const char* why = CheckSegments(segments, count, size)) return Refuse(reason, why);
    if (const char* why = CheckDynamic(bytes, segments, count)) return Refuse(reason, why);
    if (reason) *reason = nullptr;
    return 1;
}
