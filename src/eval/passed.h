// Passed pawns, pawn races against a bare king, and pawns against a lone knight.
#pragma once

#include "core/searcher.h"
#include "eval/eval_state.h"

// White minus Black; sets the inexact flag of the current node when a pawn race was judged.
[[nodiscard]] int eval_passed(Searcher& s, const PawnFiles& files);
