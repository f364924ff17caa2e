// Pawn structure with its pawn hash, and the shelter, storm and exposure of the kings.
#pragma once

#include "core/score_pair.h"
#include "core/searcher.h"
#include "eval/eval_state.h"

// Returns the pawn structure, White minus Black, and fills s.pawn_info. white_attack asks for
// the fields of Black's king (White attacks it), black_attack for those of White's king.
[[nodiscard]] ScorePair eval_pawns(Searcher& s, bool white_attack, bool black_attack,
                                   const PawnFiles& files);

// Shelter, storm and exposure of the king of king_col into the attacker's PawnInfo fields.
void eval_king_position(const Searcher& s, int king_col, const PawnFiles& files, PawnInfo& info);
