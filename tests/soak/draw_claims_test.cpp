#include "draw_claims.h"

#include <gtest/gtest.h>

#include "board/fen.h"
#include "control/game.h"
#include "support/board_fixture.h"

namespace {

struct Case {
    const char* fen;
    bool dead;
};

// The final position of a match game in which Toga II claimed the draw (same-coloured
// bishops), the cases around it, and material that can still mate.
constexpr Case cases[] = {
    {"6B1/8/8/K7/6b1/5k2/8/8 b - - 1 70", true}, {"6B1/8/8/K7/7b/5k2/8/8 b - - 1 70", false},
    {"8/8/8/K7/8/5k2/8/8 w - - 0 1", true},      {"8/8/8/K7/8/5k2/8/2B5 w - - 0 1", true},
    {"8/8/8/K7/8/5k2/8/2B2B2 w - - 0 1", false}, {"8/8/8/K7/3B4/5k2/8/2B5 w - - 0 1", true},
    {"8/8/8/K7/8/5k2/8/2N3b1 w - - 0 1", false}, {"8/8/8/K7/8/5k2/7P/2B3b1 w - - 0 1", false},
    {"8/8/8/K7/8/5k2/8/2R5 w - - 0 1", false},
};

TEST(DrawClaims, DeadOnlyWithKingsAndBishopsOfOneSquareColour) {
    Searcher& s = game_searcher;
    for (const Case& c : cases) {
        ASSERT_NE(set_position(s, c.fen), SetupResult::illegal) << c.fen;
        EXPECT_EQ(is_dead_bishop_position(s), c.dead) << c.fen;
    }
}

}  // namespace
