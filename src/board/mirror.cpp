/*
 * Turns a position into its colour-reversed twin in place: men trade codes and ranks, and the side
 * to move, en-passant square, castling rights and last record follow. init_position comes last
 * because it derives lists, keys and counters from the finished board, castle and ep_square.
 */
#include "board/mirror.h"

#include <cstring>
#include <utility>

#include "board/position.h"

namespace {

int flip_code(int c) {
    if (c == EMPTY) return EMPTY;
    return c > 6 ? c - 6 : c + 6;
}

int flip_square(int sq) {
    // Flips the three rank bits and keeps the file: e2 (0x14) becomes e7 (0x64).
    return sq ^ 0x70;
}

int flip_castle(int c) {
    return ((c & 3) << 2) | ((c >> 2) & 3);
}

Move flip_move(Move m) {
    if (m == NO_MOVE) return NO_MOVE;
    const int promote = move_promote(m);
    return make_move(flip_square(move_from(m)), flip_square(move_to(m)), flip_code(move_piece(m)),
                     flip_code(move_captured(m)), promote ? flip_code(promote) : 0,
                     m & (EP_FLAG | CASTLE_FLAG));
}

// The record of the last move tells the rest of the engine where the checkers stand.
void mirror_last_record(Searcher& s) {
    // Copied out first, since the clearing below covers this record too.
    HistRecord last = s.hist[s.hply - 1];
    std::memset(s.hist_storage, 0, sizeof(HistRecord) * static_cast<std::size_t>(s.hply + 1));
    HistRecord& r = s.hist[s.hply - 1];
    r.move = flip_move(last.move);
    r.checks = last.checks;
    r.check_sq = last.checks >= 2 ? flip_square(last.check_sq) : 0;
}

}  // namespace

void mirror_board(Searcher& s) {
    // Indexes below 56 are ranks 1 to 4; each pass writes both squares of a pair, so going further
    // would undo the swap.
    for (int sq = 0; sq < 56; ++sq) {
        if (!on_board(sq)) continue;
        const int other = flip_square(sq);
        const int low = s.board[sq];
        s.board[sq] = flip_code(s.board[other]);
        s.board[other] = flip_code(low);
        for (int x : {sq, other}) {
            PieceNode* node = s.square_node[x];
            node->sq = x;
            node->prev = node->next = nullptr;
        }
    }
    std::swap(s.player, s.opponent);
    if (s.ep_square != 0) s.ep_square = flip_square(s.ep_square);
    s.castle = flip_castle(s.castle);
    mirror_last_record(s);
    init_position(s);
}
