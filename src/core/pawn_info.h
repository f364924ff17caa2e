// Pawn-structure facts of the current position, filled by the pawn evaluation and read by the
// piece and passed-pawn terms.
#pragma once

#include <cstdint>

// The king fields are indexed by the attacking colour: [WHITE] describes Black's king as White
// attacks it, [BLACK] White's king as Black attacks it.
struct PawnInfo {
    std::uint8_t passed_files[2];  // by colour: bit f set for a passed pawn on file f
    std::uint8_t pawn_files[2];    // by colour: bit f set for any pawn on file f
    std::uint8_t king_square[2];   // by colour: the king squares the king fields were made for
    // By attacker: attack units the enemy king's position adds; signed and wide for weights
    // files whose tables leave a byte's range.
    std::int16_t exposure[2];
    // By attacker: middle-game bonus from the enemy king's shelter, storm and open files. Wider
    // than a byte so that an unsheltered king facing a far-advanced storm keeps its true sum.
    std::int16_t shelter[2];
    std::uint8_t king_done[2];  // by attacker: 1 when the two fields above are valid
};
