// Draw claims the referee accepts beyond the engine's own rules.
#pragma once

#include "core/searcher.h"

// Only kings and bishops, every bishop on squares of one colour: no sequence of moves mates,
// so a draw claimed there is true, although the engine's own rule (at most one minor piece
// in all) does not end the game. Other engines claim it.
[[nodiscard]] bool is_dead_bishop_position(const Searcher& s);
