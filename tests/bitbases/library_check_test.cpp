// Bitbase files that are not what they seem: a library cut short by an interrupted copy, a
// library of another kind, FIFOs in place of the library or of a table. The dynamic loader
// would die of SIGBUS on the first and wait for ever on a FIFO; the engine refuses them and
// plays on without (those) bitbases.
#include "bitbases/library_check.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bitbases/bitbase_loader.h"
#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;

const std::string LIB = EGBB_LIBRARY_NAME;
const std::filesystem::path TABLES = EGBB_TEST_DIR;
const std::filesystem::path REAL_LIBRARY = TABLES / LIB;
// These phrases are compared whole with the checker's text, and the start-up tests look for the
// same words inside the engine's "Error (path phrase)" line, so a rewording there has to be
// matched here.
const std::string CUT_SHORT = "is shorter than its headers say (an unfinished copy?)";
const std::string NOT_OURS = "is not a shared library for this build";
const std::string NOT_REGULAR = "is not a regular file";

std::string bytes_of(const std::filesystem::path& p) {
    return engine_run::read_file(p);
}

// The checker's answer, with its phrase copied into a string; empty for a usable file.
struct Checked {
    LibraryCheck verdict;
    std::string problem;
};

// The pointer starts null and is not read for a usable file. With any other verdict it is turned
// into a string, so check_library_file has to set it for a missing file as well as for a refused
// one.
Checked check(const std::filesystem::path& p) {
    const char* problem = nullptr;
    const LibraryCheck verdict = check_library_file(p.c_str(), &problem);
    return {verdict, verdict == LibraryCheck::usable ? "" : problem};
}

class LibraryFile : public ::testing::Test {
   protected:
    // Each call overwrites the same file, so a returned path must be checked before the next call
    // changes what it names.
    [[nodiscard]] std::filesystem::path with(const std::string& bytes) const {
        engine_run::write_file(file_, bytes);
        return file_;
    }
    EngineDir dir_;
    // Built from dir_, which is why dir_ has to be declared first.
    std::filesystem::path file_ = dir_.path() / LIB;
};

// The second check is the control for the tests below: a copy written through with() unchanged
// still passes, so their refusals come from the cut or the patch and not from the copying.
TEST_F(LibraryFile, TheRealLibraryIsUsable) {
    EXPECT_EQ(check(REAL_LIBRARY).verdict, LibraryCheck::usable);
    EXPECT_EQ(check(with(bytes_of(REAL_LIBRARY))).verdict, LibraryCheck::usable);
}

// From 4 bytes on the ELF magic is whole, so the file counts as a library that ends too early. The
// sizes fall within the header, on both sides of the 64 bytes an ELF64 header takes, and further
// on, down to a single byte missing at the end.
TEST_F(LibraryFile, EveryCutOfItIsRefused) {
    const std::string whole = bytes_of(REAL_LIBRARY);
    // Keeps the list honest: with a library of 100000 bytes or less, the cut at 100000 would drop
    // nothing and the file would be usable.
    ASSERT_GT(whole.size(), 100000u);
    for (std::size_t size :
         {std::size_t{4}, std::size_t{40}, std::size_t{63}, std::size_t{64}, std::size_t{200},
          std::size_t{800}, std::size_t{4096}, std::size_t{50000}, std::size_t{100000},
          whole.size() - 100, whole.size() - 1}) {
        const Checked c = check(with(whole.substr(0, size)));
        EXPECT_EQ(c.verdict, LibraryCheck::refused) << size;
        EXPECT_EQ(c.problem, CUT_SHORT) << size;
    }
    // Too short for the four magic bytes, so nothing marks the file as a library and the other
    // phrase is due.
    for (std::size_t size : {0, 3}) EXPECT_EQ(check(with(whole.substr(0, size))).problem, NOT_OURS);
}

TEST_F(LibraryFile, OtherKindsOfFileAreRefused) {
    const std::string whole = bytes_of(REAL_LIBRARY);
    // One byte to overwrite, at its offset in the ELF header. The first patch takes the word size
    // this build does not have (1 is 32-bit, 2 is 64-bit); '\50' is octal, 40 in decimal.
    struct Patch {
        std::size_t at;
        char value;
    };
    // The word size, the byte order, the file type (an executable) and the machine (ARM).
    for (const Patch p : {Patch{4, sizeof(void*) == 8 ? '\1' : '\2'}, Patch{5, '\2'},
                          Patch{16, '\2'}, Patch{18, '\50'}}) {
        // Starts from the whole library each time, so one field alone is wrong when the verdict is
        // given.
        std::string changed = whole;
        changed[p.at] = p.value;
        EXPECT_EQ(check(with(changed)).problem, NOT_OURS) << p.at;
    }
    // Long enough that its length cannot be the reason; the script after it is the short
    // counterpart.
    EXPECT_EQ(check(with(std::string(200000, 'x'))).problem, NOT_OURS);
    EXPECT_EQ(check(with("#!/bin/sh\necho hello\n")).problem, NOT_OURS);
}

