#include "generator.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "endgame_positions.h"
#include "support/board_fixture.h"
#include "table_value.h"

namespace {

using endgame_test::material;
using endgame_test::table_values;

// Longest mates of the classic endings, as published; the drawn endings have no wins beyond
// the mates in one that the weaker side has walked into.
TEST(Generator, LongestMatesAreThePublishedOnes) {
    const struct {
        const char* name;
        int longest;
    } cases[] = {{"KQK", 10}, {"KRK", 16}, {"KBNK", 33}, {"KPK", 28},
                 {"KBK", 0},  {"KNK", 0},  {"KNNK", 1}};
    for (const auto& c : cases) {
        const egbb::TableSummary s = egbb::summarize(material(c.name), table_values(c.name));
        EXPECT_EQ(s.longest_win, c.longest) << c.name;
    }
    const egbb::TableSummary knnk = egbb::summarize(material("KNNK"), table_values("KNNK"));
    EXPECT_GT(knnk.draws, 50 * (knnk.wins + knnk.losses));
}

// KPK: the share of won positions with the pawn's side to move, counted over the positions
// with the White king on files a-d (the table's own half of the board).
TEST(Generator, KingAndPawnStatistics) {
    const egbb::Material m = material("KPK");
    const egbb::Layout layout = egbb::layout_of(m);
    const std::vector<std::uint8_t> values = table_values("KPK");
    std::uint64_t legal = 0, won = 0;
    for (std::uint64_t i = 0; i < layout.per_side; ++i) {
        if (values[i] == egbb::INVALID) continue;
        ++legal;
        won += egbb::is_win(values[i]);
    }
    // About four in five positions with the pawn's side to move win.
    EXPECT_GT(won * 100, legal * 75);
    EXPECT_LT(won * 100, legal * 82);
}

// Does the side to move mate within n moves? A plain search over the engine's own moves.
bool mates_within(Searcher& s, int n) {
    if (n <= 0) return false;
    for (Move m : test_oracle::legal_moves(s)) {
        do_move(s, m);
        const std::vector<Move> replies = test_oracle::legal_moves(s);
        bool mated = replies.empty() && s.in_check();
        if (!mated && !replies.empty() && n > 1) {
            mated = true;
            for (Move r : replies) {
                do_move(s, r);
                mated = mates_within(s, n - 1);
                undo_move(s);
                if (!mated) break;
            }
        }
        undo_move(s);
        if (mated) return true;
    }
    return false;
}

// The distances of short wins against a search that knows nothing of the tables.
TEST(Generator, ShortMatesAgreeWithAPlainSearch) {
    auto s = std::make_unique<Searcher>();
    std::mt19937 rng(3);
    for (const char* name : {"KQK", "KRK"}) {
        const egbb::Material m = material(name);
        const egbb::Layout layout = egbb::layout_of(m);
        const std::vector<std::uint8_t> values = table_values(name);
        int checked = 0;
        while (checked < 12) {
            const egbb::Position p = endgame_test::random_position(m, rng);
            std::uint64_t index = 0;
            ASSERT_TRUE(egbb::encode(layout, p, index));
            const std::uint8_t v = values[index];
            if (!egbb::is_win(v) || egbb::moves_of(v) > 3) continue;
            ++checked;
            const std::string fen = endgame_test::fen_of(p);
            ASSERT_EQ(set_position(*s, fen), SetupResult::ok);
            s->current_entry = &s->stack[0];
            s->ply = 0;
            EXPECT_TRUE(mates_within(*s, egbb::moves_of(v))) << fen;
            EXPECT_FALSE(mates_within(*s, egbb::moves_of(v) - 1)) << fen;
        }
    }
}

// The check after generation finds a single wrong value.
TEST(Generator, CheckFindsAWrongValue) {
    egbb::Subtables none;
    std::vector<std::uint8_t> values;
    std::string error;
    ASSERT_TRUE(egbb::generate_table(material("KQK"), none, values, error, 2)) << error;
    ASSERT_TRUE(egbb::verify_table(material("KQK"), none, values, error, 2)) << error;
    EXPECT_EQ(values, table_values("KQK"));
    for (std::uint64_t i = 0; i < values.size(); i += 6007) {
        if (values[i] == egbb::INVALID) continue;
        std::vector<std::uint8_t> broken = values;
        broken[i] =
            egbb::is_win(values[i]) ? egbb::win_in(egbb::moves_of(values[i]) + 1) : egbb::DRAW;
        if (broken[i] == values[i]) broken[i] = egbb::loss_in(3);
        EXPECT_FALSE(egbb::verify_table(material("KQK"), none, broken, error, 1)) << i;
    }
}

}  // namespace
