/*
 * Rebuilds a board's derived state in a scratch copy and compares it with the state kept move by
 * move. The piece lists are walked against the board first, because the comparison covers counts,
 * keys, bitboards and sums but not the lists. The same comparison also serves to match two boards,
 * joined there by placement and game counters; that test returns a bool, while the consistency
 * checks end in fail().
 */
#include "position_check.h"

#include <algorithm>
#include <iterator>

#include "board/position.h"
#include "board/tables.h"
#include "fuzz_support.h"

namespace fuzz {

namespace {

bool same_derived(const Searcher& a, const Searcher& b) {
    return a.hash_key == b.hash_key && a.pawn_hash_key == b.pawn_hash_key &&
           a.total_men == b.total_men && a.pst_score[0] == b.pst_score[0] &&
           a.pst_score[1] == b.pst_score[1] && a.piece_bits[0] == b.piece_bits[0] &&
           a.piece_bits[1] == b.piece_bits[1] && a.pawn_bits[0] == b.pawn_bits[0] &&
           a.pawn_bits[1] == b.pawn_bits[1] &&
           std::equal(std::begin(a.piece_count), std::end(a.piece_count),
                      std::begin(b.piece_count)) &&
           a.piece_material[0] == b.piece_material[0] &&
           a.piece_material[1] == b.piece_material[1] && a.pawn_count[0] == b.pawn_count[0] &&
           a.pawn_count[1] == b.pawn_count[1];
}

void check_lists(const Searcher& s) {
    for (int sq = 0; sq < 128; ++sq)
        if (s.square_node[sq]->sq != sq) fail("a square's list node names another square");
    for (int code = WKING; code <= BPAWN; ++code) {
        int n = 0;
        const PieceNode* prev = nullptr;
        for (const PieceNode* p = s.piece_list[code]; p != nullptr; p = p->next) {
            // The first node needs a null prev, and each later one must point back to the node
            // just left. A 65th node fails too, as a board has 64 squares.
            if (++n > 64 || p->prev != prev) fail("a piece list is broken");
            if (!on_board(p->sq) || s.board[p->sq] != code) fail("a listed man is not there");
            prev = p;
        }
        if (n != s.piece_count[code]) fail("a piece list and its count differ");
    }
    if (s.piece_count[WKING] != 1 || s.piece_count[BKING] != 1) fail("not one king a side");
}

}  // namespace

void check_consistent(const Searcher& s) {
    check_lists(s);
    // One scratch board serves every call, so two threads must not run this at once.
    static Searcher scratch;
    copy_position(scratch, s);
    init_position(scratch);
    if (!same_derived(s, scratch)) fail("derived state differs from a rebuild");
}

// List order is not compared.
bool same_position(const Searcher& a, const Searcher& b) {
    return std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells)) &&
           a.player == b.player && a.castle == b.castle && a.ep_square == b.ep_square &&
           a.fifty == b.fifty && a.hply == b.hply && a.ply == b.ply && same_derived(a, b);
}

}  // namespace fuzz
