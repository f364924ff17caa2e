// A book.dat that is there but cannot be used as a book, through the real program: one line
// names the file and says why, and the engine plays on without a book.
#include <sys/stat.h>

#include <random>
#include <string>

#include "book_fixture.h"
#include "support/transcript.h"

namespace {

namespace fs = std::filesystem;
using engine_run::EngineDir;
using transcript::conversation_is;
using transcript::Lines;

enum class Kind { bytes, directory, fifo, link };

struct UnusableBook {
    const char* name;
    Kind kind;
    const char* target;      // where the link points
    std::string (*bytes)();  // made when the test runs: the board tables exist by then
    const char* why;         // the phrase after "book.dat"
};

void PrintTo(const UnusableBook& c, std::ostream* os) {
    *os << c.name;
}

void make_book(const EngineDir& dir, const UnusableBook& c) {
    const fs::path path = dir.path() / "book.dat";
    switch (c.kind) {
        case Kind::bytes:
            dir.write("book.dat", c.bytes());
            break;
        case Kind::directory:
            fs::create_directory(path);
            break;
        case Kind::fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::link:
            fs::create_symlink(c.target, path);
            break;
    }
}

std::string random_bytes(std::size_t n) {
    std::mt19937 rng(32);
    std::string out(n, '\0');
    for (char& ch : out) ch = static_cast<char>(rng() & 0xFF);
    return out;
}

// The small book with its header counting other numbers of records.
std::string recounted(std::uint32_t white, std::uint32_t black) {
    std::string bytes = book_test::small_book();
    encode_u32(white, reinterpret_cast<unsigned char*>(&bytes[0]));
    encode_u32(black, reinterpret_cast<unsigned char*>(&bytes[4]));
    return bytes;
}

std::string none() {
    return "";
}

class BookDat : public ::testing::TestWithParam<UnusableBook> {};

TEST_P(BookDat, IsNamedWithItsFaultAndLeftOut) {
    const UnusableBook& c = GetParam();
    EngineDir dir;
    dir.write("tavorin.ini", transcript::QUICK_INI);
    make_book(dir, c);
    // No book: nothing listed, and the engine plays on (here its only move).
    const auto r =
        dir.run("book\nbook on\nbook\nsetboard k7/8/8/8/8/7p/1q5P/K7 w - - 0 1\ngo\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(
        conversation_is({std::string("Error (book.dat ") + c.why + "): playing without a book",
                         "move a1b2", "Bye Bye"},
                        transcript::protocol_lines(r.out)));
}

// The small book is 8 + 3 x 16 = 56 bytes, two records for White and one for Black.
INSTANTIATE_TEST_SUITE_P(
    Files, BookDat,
    ::testing::Values(
        UnusableBook{"Directory", Kind::directory, "", none, "is not a regular file"},
        UnusableBook{"Fifo", Kind::fifo, "", none, "is not a regular file"},
        UnusableBook{"DevZero", Kind::link, "/dev/zero", none, "is not a regular file"},
        UnusableBook{"DevNull", Kind::link, "/dev/null", none, "is not a regular file"},
        UnusableBook{"SymlinkLoop", Kind::link, "book.dat", none,
                     "cannot be opened: Too many levels of symbolic links"},
        UnusableBook{"DanglingLink", Kind::link, "gone.dat", none,
                     "is a link to a file that does not exist"},
        UnusableBook{"Empty", Kind::bytes, "", none, "is empty"},
        UnusableBook{"SevenBytes", Kind::bytes, "", [] { return std::string("1234567"); },
                     "is too short for its header (7 bytes)"},
        UnusableBook{"CutInsideARecord", Kind::bytes, "",
                     [] { return book_test::small_book().substr(0, 51); },
                     "is not a whole number of records (51 bytes): cut short or no book"},
        UnusableBook{"CutAtARecord", Kind::bytes, "",
                     [] { return book_test::small_book().substr(0, 40); },
                     "has a header that counts 2 + 1 records for the 2 it holds"},
        UnusableBook{"HeaderCountsFewer", Kind::bytes, "", [] { return recounted(1, 1); },
                     "has a header that counts 1 + 1 records for the 3 it holds"},
        UnusableBook{"HeaderCountsOverflow", Kind::bytes, "",
                     [] { return recounted(0xFFFFFFFF, 4); },
                     "has a header that counts 4294967295 + 4 records for the 3 it holds"},
        UnusableBook{"RandomBytes", Kind::bytes, "", [] { return random_bytes(1003); },
                     "is not a whole number of records (1003 bytes): cut short or no book"}),
    [](const ::testing::TestParamInfo<UnusableBook>& info) {
        return std::string(info.param.name);
    });

}  // namespace