// The order matters: the path is checked while nothing is there, and mkfifo then needs the name
// free. The FIFO has no writer, so a checker that opened it for reading in the ordinary blocking
// way would hang the test here.
TEST_F(LibraryFile, FifoDirectoryAndNothingAtAll) {
    EXPECT_EQ(check(file_).verdict, LibraryCheck::missing);
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    EXPECT_EQ(check(file_).verdict, LibraryCheck::refused);
    EXPECT_EQ(check(file_).problem, NOT_REGULAR);
    EXPECT_EQ(check(dir_.path()).problem, NOT_REGULAR);
}

// An engine directory with ./egbb/ holding the test tables and the library as given.
void fill_egbb(const EngineDir& dir, const std::string& library) {
    const std::filesystem::path egbb = dir.path() / "egbb";
    std::filesystem::create_directory(egbb);
    // Only the tables are copied. The real library may lie beside them, and the one under test is
    // written from the bytes given.
    for (const auto& entry : std::filesystem::directory_iterator(TABLES))
        if (entry.path().extension() == ".tvb")
            std::filesystem::copy_file(entry.path(), egbb / entry.path().filename());
    engine_run::write_file(egbb / LIB, library);
}

// Start-up must print the fault, the failed load and the loading time in this order after the
// first line, which is not checked. The last line has to be a move: the engine still answers e2e4.
TEST(DamagedLibrary, EngineSaysSoAndPlaysOn) {
    const std::string whole = bytes_of(REAL_LIBRARY);
    for (std::size_t size : {std::size_t{800}, std::size_t{4096}, std::size_t{30000},
                             std::size_t{100000}, whole.size() - 100}) {
        EngineDir dir;
        fill_egbb(dir, whole.substr(0, size));
        dir.write("tavorin.ini", "sd 2\n");  // a short search: the test is about start-up
        const auto r = dir.run("new\ne2e4\n");
        EXPECT_EQ(r.status, 0) << size;
        const auto lines = r.lines();
        ASSERT_GE(lines.size(), 5u) << size << "\n" << r.out;
        EXPECT_EQ(lines[1], "Error (./egbb/" + LIB + " " + CUT_SHORT + ")") << size;
        EXPECT_EQ(lines[2], "EgbbProbe not Loaded!") << size;
        EXPECT_EQ(lines[3], "loading_time = 0s") << size;
        EXPECT_EQ(lines.back().rfind("move ", 0), 0u) << size << "\n" << r.out;
    }
}

TEST(DamagedLibrary, FifoInItsPlaceIsRefusedAtOnce) {
    EngineDir dir;
    fill_egbb(dir, "");
    const std::filesystem::path library = dir.path() / "egbb" / LIB;
    // fill_egbb has put an empty regular file there, and mkfifo fails on a name that exists.
    std::filesystem::remove(library);
    ASSERT_EQ(::mkfifo(library.c_str(), 0644), 0);
    const auto r = dir.run("protover 2\n");
    EXPECT_EQ(r.status, 0);
    const auto lines = r.lines();
    ASSERT_GE(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[1], "Error (./egbb/" + LIB + " " + NOT_REGULAR + ")");
    EXPECT_EQ(lines[2], "EgbbProbe not Loaded!");
    EXPECT_EQ(lines.back(), "feature done=1");
}

// The KRK table as the library makes it: a 40-byte header (magic, format 2, block size,
// positions, 10 blocks, name), 11 offsets, then the blocks.
std::string krk() {
    return bytes_of(TABLES / "krk.tvb");
}

