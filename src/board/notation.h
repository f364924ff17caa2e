// Squares and moves as text, and reading typed coordinate moves.
#pragma once

#include <string_view>

#include "core/move.h"
#include "core/searcher.h"

// A short text held by value, so callers need no buffer of their own.
struct MoveText {
    char text[8];
    [[nodiscard]] const char* c_str() const { return text; }
};

[[nodiscard]] MoveText square_to_str(int sq);
// e2e4, e7e8Q, e1g1 for castling.
[[nodiscard]] MoveText move_to_coord(Move m);
// Ng1-f3, e5xd6, Ke1-g1, e7-e8=Q.
[[nodiscard]] MoveText move_to_long(Move m);
// Debug fragment "e2 e4 P _ _ ep = 0 cst=0", no newline.
void print_move_debug(Move m);

// from, to and White's promotion code from text such as e2e4 or E7E8q (letters in either
// case); 0 when the text is anything else, extra letters after the move included. Never reads
// past the end of the text.
[[nodiscard]] Move parse_coord_move(std::string_view text);
// Two squares and at most one letter after them (e2e5, e7e8k): what a front end sends as a
// move, legal or not.
[[nodiscard]] bool is_move_shaped(std::string_view text);
// Finds the legal move of s named by a parsed move and writes it back; false if none.
[[nodiscard]] bool match_move(Searcher& s, Move& m);
// Makes m on s and tells whether the mover's king is safe afterwards; takes it back.
[[nodiscard]] bool is_legal_after_make(Searcher& s, Move m);
