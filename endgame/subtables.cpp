/*
 * Finds a position's value by putting it into table order, searching the known tables for its
 * material key and encoding it into an index.
 */
#include "subtables.h"

#include "table_value.h"

namespace egbb {

std::uint8_t Subtables::value(const Position& p) const {
    if (p.count == 2) return DRAW;
    Position t;
    to_table_order(p, t);
    const std::uint32_t key = material_of(t).key();
    for (const TableValues& table : tables_) {
        if (table.material.key() != key) continue;
        std::uint64_t index = 0;
        return encode(table.layout, t, index) ? table.values[index] : INVALID;
    }
    return INVALID;
}

}  // namespace egbb
