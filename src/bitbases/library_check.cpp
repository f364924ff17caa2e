/*
 * Decides from the ELF headers alone whether a file can be handed to the dynamic loader.
 * check_library_file opens it, reads the file header, matches it against this build, and then
 * check_extent compares every program segment and the section table with the file's real size. The
 * first failed test supplies the phrase returned through problem, and a null phrase means usable.
 */
#include "bitbases/library_check.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/regular_file.h"

namespace {

#if defined(__x86_64__)
constexpr int OWN_MACHINE = EM_X86_64;
#elif defined(__i386__)
constexpr int OWN_MACHINE = EM_386;
#else
#error "the bitbase library check knows x86-64 and i386 only"
#endif
constexpr unsigned char OWN_CLASS = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

constexpr const char* NOT_REGULAR = "is not a regular file";
constexpr const char* NOT_OURS = "is not a shared library for this build";
constexpr const char* CUT_SHORT = "is shorter than its headers say (an unfinished copy?)";
constexpr const char* UNREADABLE = "cannot be read";

// pread may return fewer bytes than asked, so the loop goes on until size is used up; end of file
// (0) and errors both count as failure.
bool read_at(int fd, void* out, std::uint64_t size, std::uint64_t offset) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        p += got;
        size -= static_cast<std::uint64_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// offset + length within size, without overflow.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // The first test keeps size - offset from wrapping below zero. For a size of 100, offset 90
    // with length 20 fails because only 10 bytes remain.
    return offset <= size && length <= size - offset;
}

// PN_XNUM in e_phnum means the real count is stored elsewhere, so it cannot serve as a loop bound.
// The entry size must match because check_extent steps through the table by sizeof(ElfW(Phdr)).
bool is_own_shared_object(const ElfW(Ehdr) & h) {
    return std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 && h.e_ident[EI_CLASS] == OWN_CLASS &&
           h.e_ident[EI_DATA] == ELFDATA2LSB && h.e_ident[EI_VERSION] == EV_CURRENT &&
           h.e_type == ET_DYN && h.e_machine == OWN_MACHINE &&
           h.e_phentsize == sizeof(ElfW(Phdr)) && h.e_phnum > 0 && h.e_phnum != PN_XNUM;
}

// Every part of the file the headers point at must be in the file.
const char* check_extent(int fd, const ElfW(Ehdr) & h, std::uint64_t size) {
    const std::uint64_t table = std::uint64_t{h.e_phnum} * sizeof(ElfW(Phdr));
    if (!fits(h.e_phoff, table, size)) return CUT_SHORT;
    bool loads = false;
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p{};
        if (!read_at(fd, &p, sizeof p, h.e_phoff + std::uint64_t{i} * sizeof p)) return UNREADABLE;
        if (p.p_type == PT_LOAD) loads = true;
        // Segments with no file bytes, such as pure zero-filled data, are skipped: their offset
        // need not lie inside the file.
        if (p.p_filesz > 0 && !fits(p.p_offset, p.p_filesz, size)) return CUT_SHORT;
    }
    if (!loads) return NOT_OURS;
    // The section table comes last in the file: its absence shows a copy cut anywhere.
    if (h.e_shoff != 0) {
        // In ELF, a section count of 0 with a table present means the count is held in the first
        // section header, so at least that one entry must fit.
        const std::uint64_t sections = h.e_shnum == 0 ? 1 : h.e_shnum;
        if (!fits(h.e_shoff, sections * h.e_shentsize, size)) return CUT_SHORT;
    }
    return nullptr;
}

}  // namespace

LibraryCheck check_library_file(const char* path, const char** problem) {
    bool not_regular = false;
    const int fd = open_regular_fd(path, &not_regular);
    if (fd < 0) {
        *problem = NOT_REGULAR;
        return not_regular ? LibraryCheck::refused : LibraryCheck::missing;
    }
    struct stat st {};
    ElfW(Ehdr) h{};
    const char* found = nullptr;
    if (::fstat(fd, &st) != 0) {
        found = UNREADABLE;
    } else if (static_cast<std::uint64_t>(st.st_size) < sizeof h) {
        // Too short for the ELF header: a cut-short library if it starts like one.
        char magic[SELFMAG] = {};
        // A file of 10 bytes starting with the ELF magic is reported as cut short; one too small
        // to hold even the magic fails the read and is reported as not ours.
        const bool elf = read_at(fd, magic, SELFMAG, 0) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
        found = elf ? CUT_SHORT : NOT_OURS;
    } else if (!read_at(fd, &h, sizeof h, 0)) {
        found = UNREADABLE;
    } else if (!is_own_shared_object(h)) {
        found = NOT_OURS;
    } else {
        found = check_extent(fd, h, static_cast<std::uint64_t>(st.st_size));
    }
    ::close(fd);
    *problem = found;
    return found == nullptr ? LibraryCheck::usable : LibraryCheck::refused;
}
