// The lines printed at the end of a search: nodes, time, speed and the parallel counters.
#pragma once

#include <cstdint>

#include "core/searcher.h"

// Percent of a in a + b, nodes per second and the like, truncated; 0 where the divisor is 0.
[[nodiscard]] std::int32_t truncated_ratio(float numerator, float denominator);

// One row under the runsearch column titles with pvstyle 1, otherwise two lines.
void print_search_statistics(const Searcher& s);
