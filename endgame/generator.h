// Retrograde analysis of one table, and the check of a finished table against its moves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "material.h"
#include "subtables.h"
#include "table_index.h"

namespace egbb {

struct TableSummary {
    std::uint64_t positions = 0;  // legal ones
    std::uint64_t wins = 0, draws = 0, losses = 0;
    int longest_win = 0;  // moves, side to move winning
    std::uint64_t longest_index = 0;
};

// Fills values (layout size) for the material; every table one capture or promotion away must
// be in subtables. False (with a message) when a distance does not fit the value byte.
// Large tables report each tenth distance step to progress, when given.
[[nodiscard]] bool generate_table(const Material& m, const Subtables& subtables,
                                  std::vector<std::uint8_t>& values, std::string& error,
                                  int threads = 1, std::FILE* progress = nullptr);

// Every position's value must follow from the values after each of its moves; false with the
// first position that does not.
[[nodiscard]] bool verify_table(const Material& m, const Subtables& subtables,
                                const std::vector<std::uint8_t>& values, std::string& error,
                                int threads = 1);

[[nodiscard]] TableSummary summarize(const Material& m, const std::vector<std::uint8_t>& values);

}  // namespace egbb
