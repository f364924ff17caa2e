#include <gtest/gtest.h>

#include <memory>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "endgame_positions.h"
#include "support/board_fixture.h"

namespace {

// The generator's move rules against the engine's own generator, on positions of every kind
// of table. The tables also hold some positions no game reaches (two checks no single move
// gives); they do no harm, and the engine does not take them.
TEST(EndgameRules, LegalMovesMatchTheEngine) {
    auto s = std::make_unique<Searcher>();
    std::mt19937 rng(11);
    int refused = 0;
    for (const char* name : {"KQK", "KPK", "KRPKR", "KPKP", "KBNKP", "KPPKP", "KQKQ", "KNNKB"}) {
        const egbb::Material m = endgame_test::material(name);
        for (int n = 0; n < 400; ++n) {
            const egbb::Position p = endgame_test::random_position(m, rng);
            const std::string fen = endgame_test::fen_of(p);
            // The engine refuses checks no move can give (two knights at once): so do we.
            if (set_position(*s, fen) != SetupResult::ok) {
                ++refused;
                continue;
            }
            egbb::Move moves[egbb::MAX_MOVES];
            const int count = egbb::legal_moves(p, moves);
            EXPECT_EQ(count, static_cast<int>(test_oracle::legal_moves(*s).size())) << fen;
            EXPECT_EQ(egbb::in_check(p, p.side), s->in_check()) << fen;
        }
    }
    EXPECT_LT(refused, 40);
}

// Every move backward, played forward again, is a legal move that gives back the position.
TEST(EndgameRules, MovesBackwardAreMovesForward) {
    std::mt19937 rng(5);
    for (const char* name : {"KRK", "KPK", "KPKP", "KBPKN"}) {
        const egbb::Material m = endgame_test::material(name);
        for (int n = 0; n < 300; ++n) {
            const egbb::Position q = endgame_test::random_position(m, rng);
            egbb::Unmove un[egbb::MAX_UNMOVES];
            const int count = egbb::unmoves(q, un);
            for (int k = 0; k < count; ++k) {
                egbb::Position p = q;
                p.sq[un[k].man] = un[k].from;
                p.side = 1 - q.side;
                if (!egbb::is_valid(p)) continue;
                egbb::Move moves[egbb::MAX_MOVES];
                const int forward = egbb::legal_moves(p, moves);
                bool found = false;
                for (int f = 0; f < forward; ++f) {
                    const egbb::Position c = egbb::after(p, moves[f]);
                    found = found || (!egbb::leaves_table(moves[f]) &&
                                      endgame_test::fen_of(c) == endgame_test::fen_of(q));
                }
                EXPECT_TRUE(found)
                    << endgame_test::fen_of(q) << " from " << endgame_test::fen_of(p);
            }
        }
    }
}

}  // namespace
