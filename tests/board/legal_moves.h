// Brute-force oracles for the move tests: legality by making the move, perft.
#pragma once

#include <cstdint>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "core/searcher.h"

namespace test_oracle {

// The moves of the current ply's list, in order.
inline std::vector<Move> list_of(const Searcher& s) {
    std::vector<Move> out;
    for (int i = 0; i < s.current_entry->count; ++i) out.push_back(s.current_entry->moves[i]);
    return out;
}

// The moves one generator writes into a fresh list of the current ply.
inline std::vector<Move> generated(Searcher& s, void (*gen)(Searcher&)) {
    s.current_entry->count = 0;
    gen(s);
    return list_of(s);
}

// Pseudo-legal moves of the current position, in generation order.
inline std::vector<Move> pseudo_legal(Searcher& s) {
    s.current_entry->count = 0;
    gen_all(s);
    return list_of(s);
}

// True when making m leaves the mover's king unattacked.
inline bool legal_by_making(Searcher& s, Move m) {
    do_move(s, m);
    const bool ok = !is_attacked(s, s.player, s.king_square(s.opponent));
    undo_move(s);
    return ok;
}

// Legal moves found by generating everything and making each move.
inline std::vector<Move> legal_moves(Searcher& s) {
    std::vector<Move> out;
    for (Move m : pseudo_legal(s))
        if (legal_by_making(s, m)) out.push_back(m);
    return out;
}

// Leaf count of the legal move tree; castling through check is excluded by generation.
inline std::uint64_t perft(Searcher& s, int depth) {
    s.current_entry->count = 0;
    gen_all(s);
    const int n = s.current_entry->count;
    std::uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        const Move m = s.current_entry->moves[i];
        do_move(s, m);
        if (!is_attacked(s, s.player, s.king_square(s.opponent)))
            total += depth <= 1 ? 1 : test_oracle::perft(s, depth - 1);
        undo_move(s);
    }
    return total;
}

}  // namespace test_oracle
