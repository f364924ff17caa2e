// The names of the weights and where each lives in EvalWeights: what the weights file and the
// tuner read and write.
#pragma once

#include <vector>

#include "eval/weights.h"

struct WeightEntry {
    const char* name;
    int* values;
    int count;  // numbers under the name: 1 for a single weight
    int row;    // numbers per row of a table (count for a one-row table)
};

// Every weight of w once, in the order of the record; a pair is two entries, NAME_mid and
// NAME_end.
[[nodiscard]] std::vector<WeightEntry> weight_entries(EvalWeights& w);

// The entry of that name, or nullptr.
[[nodiscard]] const WeightEntry* find_weight(const std::vector<WeightEntry>& entries,
                                             const char* name);

// The most a weight may be, either way: far beyond any sensible value, and small enough that
// no term's arithmetic overflows.
inline constexpr int MAX_WEIGHT = 10000;