// Works on its own copy of the bytes; the offset is not checked and must lie inside them.
std::string patched(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

std::string size_of(std::size_t n) {
    return std::to_string(n) + " bytes";
}

// One damaged file and the words expected for it. Both are functions, so the real table is read
// when the case runs, not when the suite is registered.
struct UnusableTable {
    const char* name;
    // Puts the damaged file at path (./egbb/krk.tvb of a fresh engine directory).
    std::function<void(const std::filesystem::path&)> make;
    std::function<std::string()> why;  // the phrase after the path
};

// Found by GoogleTest through the parameter's namespace; without it a failure would show the
// struct as raw bytes.
void PrintTo(const UnusableTable& c, std::ostream* os) {
    *os << c.name;
}

std::function<void(const std::filesystem::path&)> bytes(std::function<std::string()> content) {
    return [content](const std::filesystem::path& p) { engine_run::write_file(p, content()); };
}

// A relative target is resolved from the link's own directory: "krk.tvb" therefore leads back to
// the link itself, and "gone.tvb" to a name that is not in egbb.
std::function<void(const std::filesystem::path&)> link_to(const char* target) {
    return [target](const std::filesystem::path& p) { std::filesystem::create_symlink(target, p); };
}

// Keeps only the pointer, so the phrase must outlive the run, as a literal does.
std::function<std::string()> said(const char* why) {
    return [why] { return std::string(why); };
}

class DamagedTable : public ::testing::TestWithParam<UnusableTable> {};

// Each unusable table file is named in one line with its fault; the library goes on without
// that table (its positions answer 99999) and serves the others. Start-up does not wait on a
// FIFO in place of a table.
TEST_P(DamagedTable, IsNamedAndLeftOut) {
    const UnusableTable& c = GetParam();
    EngineDir dir;
    fill_egbb(dir, bytes_of(REAL_LIBRARY));
    const std::filesystem::path table = dir.path() / "egbb" / "krk.tvb";
    // The good copy has to go first: a FIFO, link or directory cannot be made over an existing
    // name.
    std::filesystem::remove(table);
    c.make(table);
    dir.write("tavorin.ini", "egbb_load_type 1\n");
    const auto r = dir.run(
        "setboard 8/8/8/3k4/R7/8/8/4K3 w - - 0 1\nscore\n"
        "setboard 8/8/8/3k4/Q7/8/8/4K3 w - - 0 1\nscore\nquit\n");
    EXPECT_EQ(r.status, 0);
    const auto lines = r.lines();
    // An exact count, so a second complaint, or one about another table, fails the test too.
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[1], "Error (./egbb/krk.tvb " + c.why() + "): playing without this table");
    EXPECT_EQ(lines[2], "loading_time = 0s");
    EXPECT_EQ(lines[3], "bitbase_score = 99999");  // KRK: the damaged file
    // Stops before the number is parsed if the line is a different one; the prefix is 16
    // characters long, hence substr(16) below.
    ASSERT_EQ(lines[4].rfind("bitbase_score = ", 0), 0u);
    EXPECT_GT(std::stoi(lines[4].substr(16)), 1000);  // KQK: a win, from its table
    EXPECT_EQ(lines[5], "Bye Bye");
}

// Each case is damaged in one way and expects the phrase for that fault. The 30 bytes fall short
// of the 40-byte header, while the 5000 bytes of one value are long enough and fail on their
// content. Sizes in the last phrases are worked out from the real table, so they hold if it is
// made anew with another length.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedTable,
    ::testing::Values(
        UnusableTable{
            "Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
            said("is not a regular file")},
        UnusableTable{"Directory",
                      [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                      said("is not a regular file")},
        UnusableTable{"DevZero", link_to("/dev/zero"), said("is not a regular file")},
        UnusableTable{"SymlinkLoop", link_to("krk.tvb"),
                      said("cannot be opened: Too many levels of symbolic links")},
        UnusableTable{"DanglingLink", link_to("gone.tvb"),
                      said("is a link to a file that does not exist")},
        UnusableTable{"Empty", bytes([] { return std::string(); }), said("is empty")},
        UnusableTable{"ShorterThanTheHeader", bytes([] { return krk().substr(0, 30); }),
                      said("is too short for its header (30 bytes)")},
        UnusableTable{"RandomBytes", bytes([] { return std::string(5000, '\x5a'); }),
                      said("is not a bitbase table")},
        UnusableTable{"AnotherTable", bytes([] { return bytes_of(TABLES / "kqk.tvb"); }),
                      said("holds another table (KQK)")},
        UnusableTable{"AnotherFormat", bytes([] { return patched(krk(), 8, '\3'); }),
                      said("is of table format 3, not 2")},
        UnusableTable{"HeaderOfAnotherSize", bytes([] { return patched(krk(), 16, '\1'); }),
                      said("has a header that does not fit its table")},
        UnusableTable{"OffsetsDoNotClimb", bytes([] { return patched(krk(), 40, '\0'); }),
                      said("has block offsets that do not fit")},
        UnusableTable{"CutInTheOffsets", bytes([] { return krk().substr(0, 100); }),
                      said("is cut short (100 bytes)")},
        UnusableTable{"CutInTheBlocks", bytes([] { return krk().substr(0, krk().size() - 100); }),
                      [] {
                          return "is cut short (" + size_of(krk().size() - 100) + " of " +
                                 size_of(krk().size()) + ")";
                      }},
        UnusableTable{"LongerThanItsBlocks", bytes([] { return krk() + "x"; }),
                      [] {
                          return "is longer than its blocks (" + size_of(krk().size() + 1) +
                                 " for " + size_of(krk().size()) + ")";
                      }}),
    [](const ::testing::TestParamInfo<UnusableTable>& info) {
        // Becomes the end of the test's name, as in Files/DamagedTable.IsNamedAndLeftOut/Fifo, so
        // names must be unique and made of letters, digits or underscores.
        return std::string(info.param.name);
    });

}  // namespace
