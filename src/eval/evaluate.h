// The static evaluation: one score for the side to move.
#pragma once

#include <cstdint>

#include "core/searcher.h"

// full: always complete. lazy: may stop early when the cheap score lies clearly outside the
// node's window. estimate: returns the cheap estimate and goes no further.
enum class EvalMode { full = 0, lazy = 1, estimate = 2 };

// Bit of StackEntry::eval_flags: the node's score was not fully computed (or depends on the
// side to move), so children build no estimate from it.
inline constexpr std::uint16_t EVAL_INEXACT = 1;

// Scores beyond this count as mates, which the transposition table shifts by the distance: a
// static score is kept at or inside it (two extra queens would otherwise reach 3727).
inline constexpr int MATE_THRESHOLD = 3000;

// A side's attack on the enemy king counts when it has a queen and more than 9 piece units.
[[nodiscard]] inline bool king_attack_evaluated(const Searcher& s, int col) {
    return s.piece_count[make_code(QUEEN, col)] > 0 && s.piece_material[col] > 9;
}

// Also leaves eval_score, lazy_score and eval_flags in s.current_entry. Reads the parent
// entry for the lazy estimate; at ply 0 there is none and no estimate is made.
[[nodiscard]] int evaluate(Searcher& s, EvalMode mode);

// The evaluation before blending, for fitting the weights: White's pair minus Black's with every
// term, the phase and both sides' scales (eighths).
struct EvalParts {
    int mid;
    int end;
    int phase;
    int scale[2];
};

// Every term, without lazy exits and without the eval hash (the pawn hash is used); the
// current entry's eval fields are left undefined.
[[nodiscard]] EvalParts evaluate_parts(Searcher& s);

// The score from White's view that the parts blend to, as evaluate gives it for White to move.
[[nodiscard]] int blend_parts(const EvalParts& p);
