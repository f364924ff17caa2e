#include "book/book_root.h"

#include <string>
#include <vector>

#include "book/book_file.h"
#include "book_fixture.h"
#include "control/search_control.h"
#include "driver/driver_state.h"

namespace {

using book_test::board;
using book_test::entry;
using book_test::key_after;
using book_test::list_legal_moves;

// The engine's book for one test: a line of knight moves that returns to the start, so the
// same position stands at every distance from the set-up.
class RootBook : public ::testing::Test {
   protected:
    void SetUp() override {
        Searcher& s = board();
        std::vector<BookEntry> white{entry(key_after(s, {"e4"}), 5, 0, 0)};
        dir_.write("book.dat", book_test::bytes_of(book_test::image(white, {})));
        saved_ = book_file;
        ASSERT_TRUE(open_book_file(book_file, (dir_.path() / "book.dat").string().c_str(),
                                   BookAccess::read));
        driver_state.book_enabled = true;
    }
    void TearDown() override {
        book_file = saved_;
        driver_state.book_enabled = false;
    }

    // Plays plies knight moves out and back (a multiple of 4 keeps the start position).
    static Searcher& after_knight_dance(int plies) {
        Searcher& s = board();
        const std::vector<std::string> dance = {"Nf3", "Nf6", "Ng1", "Ng8"};
        std::vector<std::string> moves;
        for (int i = 0; i < plies; ++i) moves.push_back(dance[static_cast<std::size_t>(i % 4)]);
        book_test::play(s, moves);
        list_legal_moves(s);
        return s;
    }

   private:
    engine_run::EngineDir dir_;
    BookFile saved_;
};

TEST_F(RootBook, PlaysFromTheBookWithinReachOfTheLastBookMove) {
    Searcher& s = after_knight_dance(4);
    search_control.last_book_ply = 0;
    Move m = NO_MOVE;
    const std::string out = book_test::captured([&] { m = book_root_move(s); });
    EXPECT_STREQ(move_to_long(m).c_str(), "e2-e4");
    EXPECT_NE(out.find(" e2-e4        5  100.00%"), std::string::npos) << out;
    EXPECT_EQ(search_control.last_book_ply, 4);
}

TEST_F(RootBook, GameTooFarFromTheBookOrBookOffFindsNothing) {
    Searcher& s = after_knight_dance(8);
    search_control.last_book_ply = 1;
    std::string out = book_test::captured([&] { EXPECT_EQ(book_root_move(s), NO_MOVE); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(search_control.last_book_ply, 1);
    search_control.last_book_ply = 2;  // exactly six half-moves back: still in reach
    out = book_test::captured([&] { EXPECT_NE(book_root_move(s), NO_MOVE); });
    driver_state.book_enabled = false;
    search_control.last_book_ply = 8;
    out = book_test::captured([&] { EXPECT_EQ(book_root_move(s), NO_MOVE); });
    EXPECT_EQ(out, "");
}

}  // namespace
