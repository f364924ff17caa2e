// The moves of a few men: attacks, legal moves forward and non-capturing moves backward.
#pragma once

#include <cstdint>

#include "men.h"

namespace egbb {

inline constexpr int MAX_MOVES = 128;

struct Move {
    std::int8_t man;
    std::int8_t to;
    std::int8_t captured;   // index of the man taken, or -1
    std::int8_t promotion;  // piece type, or 0
    bool double_push;
};

[[nodiscard]] bool square_attacked(const Position& p, int target, int by_colour);
[[nodiscard]] bool in_check(const Position& p, int colour);
// Distinct squares, kings apart, pawns off the first and last rank, the side that is not to
// move not in check.
[[nodiscard]] bool is_valid(const Position& p);

// The legal moves of the side to move (en passant aside: positions carry no such right).
[[nodiscard]] int legal_moves(const Position& p, Move* out);
// The position after the move; the captured man leaves the list, the others keep their order.
[[nodiscard]] Position after(const Position& p, const Move& m);
[[nodiscard]] inline bool leaves_table(const Move& m) {
    return m.captured >= 0 || m.promotion != 0;
}

// After a double step, the results of the en-passant captures that are legal (at most two).
[[nodiscard]] int en_passant_results(const Position& after_push, int pushed_man, Position* out);

// The moves that could have led here: one man of the side not to move goes back to an empty
// square without having captured or promoted.
struct Unmove {
    std::int8_t man;
    std::int8_t from;
    bool double_push;
};
inline constexpr int MAX_UNMOVES = 128;
[[nodiscard]] int unmoves(const Position& p, Unmove* out);

}  // namespace egbb
