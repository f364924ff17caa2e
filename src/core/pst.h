// Piece-square table with material: pst[code][sq] middle game, pst[code][sq + 8] end game.
// The board's incremental sums read it; the evaluation fills it in (init_pst).
#pragma once

#include <cstdint>

extern std::int32_t pst[14][128];
