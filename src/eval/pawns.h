// Pawn structure with its pawn hash, and the shelter, storm and exposure of the kings.
#pragma once

#include <array>

#include "core/score_pair.h"
#include "core/searcher.h"
#include "eval/eval_state.h"

// Pawn-structure weights (middle game, end game).
inline constexpr ScorePair ISOLATED_BLOCKED = {10, 10};  // a pawn of either colour ahead
inline constexpr ScorePair ISOLATED_OPEN = {15, 20};
inline constexpr ScorePair BACKWARD_BLOCKED = {6, 6};
inline constexpr ScorePair BACKWARD_OPEN = {12, 8};
inline constexpr ScorePair SIDE_BY_SIDE = {2, 4};
inline constexpr ScorePair DOUBLED = {8, 10};

// By own-side rank; also the base value of passed pawns.
inline constexpr std::array<int, 8> candidate_bonus = {0, 8, 14, 23, 45, 83, 113, 0};

// Returns the pawn structure, White minus Black, and fills s.pawn_info. white_attack asks for
// the fields of Black's king (White attacks it), black_attack for those of White's king.
[[nodiscard]] ScorePair eval_pawns(Searcher& s, bool white_attack, bool black_attack,
                                   const PawnFiles& files);

// Shelter, storm and exposure of the king of king_col into the attacker's PawnInfo fields.
void eval_king_position(const Searcher& s, int king_col, const PawnFiles& files, PawnInfo& info);
