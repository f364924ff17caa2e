// Piece activity (mobility, outposts, files, seventh rank) and the attack on the enemy king.
#pragma once

#include "core/searcher.h"
#include "eval/eval_state.h"

// Adds the piece terms and king-attack bonuses to the state's pairs; reads s.pawn_info.
void eval_pieces(const Searcher& s, EvalState& st, const PawnFiles& files);

// Attack bonus from the number of attackers, their proximity sum and their attack units.
[[nodiscard]] int king_attack_score(int attackers, int proximity, int units);

// Rebuilds the mobility tables from the weights in force.
void rebuild_mobility();
