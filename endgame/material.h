// Material combinations: which table a position belongs to, its name and its neighbours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "men.h"

namespace egbb {

// The men of a table: [0] White king, [1] Black king, the rest by ascending code (White's
// queens to pawns, then Black's). Canonical when White's men are at least as strong as Black's.
struct Material {
    int count = 2;
    std::int8_t code[MAX_MEN] = {WKING_CODE, BKING_CODE, 0, 0, 0};

    [[nodiscard]] bool has_pawns() const;
    [[nodiscard]] int pawns() const;
    [[nodiscard]] std::uint32_t key() const;  // unique per material
    bool operator==(const Material& other) const { return key() == other.key(); }
};

[[nodiscard]] Material material_of(const Position& p);
// True when Black's men are stronger than White's: the table holds the colour-flipped case.
[[nodiscard]] bool needs_flip(const Material& m);
[[nodiscard]] Material flipped(const Material& m);
[[nodiscard]] Material canonical(const Material& m);

// "KRPKR": White's men, then Black's.
[[nodiscard]] std::string table_name(const Material& m);
// Reads a name such as "KRPKR" (any letter case); false when it is not one of 3 to 5 men.
[[nodiscard]] bool parse_table_name(const std::string& name, Material& out);

// Every canonical table of 3 up to max_men men, each after the tables it depends on.
[[nodiscard]] std::vector<Material> all_materials(int max_men);
// The canonical tables one capture or promotion away (bare kings excluded).
[[nodiscard]] std::vector<Material> successors(const Material& m);

// Puts a position into its table's order and colour orientation (flipping colours, the board
// top to bottom and the side to move when Black is the stronger side).
void to_table_order(const Position& in, Position& out);

}  // namespace egbb
