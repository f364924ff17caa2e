// One byte per position: draw, win or loss for the side to move with the distance to mate.
#pragma once

#include <cstdint>

namespace egbb {

// 0 draw; 1..127 the side to move mates in that many moves; 128 + n it is mated after n
// moves of its own (128: mated now); 254 only while generating (not known yet); 255 no such
// position (men on one square, the side not to move in check).
inline constexpr std::uint8_t DRAW = 0;
inline constexpr std::uint8_t UNKNOWN = 254;
inline constexpr std::uint8_t INVALID = 255;
inline constexpr int MAX_WIN = 127;
inline constexpr int MAX_LOSS = 125;

[[nodiscard]] constexpr std::uint8_t win_in(int moves) {
    return static_cast<std::uint8_t>(moves);
}
[[nodiscard]] constexpr std::uint8_t loss_in(int moves) {
    return static_cast<std::uint8_t>(128 + moves);
}
[[nodiscard]] constexpr bool is_win(std::uint8_t v) {
    return v >= 1 && v <= MAX_WIN;
}
[[nodiscard]] constexpr bool is_loss(std::uint8_t v) {
    return v >= 128 && v <= 128 + MAX_LOSS;
}
[[nodiscard]] constexpr int moves_of(std::uint8_t v) {
    return v >= 128 ? v - 128 : v;
}

// What a move is worth to the side that makes it, from the value of the position it leads to.
// A loss in 125 moves turns into a win in 126, still inside the range.
[[nodiscard]] constexpr std::uint8_t from_child(std::uint8_t child) {
    if (is_win(child)) return loss_in(moves_of(child));
    if (is_loss(child)) return win_in(moves_of(child) + 1);
    return child;
}

// Order for the side to move: a sooner win, a later loss is better.
[[nodiscard]] constexpr int preference(std::uint8_t v) {
    if (is_win(v)) return 1000 - v;
    if (is_loss(v)) return -1000 + moves_of(v);
    return 0;
}

// The score the library answers: wins inside (1700, 3000), the sooner the higher, losses the
// mirror image (so that a position's score is minus the best score after its best move), draws
// 0, and 99999 for anything else.
inline constexpr int NO_ANSWER = 99999;
[[nodiscard]] constexpr int score_of(std::uint8_t v) {
    if (v == DRAW) return 0;
    if (is_win(v)) return 3000 - 10 * moves_of(v);
    if (is_loss(v)) return -(2990 - 10 * moves_of(v));
    return NO_ANSWER;
}

}  // namespace egbb
