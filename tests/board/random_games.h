// Deterministic random games from a set of starting positions, for oracle tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "legal_moves.h"

namespace test_oracle {

// Start positions rich in castling, en passant, promotions, pins and checks.
inline const std::vector<const char*>& varied_fens() {
    static const std::vector<const char*> fens = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "r3k2r/8/8/8/3pPp2/8/8/R3K1RR b KQkq e3 0 1",
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
        "4k3/8/8/8/8/3n4/8/4K2r w - - 0 1",
        "3b3k/8/8/KpP4r/8/8/8/8 w - b6 0 1",
        "3R3B/8/8/3Pp3/3k4/8/8/K7 w - e6 0 1",
        "k7/8/8/3pP3/8/8/8/4K2B w - d6 0 1",
        "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",
        "8/P1k5/K7/8/8/8/8/8 w - - 0 1",
        "4k3/1P6/8/8/8/8/1p6/4K3 w - - 0 1",
    };
    return fens;
}

inline bool is_quiet(Move m) {
    return move_captured(m) == 0 && move_promote(m) == 0;
}

// Plays games of random legal moves, preferring captures, promotions and checks, and
// calls visit(s) on every position reached (the start positions included).
inline void play_random_games(Searcher& s, std::uint32_t seed, int games, int max_plies,
                              const std::function<void(Searcher&)>& visit) {
    std::mt19937 rng(seed);
    const auto& fens = varied_fens();
    for (int g = 0; g < games; ++g) {
        const char* fen = fens[static_cast<std::size_t>(g) % fens.size()];
        if (set_position(s, fen) == SetupResult::illegal) {
            ADD_FAILURE() << "refused " << fen;
            return;
        }
        for (int ply = 0; ply < max_plies; ++ply) {
            visit(s);
            if (::testing::Test::HasFatalFailure()) return;
            std::vector<Move> legal = legal_moves(s);
            if (legal.empty() || s.total_men <= 3 || s.fifty >= 100) break;
            std::vector<Move> lively;
            for (Move m : legal) {
                if (!is_quiet(m)) {
                    lively.push_back(m);
                    continue;
                }
                do_move(s, m);
                if (s.in_check()) lively.push_back(m);
                undo_move(s);
            }
            const std::vector<Move>& pool = (!lively.empty() && rng() % 3 != 0) ? lively : legal;
            do_game_move(s, pool[rng() % pool.size()]);
        }
    }
}

}  // namespace test_oracle
