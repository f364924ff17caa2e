// Whole-position snapshots and a rebuild-from-scratch oracle for make/unmake tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <vector>

#include "board/position.h"
#include "board/tables.h"
#include "core/searcher.h"

namespace test_oracle {

// A copy of a position's state that can outlive later moves on the Searcher. A new field has to be
// filled in snapshot() and named in describe_difference(), or a mismatch in it is reported without
// a cause.
struct Snapshot {
    std::array<int, BOARD_CELLS> cells{};
    int player = 0, opponent = 0, castle = 0, ep_square = 0, fifty = 0, hply = 0, ply = 0;
    // Stored as an offset into the stack, since a pointer would differ between two Searchers in
    // the same state.
    long entry_index = 0;
    std::array<std::vector<int>, 14> lists;  // squares from the head
    ScorePair pst_score[2]{};
    int pawn_count[2]{}, piece_material[2]{}, total_men = 0;
    std::array<int, 14> piece_count{};
    Bitboard piece_bits[2]{}, pawn_bits[2]{};
    std::uint64_t hash_key = 0, pawn_hash_key = 0;
    bool nodes_ok = true;  // square_node[s]->sq == s, links consistent both ways
    // The defaulted comparison covers each member, including the order of squares within the
    // lists.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline Snapshot snapshot(const Searcher& s) {
    Snapshot p;
    std::copy(std::begin(s.cells), std::end(s.cells), p.cells.begin());
    p.player = s.player;
    p.opponent = s.opponent;
    p.castle = s.castle;
    p.ep_square = s.ep_square;
    p.fifty = s.fifty;
    p.hply = s.hply;
    p.ply = s.ply;
    p.entry_index = s.current_entry - s.stack;
    // Runs over all 128 indexes, off-board ones included: each index has to own a node that
    // carries its own number.
    for (int sq = 0; sq < 128; ++sq)
        if (s.square_node[sq]->sq != sq) p.nodes_ok = false;
    // Piece codes run from 1 to 12, so lists 0 and 13 stay empty.
    for (int c = WKING; c <= BPAWN; ++c) {
        const PieceNode* prev = nullptr;
        for (const PieceNode* n = s.piece_list[c]; n != nullptr; n = n->next) {
            // A broken back link or an overlong list ends the walk. The size limit also keeps a
            // list that loops back on itself from running forever; the damage is recorded in
            // nodes_ok.
            if (n->prev != prev || p.lists[c].size() > 64) {
                p.nodes_ok = false;
                break;
            }
            p.lists[c].push_back(n->sq);
            prev = n;
        }
    }
    for (int i = 0; i < 2; ++i) {
        p.pst_score[i] = s.pst_score[i];
        p.pawn_count[i] = s.pawn_count[i];
        p.piece_material[i] = s.piece_material[i];
        p.piece_bits[i] = s.piece_bits[i];
        p.pawn_bits[i] = s.pawn_bits[i];
    }
    std::copy(std::begin(s.piece_count), std::end(s.piece_count), p.piece_count.begin());
    p.total_men = s.total_men;
    p.hash_key = s.hash_key;
    p.pawn_hash_key = s.pawn_hash_key;
    return p;
}

// Names the groups of fields that differ, for failure messages; equal snapshots give an empty
// string.
inline std::string describe_difference(const Snapshot& a, const Snapshot& b) {
    std::ostringstream o;
    if (a.cells != b.cells) o << " cells";
    if (a.player != b.player || a.opponent != b.opponent) o << " side";
    if (a.castle != b.castle) o << " castle " << a.castle << "/" << b.castle;
    if (a.ep_square != b.ep_square) o << " ep " << a.ep_square << "/" << b.ep_square;
    if (a.fifty != b.fifty) o << " fifty " << a.fifty << "/" << b.fifty;
    if (a.hply != b.hply || a.ply != b.ply || a.entry_index != b.entry_index) o << " plies";
    for (int c = 0; c < 14; ++c)
        if (a.lists[c] != b.lists[c]) o << " list" << c;
    if (!(a.pst_score[0] == b.pst_score[0]) || !(a.pst_score[1] == b.pst_score[1])) o << " pst";
    if (a.pawn_count[0] != b.pawn_count[0] || a.pawn_count[1] != b.pawn_count[1]) o << " pawns";
    if (a.piece_material[0] != b.piece_material[0] || a.piece_material[1] != b.piece_material[1])
        o << " material";
    if (a.piece_count != b.piece_count || a.total_men != b.total_men) o << " counts";
    if (a.piece_bits[0] != b.piece_bits[0] || a.piece_bits[1] != b.piece_bits[1]) o << " pbits";
    if (a.pawn_bits[0] != b.pawn_bits[0] || a.pawn_bits[1] != b.pawn_bits[1]) o << " pawnbits";
    if (a.hash_key != b.hash_key) o << " key";
    if (a.pawn_hash_key != b.pawn_hash_key) o << " pawnkey";
    if (a.nodes_ok != b.nodes_ok) o << " nodes";
    return o.str();
}

// The derived state a rebuild from the bare placement gives. List order after moves is
// the make/unmake history's, so lists are compared as sets here.
inline Snapshot rebuilt(const Searcher& s) {
    // Kept between calls, so each input that init_position reads has to be copied in again below
    // before it is called.
    static Searcher scratch;
    // Only the placement on real squares is taken from s; lists, counts, scores, bitboards and
    // keys are left to the rebuild, so an error in the incremental versions cannot leak into the
    // expected result.
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq)) scratch.board[sq] = s.board[sq];
    scratch.player = s.player;
    scratch.opponent = s.opponent;
    scratch.castle = s.castle;
    scratch.ep_square = s.ep_square;
    scratch.fifty = s.fifty;
    scratch.hply = s.hply;
    init_position(scratch);
    Snapshot p = snapshot(scratch);
    // Search depth and stack position do not follow from the placement, so they are taken from s
    // and cannot cause a difference.
    p.ply = s.ply;
    p.entry_index = s.current_entry - s.stack;
    return p;
}

