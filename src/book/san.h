// Reading moves in standard algebraic notation, as PGN files write them.
#pragma once

#include <string_view>

#include "core/move.h"
#include "core/searcher.h"

// The legal move of s that the text names (Nf3, exd5, O-O+, e8=Q, R1e2, Nbd7), or 0. A text
// naming both the origin file and rank (Qh4e1) is not read. The moves of s's current list are
// overwritten.
[[nodiscard]] Move parse_san(Searcher& s, std::string_view text);
