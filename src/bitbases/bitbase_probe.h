// Probing the endgame bitbases from inside the search.
#pragma once

#include "board/searcher.h"

// At an interior or quiescence node: when the rule says to probe and the probe answers, the
// node's best_score becomes the probe score moved toward 0 by the distance, and true.
[[nodiscard]] bool bitbase_cutoff(Searcher& s);
