// Deterministic random games from a set of starting positions, for oracle tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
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

namespace test_oracle {

// FEN of a random placement: both kings and up to `men` other men, pawns off the back
// ranks, random side, all castling rights (set-up drops those without king and rook at
// home) and, when one fits, an en-passant square behind a pawn that may just have
// double-stepped.
inline std::string random_placement_fen(std::mt19937& rng, int men) {
    char cells[64];
    for (char& c : cells) c = '.';
    const char* const kinds = "QRBNPqrbnpPPpp";
    const auto place = [&](char piece) {
        for (;;) {
            const int i = static_cast<int>(rng() % 64);
            const bool pawn = piece == 'P' || piece == 'p';
            if (cells[i] != '.' || (pawn && (i < 8 || i >= 56))) continue;
            cells[i] = piece;
            return i;
        }
    };
    // Half the time kings and rooks start at home, so that castling comes up.
    if (rng() % 2 == 0) {
        cells[4] = 'K';
        cells[60] = 'k';
        for (int corner : {0, 7, 56, 63})
            if (rng() % 2 == 0) cells[corner] = corner < 8 ? 'R' : 'r';
    } else {
        place('K');
        place('k');
    }
    const int n = static_cast<int>(rng() % static_cast<unsigned>(men + 1));
    for (int i = 0; i < n; ++i) place(kinds[rng() % 14]);
    const bool white = rng() % 2 == 0;
    std::string ep = "-";
    // White to move: a black pawn on rank 5 with rank 6 and 7 above it empty.
    for (int file = 0; file < 8 && ep == "-"; ++file) {
        const int r5 = white ? 4 : 3, r6 = white ? 5 : 2, r7 = white ? 6 : 1;
        if (cells[r5 * 8 + file] == (white ? 'p' : 'P') && cells[r6 * 8 + file] == '.' &&
            cells[r7 * 8 + file] == '.' && rng() % 2 == 0) {
            ep = std::string(1, static_cast<char>('a' + file)) + static_cast<char>('1' + r6);
            // Usually with a pawn beside it that can take.
            const int side = file == 0 ? 1 : file == 7 ? -1 : (rng() % 2 ? 1 : -1);
            char& beside = cells[r5 * 8 + file + side];
            if (beside == '.' && rng() % 4 != 0) beside = white ? 'P' : 'p';
        }
    }
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = cells[rank * 8 + file];
            if (c == '.') {
                ++gap;
                continue;
            }
            if (gap) fen += static_cast<char>('0' + gap);
            gap = 0;
            fen += c;
        }
        if (gap) fen += static_cast<char>('0' + gap);
        if (rank) fen += '/';
    }
    return fen + (white ? " w" : " b") + " KQkq " + ep + " 0 1";
}

}  // namespace test_oracle
