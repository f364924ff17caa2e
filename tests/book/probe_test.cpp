/*
 * Checks how the engine reads its opening book: the move a probe picks, the table it prints, the
 * lookup of single records, the opening of a path, and the draw rules. Book tests build an image
 * from entries, write it to a scratch directory, open it there and pass the open book to the probe
 * or the lookup. The first list of an image is White's group and the second Black's, and a record
 * belongs to the side whose move leads to its position. Tests take their keys from the board first
 * and set the position to be probed afterwards.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/book_probe.h"
#include "book/draw_rule.h"
#include "book_fixture.h"

namespace {

using book_test::board;
using book_test::entry;
using book_test::key_after;
using book_test::list_legal_moves;

// A scratch directory holding one book file, opened as the tests ask.
class ScratchBook {
   public:
    explicit ScratchBook(const std::string& bytes) { dir_.write("test.dat", bytes); }
    explicit ScratchBook(const book_test::BookImage& b) : ScratchBook(book_test::bytes_of(b)) {}
    [[nodiscard]] std::string path() const { return (dir_.path() / "test.dat").string(); }
    [[nodiscard]] BookFile open() const {
        BookFile b;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The damaged images go through here too, so even an empty file has to
        // open.
        EXPECT_TRUE(open_book_file(b, path().c_str()));
        return b;
    }

   private:
    engine_run::EngineDir dir_;
};

struct Probe {
    Move move;
    std::string out;
};

// Generates the legal moves before the capture starts, so that out holds nothing but what
// book_probe prints. The lambda stores the chosen move while captured() collects the text.
Probe probe(Searcher& s, const BookFile& b) {
    list_legal_moves(s);
    Probe p{NO_MOVE, ""};
    p.out = book_test::captured([&] { p.move = book_probe(s, b); });
    return p;
}

constexpr const char* HEADER = "  Move   Played     +        -        =     Learn  Sortv\n";

TEST(BookProbe, WorkedExampleOfTheRating) {
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    ScratchBook book(book_test::image({entry(e4, 6, 2, 2)}, {}));
    const BookFile b = book.open();
    // The rating contains a random bonus of 0 to 15. Seeding, drawing once and seeding again with
    // the same number lets the test know the bonus in advance, provided that the probe's draw for
    // e4 is the first one after the second seeding.
    std::srand(7);
    const int bonus = static_cast<int>(15LL * std::rand() / 2147483647);
    std::srand(7);
    ASSERT_NE(set_position(s, START_FEN), SetupResult::illegal);
    const Probe p = probe(s, b);
    EXPECT_EQ(std::string(move_to_long(p.move).c_str()), "e2-e4");
    char line[128];
    // 6 wins, 2 losses and 2 draws make 10 games, hence 60, 20 and 20 per cent. The 100 is the
    // Learn value of an entry that names none.
    std::snprintf(line, sizeof line, " e2-e4       10   60.00%%   20.00%%   20.00%%    100 %6d\n",
                  70 + bonus);
    EXPECT_EQ(p.out, std::string(HEADER) + line);
}

// Two ways to a rating of 0: e4 scores well but has Learn 0, and d4 has 50 losses and nothing
// else. Both rows are still printed, and NO_MOVE comes back unless a third move such as Nf3 has a
// positive rating.
TEST(BookProbe, LearnZeroAndLossesOnlyAreListedButNeverChosen) {
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    const std::uint64_t d4 = key_after(s, {"d4"});
    const std::uint64_t nf3 = key_after(s, {"Nf3"});
    ScratchBook book(book_test::image({entry(e4, 90, 5, 5, 0), entry(d4, 0, 50, 0)}, {}));
    ScratchBook with_nf3(
        book_test::image({entry(e4, 90, 5, 5, 0), entry(d4, 0, 50, 0), entry(nf3, 2, 0, 0)}, {}));
    // Ratings have a random part, so a single round could pass by luck. Twenty rounds make it
    // likely that a bonus wrongly added to a zero rating would show up.
    for (int round = 0; round < 20; ++round) {
        ASSERT_NE(set_position(s, START_FEN), SetupResult::illegal);
        const Probe without = probe(s, book.open());
        EXPECT_EQ(without.move, NO_MOVE);
        EXPECT_EQ(without.out, std::string(HEADER) +
                                   " e2-e4      100   90.00%    5.00%    5.00%      0      0\n"
                                   " d2-d4       50    0.00%  100.00%    0.00%    100      0\n");
        const Probe with = probe(s, with_nf3.open());
        EXPECT_EQ(std::string(move_to_long(with.move).c_str()), "Ng1-f3");
    }
}

TEST(BookProbe, NothingInTheBookPrintsNothing) {
    Searcher& s = board();
    const std::uint64_t after_e4_e5 = key_after(s, {"e4", "e5"});
    // The book is not empty, but its one record is reached by Black's reply e5, so no first move
    // of White leads to it. Not even the header line may be printed then.
    ScratchBook book(book_test::image({}, {entry(after_e4_e5, 3, 1, 0)}));
    ASSERT_NE(set_position(s, START_FEN), SetupResult::illegal);
    const Probe p = probe(s, book.open());
    EXPECT_EQ(p.move, NO_MOVE);
    EXPECT_EQ(p.out, "");
    BookFile closed;  // no book open at all
    const Probe none = probe(s, closed);
    EXPECT_EQ(none.move, NO_MOVE);
    EXPECT_EQ(none.out, "");
}

// After the four knight moves the start position is back, and Nf3 would bring about the position
// after ply 1 again. Its 50 wins would easily beat the single win of d4, so the choice of d4 shows
// that the repetition was left out.
TEST(BookProbe, MoveThatRepeatsThePositionCountsAsNotPlayed) {
    Searcher& s = board();
    const std::uint64_t nf3 = key_after(s, {"Nf3"});
    const std::uint64_t d4 = key_after(s, {"Nf3", "Nf6", "Ng1", "Ng8", "d4"});
    ScratchBook book(book_test::image({entry(nf3, 50, 0, 0), entry(d4, 1, 0, 0)}, {}));
    book_test::play(s, {"Nf3", "Nf6", "Ng1", "Ng8"});
    const Probe p = probe(s, book.open());
    EXPECT_EQ(std::string(move_to_long(p.move).c_str()), "d2-d4");
    EXPECT_EQ(p.out.find("Ng1-f3"), std::string::npos) << p.out;
}

// With 0 games there is nothing to divide the percentages by. Such a record is not listed at all,
// unlike one with losses only.
TEST(BookProbe, RecordThatCountsNoGameIsPassedOver) {
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    ScratchBook book(book_test::image({entry(e4, 0, 0, 0)}, {}));
    ASSERT_NE(set_position(s, START_FEN), SetupResult::illegal);
    const Probe p = probe(s, book.open());
    EXPECT_EQ(p.move, NO_MOVE);
    EXPECT_EQ(p.out, "");
}

TEST(BookLookup, EachMoverSearchesOnlyItsOwnGroup) {
    const book_test::BookImage image =
        book_test::image({entry(10, 1, 0, 0), entry(20, 1, 0, 0), entry(30, 1, 0, 0)},
                         {entry(5, 1, 0, 0), entry(25, 1, 0, 0), entry(40, 1, 0, 0)});
    struct Case {
        std::uint64_t key;
        int mover;
        bool found;
    };
    // Besides the keys of both groups, the cases try a key below the first record (0), one above
    // the last (all bits set) and ones that fall between two records (15 and 26).
    const Case cases[] = {
        {10, WHITE, true},
        {20, WHITE, true},
        {30, WHITE, true},
        {5, WHITE, false},
        {25, WHITE, false},
        {40, WHITE, false},
        {5, BLACK, true},
        {25, BLACK, true},
        {40, BLACK, true},
        {10, BLACK, false},
        {30, BLACK, false},
        {0, WHITE, false},
        {~std::uint64_t{0}, BLACK, false},
        {15, WHITE, false},
        {26, BLACK, false},
    };
    ScratchBook book(image);
    const BookFile b = book.open();
    for (const Case& c : cases) {
        BookEntry e;
        EXPECT_EQ(book_lookup(b, c.key, c.mover, e), c.found) << c.key << " " << c.mover;
        if (c.found) {
            EXPECT_EQ(e.key, c.key);
        }
    }
}

TEST(BookLookup, KeysCompareAsUnsignedNumbers) {
    // Read as a signed number this key is negative and would sort before 1, so a signed comparison
    // would look for it on the wrong side.
    const std::uint64_t high = std::uint64_t{0x8000000000000001};
    ScratchBook book(book_test::image({entry(1, 1, 0, 0), entry(high, 1, 0, 0)}, {}));
    BookEntry e;
    EXPECT_TRUE(book_lookup(book.open(), high, WHITE, e));
    EXPECT_TRUE(book_lookup(book.open(), 1, WHITE, e));
}

// Damaged books: every lookup ends, finds none of the keys that are not there, and reads
// nothing outside the file (the sanitizer build checks the last).
TEST(BookLookup, DamagedAndTruncatedBooksNeverFail) {
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    std::string sound = book_test::bytes_of(book_test::image(
        {entry(7, 1, 0, 0), entry(e4, 4, 0, 0), entry(~std::uint64_t{1}, 1, 0, 0)}, {}));
    std::string overcounted = sound;
    // Bytes 0 to 3 hold White's count and bytes 4 to 7 Black's. Both now claim far more records
    // than the three in the file, so a lookup that relied on them would run past its end.
    overcounted[0] = overcounted[1] = overcounted[2] = '\xFF';
    overcounted[4] = overcounted[5] = '\xFF';
    const std::string damaged[] = {
        std::string(200, '\xFF'),
        std::string(3, '\x05'),
        "",
        sound.substr(0, 8 + 16 + 9),  // cut inside the second record
        overcounted,
    };
    for (const std::string& bytes : damaged) {
        ScratchBook book(bytes);
        const BookFile b = book.open();
        BookEntry e;
        // None of these keys is in the sound book, which holds 7, the key of e4 and ~1. A file of
        // 0xFF bytes gives records whose key has all bits set, and ~2 differs from that as well.
        for (std::uint64_t key : {std::uint64_t{3}, std::uint64_t{12345}, ~std::uint64_t{2}})
            for (int mover : {WHITE, BLACK}) EXPECT_FALSE(book_lookup(b, key, mover, e));
        ASSERT_NE(set_position(s, START_FEN), SetupResult::illegal);
        // What the probe finds in damaged data is left open; it only has to return.
        const Probe p = probe(s, b);
        (void)p;
    }
}

TEST(BookFileOpen, MissingFileIsNoBook) {
    engine_run::EngineDir dir;
    BookFile b;
    EXPECT_FALSE(open_book_file(b, (dir.path() / "none.dat").string().c_str()));
    // On Linux a directory can be opened for reading, so a successful open() alone does not make a
    // book. After the failure fd must still be -1.
    EXPECT_FALSE(open_book_file(b, dir.path().string().c_str()));
    EXPECT_EQ(b.fd, -1);
}

struct DrawCase {
    const char* fen;
    std::vector<std::string> moves;
    bool drawn;
};

TEST(DrawByRule, FiftyMovesAndRepetitions) {
    // One recurrence is enough for a draw: four knight moves bring the start position back a
    // second time. For the clock, Kd7 raises 99 to 100 and draws, while Kd8 and Rh8+ raise it to
    // 101, which draws even though Black is in check.
    const DrawCase cases[] = {
        {START_FEN, {}, false},
        {START_FEN, {"Nf3", "Nf6", "Ng1", "Ng8"}, true},
        {START_FEN, {"Nf3", "Nf6", "Ng1"}, false},
        // A pawn move between the two occurrences puts the first out of reach.
        {START_FEN, {"Nf3", "Nf6", "Ng1", "Ng8", "e3", "e6", "Nf3", "Nf6", "Ng1", "Ng8"}, true},
        {START_FEN, {"Nf3", "Nf6", "Ng1", "e6", "Nf3", "Ng8", "Ng1"}, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 101 80", {}, true},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", {}, true},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", {}, false},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 99 80", {"Kd7"}, true},
        {"4k3/8/8/8/8/8/8/4K2R b - - 99 80", {"Kd8", "Rh8+"}, true},
        // At exactly 100 with the mover in check the clock alone does not draw.
        {"4k3/8/8/8/8/8/8/4K2R w - - 99 80", {"Rh8+"}, false},
        // A clock larger than the history never reads below the first record.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 90 1", {"Ra2", "Kd8"}, false},
    };
    Searcher& s = board();
    for (const DrawCase& c : cases) {
        book_test::play(s, c.moves, c.fen);
        EXPECT_EQ(is_draw_by_rule(s), c.drawn) << c.fen << " +" << c.moves.size();
    }
}

}  // namespace
