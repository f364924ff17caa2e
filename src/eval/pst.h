// Piece-square table with material: pst[code][sq] middle game, pst[code][sq + 8] end game.
#pragma once

#include <cstdint>

extern std::int32_t pst[14][128];

void init_pst();