// Takes its argument by value, so the caller's snapshot keeps its list order.
inline Snapshot with_sorted_lists(Snapshot p) {
    for (auto& l : p.lists) std::sort(l.begin(), l.end());
    return p;
}

// For use after making moves: checks that the incrementally updated state equals one computed
// afresh, apart from list order.
inline ::testing::AssertionResult matches_rebuild(const Searcher& s) {
    const Snapshot got = with_sorted_lists(snapshot(s));
    const Snapshot want = with_sorted_lists(rebuilt(s));
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "differs from rebuild:" << describe_difference(got, want);
}

// For use after unmaking moves. Unlike matches_rebuild it does not sort, so the piece lists must
// be back in their exact former order.
inline ::testing::AssertionResult same_position(const Snapshot& got, const Snapshot& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "position not restored:" << describe_difference(got, want);
}

// Squares of the men of colour col attacking sq, found with the bitboard tables.
inline std::vector<int> attackers(const Searcher& s, int col, int sq) {
    // Men of both colours block sliding pieces, so the occupancy joins all four bitboards.
    const Bitboard occ = s.piece_bits[0] | s.piece_bits[1] | s.pawn_bits[0] | s.pawn_bits[1];
    const Bitboard target = square_bit[sq];
    std::vector<int> out;
    for (int x = 0; x < 128; ++x) {
        if (!on_board(x)) continue;
        const int c = s.board[x];
        if (c == EMPTY || colour_of(c) != col) continue;
        // The attack tables are indexed by the compact square number, while board and square_bit
        // use the 128-cell index.
        const int i = sq64(x);
        Bitboard att = 0;
        switch (piece_type[c]) {
            case KING:
                att = king_attacks[i];
                break;
            case KNIGHT:
                att = knight_attacks[i];
                break;
            case BISHOP:
                att = bishop_attacks(i, occ);
                break;
            case ROOK:
                att = rook_attacks(i, occ);
                break;
            case QUEEN:
                att = queen_attacks(i, occ);
                break;
            case PAWN: {
                // White pawns attack towards higher ranks. From e4 (52) the targets are 67 and 69,
                // d5 and f5; from a2 (16) the target 31 is off the board and is dropped.
                const int d = col == WHITE ? 16 : -16;
                for (int t : {x + d - 1, x + d + 1})
                    if (on_board(t)) att |= square_bit[t];
                break;
            }
        }
        // Squares come out in ascending order. Pins are ignored: a man that could not legally move
        // still counts as an attacker.
        if (att & target) out.push_back(x);
    }
    return out;
}

}  // namespace test_oracle
