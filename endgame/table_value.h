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

// The score the library answers, from the side to move's view, by the plies to mate q (odd
// for a win, even for a loss): 2990 - 40q up to 40 plies, then 1390 - 2(q - 40) down to 964
// for the longest the format holds; negative for the side that is mated; 0 for a draw; 99999
// for anything the tables cannot answer. Within the first 40 plies the step is the 40 a ply
// the engine takes off a probe's score by its distance from the root, so that along the lines
// the search compares a quicker mate keeps the higher score wherever it was probed.
inline constexpr int NO_ANSWER = 99999;
[[nodiscard]] constexpr int plies_score(int plies) {
    return plies <= 40 ? 2990 - 40 * plies : 1390 - 2 * (plies - 40);
}
[[nodiscard]] constexpr int score_of(std::uint8_t v) {
    if (v == DRAW) return 0;
    if (is_win(v)) return plies_score(2 * moves_of(v) - 1);
    if (is_loss(v)) return -plies_score(2 * moves_of(v));
    return NO_ANSWER;
}

}  // namespace egbb
