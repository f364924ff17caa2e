// The cheap terms of the evaluation: material balance, endgame knowledge and draw scales, and
// trapped or blocked pieces.
#pragma once

#include "core/searcher.h"
#include "eval/eval_state.h"

// Material balance, bishop pair, pawn endings, the bare king, and the scale factors.
void material_terms(const Searcher& s, EvalState& st);

// Bishops, knights and rooks shut in by pawns or by their own king.
void trapped_pieces(const Searcher& s, EvalState& st);
