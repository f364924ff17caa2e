// Pawn-structure facts of the current position, filled by the pawn evaluation.
#pragma once

#include <cstdint>

// Placeholder until the pawn evaluation lands; the evaluation owns the layout.
struct PawnInfo {
    std::uint8_t bytes[12];
};
