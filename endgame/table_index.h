// Numbering the positions of one table, with the board's symmetries folded in.
#pragma once

#include <cstdint>

#include "material.h"
#include "men.h"

namespace egbb {

// Tables without pawns put the White king in the triangle a1-d1-d4 (8 symmetries: 10 squares),
// tables with pawns put it on files a-d (mirror only: 32 squares); the other men take any
// square, pawns one of the 48 of ranks 2 to 7. Black-to-move positions follow the White ones.
struct Layout {
    int count = 0;
    bool pawns = false;
    std::int8_t code[MAX_MEN] = {};
    std::uint32_t radix[MAX_MEN] = {};
    std::uint64_t per_side = 0;

    [[nodiscard]] std::uint64_t size() const { return 2 * per_side; }
};

[[nodiscard]] Layout layout_of(const Material& m);

// Index of a position whose men are in the table's order. Men on squares the numbering has no
// room for (a pawn on the first or last rank) give false.
[[nodiscard]] bool encode(const Layout& layout, const Position& p, std::uint64_t& index);
void decode(const Layout& layout, std::uint64_t index, Position& p);
// False for numbers that stand for a mirror image of a position numbered otherwise (the White
// king on the a1-h8 diagonal); the tables mark them as no position.
[[nodiscard]] bool is_canonical(const Layout& layout, std::uint64_t index);

}  // namespace egbb
