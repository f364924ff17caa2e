// The packed 32-bit move word.
#pragma once

#include <cstdint>

using Move = std::uint32_t;

inline constexpr Move NO_MOVE = 0;
// The flags sit in bits 28 and 29, just above the promotion field.
inline constexpr Move EP_FLAG = 0x10000000u;
inline constexpr Move CASTLE_FLAG = 0x20000000u;

[[nodiscard]] constexpr int move_from(Move m) {
    return static_cast<int>(m & 0xFF);
}
[[nodiscard]] constexpr int move_to(Move m) {
    return static_cast<int>((m >> 8) & 0xFF);
}
[[nodiscard]] constexpr int move_piece(Move m) {
    return static_cast<int>((m >> 16) & 0xF);
}
[[nodiscard]] constexpr int move_captured(Move m) {
    return static_cast<int>((m >> 20) & 0xF);
}
// Without the mask, the flag bits from 28 up would be read as part of the promotion value.
[[nodiscard]] constexpr int move_promote(Move m) {
    return static_cast<int>((m >> 24) & 0xF);
}
[[nodiscard]] constexpr bool is_ep(Move m) {
    return (m & EP_FLAG) != 0;
}
[[nodiscard]] constexpr bool is_castle(Move m) {
    return (m & CASTLE_FLAG) != 0;
}

// Nothing is masked here: from and to must be 0 to 255, piece, captured and promote 0 to 15, or
// they spill into other fields. For example, make_move(12, 28, 1) gives 0x00011C0C.
[[nodiscard]] constexpr Move make_move(int from, int to, int piece, int captured = 0,
                                       int promote = 0, Move flags = 0) {
    return static_cast<Move>(from) | (static_cast<Move>(to) << 8) |
           (static_cast<Move>(piece) << 16) | (static_cast<Move>(captured) << 20) |
           (static_cast<Move>(promote) << 24) | flags;
}
