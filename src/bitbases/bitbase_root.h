// The driver's use of the bitbases at the root: scoring and pruning the root moves.
#pragma once

#include "core/searcher.h"

// For a root position scored by the bitbases (the root entry's legal moves listed in
// generation order, scores unset): the root value is the probe of the position; each move
// scores minus the probe after it and is dropped when more than 1000 below the root value.
// Sorted best first; cut to the first move when none scores above 0. False when a probe
// fails: from the failing move on every move scores 0 and nothing more is dropped or sorted,
// and the search goes on as without bitbases.
[[nodiscard]] bool bitbase_root_moves(Searcher& s);
