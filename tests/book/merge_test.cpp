/*
 * Runs merge_books on small books in a scratch directory and checks the merged file and the text
 * it prints. The two merge helpers write the sources, capture the output and read the result back
 * into a MergeRun, and rows turns a group of entries into plain numbers that can be compared. The
 * tests for missing files and for merging into a source call merge_books directly, because they
 * have to choose the paths themselves.
 */
#include <string>
#include <vector>

#include "book/book_merge.h"
#include "book_fixture.h"

namespace {

using book_test::BookImage;
using book_test::entry;

struct MergeRun {
    std::string out;
    BookImage book;
    // Stays false when no output file appeared; book then keeps its default state and says nothing
    // about the merge.
    bool written = false;
};

MergeRun merge(const std::string& bytes1, const std::string& bytes2, double w1, double w2) {
    engine_run::EngineDir dir;
    dir.write("a.dat", bytes1);
    dir.write("b.dat", bytes2);
    const std::string a = (dir.path() / "a.dat").string();
    const std::string b = (dir.path() / "b.dat").string();
    const std::string out = (dir.path() / "out.dat").string();
    MergeRun r;
    r.out = book_test::captured([&] { merge_books(a.c_str(), b.c_str(), out.c_str(), w1, w2); });
    r.written = book_test::file_exists(out);
    if (r.written) r.book = book_test::read_image(dir.read("out.dat"));
    return r;
}

MergeRun merge(const BookImage& x, const BookImage& y, double w1, double w2) {
    return merge(book_test::bytes_of(x), book_test::bytes_of(y), w1, w2);
}

// Columns are key, wins, losses, draws and learn, so index 4 of a row is the learn value.
std::vector<std::vector<std::uint64_t>> rows(const std::vector<BookEntry>& group) {
    std::vector<std::vector<std::uint64_t>> out;
    for (const BookEntry& e : group) out.push_back({e.key, e.wins, e.losses, e.draws, e.learn});
    return out;
}

// The two images share key 9 in White's group and key 7 in Black's; their other keys occur in one
// image only. 0x9000000000000000 has its top bit set, so a signed comparison would sort it before
// 3 instead of last.
const BookImage first = book_test::image(
    {entry(3, 1, 2, 3, 100), entry(9, 4, 0, 0, 400), entry(0x9000000000000000, 1, 1, 1, 100)},
    {entry(2, 0, 1, 0, 100), entry(7, 2, 2, 2, 0)});
const BookImage second = book_test::image({entry(5, 1, 0, 0, 100), entry(9, 1, 1, 1, 100)},
                                          {entry(7, 1, 0, 0, 100), entry(8, 0, 0, 5, 100)});

TEST(MergeBooks, BookWithItselfDoublesCountsAndLearn) {
    const MergeRun r = merge(first, first, 1, 1);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(rows(r.book.white), (std::vector<std::vector<std::uint64_t>>{
                                      {3, 2, 4, 6, 200},
                                      {9, 8, 0, 0, 800},
                                      {0x9000000000000000, 2, 2, 2, 200},
                                  }));
    EXPECT_EQ(rows(r.book.black),
              (std::vector<std::vector<std::uint64_t>>{{2, 0, 2, 0, 200}, {7, 4, 4, 4, 0}}));
}

// A record found in one book is weighted once, one found in both a second time when the two are
// added: key 3 gets 100 * .5 = 50, Black's key 7 gets 0 + 100 * .5 * .5 = 25. Wins, losses and
// draws are added unweighted, so key 9 has 4 + 1 = 5 wins.
TEST(MergeBooks, WeightsApplyOnReadingAndAgainWhenCombined) {
    const MergeRun r = merge(first, second, 0.5, 0.5);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(rows(r.book.white), (std::vector<std::vector<std::uint64_t>>{
                                      {3, 1, 2, 3, 50},
                                      {5, 1, 0, 0, 50},
                                      {9, 5, 1, 1, 125},  // 400 * .5 * .5 + 100 * .5 * .5
                                      {0x9000000000000000, 1, 1, 1, 50},
                                  }));
    EXPECT_EQ(rows(r.book.black), (std::vector<std::vector<std::uint64_t>>{
                                      {2, 0, 1, 0, 50}, {7, 3, 2, 2, 25}, {8, 0, 0, 5, 50}}));
    const std::string sources = "3 2 positions from ";
    EXPECT_EQ(r.out.rfind("Merging...\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n" + sources), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2 2 positions from "), std::string::npos) << r.out;
    // White's count comes first, then Black's; a shared key counts once, so 3 + 2 records become 4
    // and 2 + 2 become 3.
    EXPECT_NE(r.out.find("\n4 3 positions  to  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "Finished\n");
}

TEST(MergeBooks, EmptySecondBookReproducesTheFirstWeighted) {
    const MergeRun r = merge(first, BookImage{}, 2, 7);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.book.white_count, 3u);
    EXPECT_EQ(r.book.black_count, 2u);
    // Found in one book only, so weighted once: 400 * 2 = 800. The weight 7 belongs to the empty
    // book and changes nothing.
    EXPECT_EQ(rows(r.book.white)[1], (std::vector<std::uint64_t>{9, 4, 0, 0, 800}));
    const MergeRun swapped = merge(BookImage{}, first, 7, 1);
    EXPECT_EQ(rows(swapped.book.white), rows(first.white));
    EXPECT_EQ(rows(swapped.book.black), rows(first.black));
}

TEST(MergeBooks, KeysStayAscendingAndEmptyRecordsAreDropped) {
    const BookImage with_empty = book_test::image({entry(0, 5, 5, 5), entry(4, 1, 0, 0)}, {});
    const MergeRun r = merge(with_empty, second, 1, 1);
    ASSERT_TRUE(r.written);
    // Keys 4, 5 and 9 remain; the record with key 0 is dropped although it counts 15 games.
    EXPECT_EQ(r.book.white_count, 3u);
    std::uint64_t last = 0;
    for (const auto* g : {&r.book.white, &r.book.black}) {
        last = 0;
        for (const BookEntry& e : *g) {
            // As last starts at 0, the strict comparison rejects a surviving key 0 as well as
            // duplicates.
            EXPECT_GT(e.key, last);
            last = e.key;
        }
    }
}

TEST(MergeBooks, SumsAndWeightsStayInSixteenBits) {
    const BookImage big = book_test::image({entry(1, 60000, 40000, 1, 60000)}, {});
    const MergeRun r = merge(big, big, 1, 1);
    // 60000 + 60000 and 40000 + 40000 both stop at 65535; plain 16-bit sums would wrap to 54464
    // and 14464.
    EXPECT_EQ(rows(r.book.white)[0], (std::vector<std::uint64_t>{1, 65535, 65535, 2, 65535}));
    const MergeRun negative = merge(big, big, -1, -1);
    // The learn value has to become 0 at the first weighting: if -60000 were carried on, the
    // second factor of -1 would make it positive again.
    EXPECT_EQ(rows(negative.book.white)[0][4], 0u);
}

TEST(MergeBooks, SourceShorterThanItsHeaderIsCutToWhatItHolds) {
    std::string bytes = book_test::bytes_of(first);
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = '\xFF';  // White count 4294967295
    const MergeRun r = merge(bytes, book_test::bytes_of(BookImage{}), 1, 1);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.book.white_count, 5u);  // every record of the file, read as White's
    EXPECT_EQ(r.book.black_count, 0u);
    EXPECT_NE(r.out.find("holds fewer records than its header counts"), std::string::npos);
}

TEST(MergeBooks, MissingSourceOrOutputEndsSilently) {
    engine_run::EngineDir dir;
    dir.write("a.dat", book_test::bytes_of(first));
    const std::string a = (dir.path() / "a.dat").string();
    const std::string none = (dir.path() / "none.dat").string();
    const std::string bad_out = (dir.path() / "no_dir" / "out.dat").string();
    // a.dat is also the output in this call and the next, so the comparison at the end shows that
    // a missing source leaves an existing output file untouched.
    EXPECT_EQ(book_test::captured([&] { merge_books(a.c_str(), none.c_str(), a.c_str(), 1, 1); }),
              "");
    EXPECT_EQ(book_test::captured([&] { merge_books(none.c_str(), a.c_str(), a.c_str(), 1, 1); }),
              "");
    EXPECT_EQ(
        book_test::captured([&] { merge_books(a.c_str(), a.c_str(), bad_out.c_str(), 1, 1); }), "");
    EXPECT_EQ(dir.read("a.dat"), book_test::bytes_of(first));
}

TEST(MergeBooks, IntoOneOfItsSourcesKeepsTheData) {
    engine_run::EngineDir dir;
    dir.write("a.dat", book_test::bytes_of(first));
    const std::string a = (dir.path() / "a.dat").string();
    (void)book_test::captured([&] { merge_books(a.c_str(), a.c_str(), a.c_str(), 1, 1); });
    // The doubled counts need the source data to be read before the file is replaced.
    const BookImage doubled = book_test::read_image(dir.read("a.dat"));
    EXPECT_EQ(rows(doubled.white)[0], (std::vector<std::uint64_t>{3, 2, 4, 6, 200}));
    EXPECT_EQ(doubled.black_count, 2u);
}

}  // namespace
