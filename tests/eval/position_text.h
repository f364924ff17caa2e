// FEN text of a Searcher's position, for the tests that need to mirror a position reached by
// moves.
#pragma once

#include <string>

#include "core/searcher.h"

namespace eval_test {

// The text ends in a fixed "0 1", so the position's move counters are not carried over. Two
// positions that differ only in their counters give the same text.
inline std::string fen_of(const Searcher& s) {
    std::string out;
    for (int r = 7; r >= 0; --r) {
        // Counts the run of empty squares, written as one digit before the next piece or at the
        // end of the rank: a lone king on e1 gives "4K3".
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const int c = s.board[r * 16 + f];
            if (c == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) out += static_cast<char>('0' + empty);
            empty = 0;
            out += piece_letters[c];
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
        if (r > 0) out += '/';
    }
    out += s.player == WHITE ? " w " : " b ";
    std::string castle;
    if (s.castle & CASTLE_WK) castle += 'K';
    if (s.castle & CASTLE_WQ) castle += 'Q';
    if (s.castle & CASTLE_BK) castle += 'k';
    if (s.castle & CASTLE_BQ) castle += 'q';
    out += castle.empty() ? "-" : castle;
    out += ' ';
    // Zero can mean "none" because index 0 is a1, which is never an en passant square.
    if (s.ep_square == 0) {
        out += '-';
    } else {
        out += static_cast<char>('a' + file_of(s.ep_square));
        out += static_cast<char>('1' + rank_of(s.ep_square));
    }
    return out + " 0 1";
}

}  // namespace eval_test
