/*
 * Scores a position for the side to move in stages of rising cost, stopping early when the mode
 * and window allow it. Piece-square totals, material and trapped pieces give a first lazy score;
 * then come the hash probe, the pawn terms with a second lazy test, and the piece terms. The
 * stages add to one EvalState, which blend turns into a number, and the results reach child nodes
 * through s.current_entry. evaluate_parts runs the same terms without exits, and blend_parts
 * repeats the blending on its result.
 */
#include "eval/evaluate.h"

#include <algorithm>

#include "core/move.h"
#include "eval/eval_hash.h"
#include "eval/eval_state.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"

namespace {

constexpr int FULL_PHASE = 62;

int inside_mate_threshold(int score) {
    return std::clamp(score, -MATE_THRESHOLD, MATE_THRESHOLD);
}

// Blends the two halves by phase and applies the scale of the side the score favours.
int blend(const Searcher& s, const EvalState& st) {
    const ScorePair& w = st.pair[WHITE];
    const ScorePair& b = st.pair[BLACK];
    // The weights sum to FULL_PHASE. With phase 31, a middle-game lead of 40 and an endgame lead
    // of 20, x is 1860 and the score 30; a scale of 4 eighths then halves it to 15.
    const int x = st.phase * (w.mid - b.mid) + (FULL_PHASE - st.phase) * (w.end - b.end);
    const int score = s.player == WHITE ? x / FULL_PHASE : -x / FULL_PHASE;
    const int scale = score > 0 ? st.scale[s.player] : st.scale[s.opponent];
    return inside_mate_threshold(score * scale / 8);
}

// The parent's positional part, when the parent exists and its score is trustworthy.
// Below ply 0 there is no parent; above it hply >= 1, so hist[hply - 2] is at worst the
// record set-up writes below the first position.
bool parent_estimate(const Searcher& s, int& correction) {
    if (s.current_entry == s.stack) return false;
    if (s.hist[s.hply - 1].checks != 0 || s.hist[s.hply - 2].checks != 0) return false;
    const StackEntry& parent = s.current_entry[-1];
    if ((parent.eval_flags & EVAL_INEXACT) != 0) return false;
    // The parent's score is from the other side's view, so subtracting in this order already gives
    // the sign for the player to move here. A parent with lazy 50 and final 80 gained 30 for its
    // mover, which counts as -30 in this node.
    correction = parent.lazy_score - parent.eval_score;
    return true;
}

// With beta 50 and margin 300, a score must exceed 350 to count as outside on the high side.
bool outside(int score, int margin, const StackEntry& e) {
    return score - margin > e.beta || score + margin < e.alpha;
}

bool stop_lazily(Searcher& s) {
    s.lazy_eval_count += 1;
    s.current_entry->eval_flags |= EVAL_INEXACT;
    return true;
}

// True when the evaluation ends here with eval_score set.
bool lazy_test(Searcher& s, EvalMode mode, int margin) {
    // The parent-based estimate is tried first with the caller's margin, then the bare lazy score
    // with a fixed 300. In estimate mode one of the two is always accepted, so the function
    // returns true.
    StackEntry& e = *s.current_entry;
    const bool estimate_only = mode == EvalMode::estimate;
    int correction = 0;
    if (parent_estimate(s, correction)) {
        const int estimate = inside_mate_threshold(e.lazy_score + correction);
        if (estimate_only || outside(estimate, margin, e)) {
            e.eval_score = estimate;
            return stop_lazily(s);
        }
    }
    e.eval_score = e.lazy_score;
    if (estimate_only || outside(e.lazy_score, 300, e)) return stop_lazily(s);
    return false;
}

EvalHashEntry& eval_entry(const Searcher& s) {
    // The low key bits pick the slot, and each slot holds one entry that a later store overwrites.
    return s.tables->eval_hash[eval_hash_key(s.hash_key, s.player) & eval_hash_mask];
}

// Negation is its own inverse, so this converts both to and from White's view.
int from_white(const Searcher& s, int score) {
    return s.player == WHITE ? score : -score;
}

bool probe(Searcher& s, const EvalHashEntry& h) {
    if (h.key != eval_hash_key(s.hash_key, s.player)) return false;
    StackEntry& e = *s.current_entry;
    e.eval_score = from_white(s, h.score);
    e.lazy_score = from_white(s, h.lazy_score);
    e.eval_flags = h.flags;
    s.eval_count += 1;
    return true;
}

void store(const Searcher& s, EvalHashEntry& h) {
    const StackEntry& e = *s.current_entry;
    h.key = eval_hash_key(s.hash_key, s.player);
    // The blended scores are clamped to 3000 either way, so they fit 16 bits.
    h.score = static_cast<std::int16_t>(from_white(s, e.eval_score));
    h.lazy_score = static_cast<std::int16_t>(from_white(s, e.lazy_score));
    h.flags = e.eval_flags;
}

// Pawn structure, passed pawns and king shelter.
void pawn_stage(Searcher& s, EvalState& st, const PawnFiles& files) {
    st.pair[WHITE].add(eval_pawns(s, st.attack[WHITE], st.attack[BLACK], files));
    const PawnInfo& info = s.pawn_info;
    if ((info.passed_files[WHITE] | info.passed_files[BLACK]) != 0) {
        const int p = eval_passed(s, files);
        // Passed pawns count three quarters in the middle game: p = 40 adds 30 and 40.
        st.pair[WHITE].add_pair(3 * p / 4, p);
    }
    // Shelter is indexed by the attacker: shelter[BLACK] describes White's king and is therefore
    // credited to Black's pair.
    if (st.attack[BLACK]) st.pair[BLACK].add_pair(info.shelter[BLACK], 0);
    if (st.attack[WHITE]) st.pair[WHITE].add_pair(info.shelter[WHITE], 0);
}

int second_margin(const Searcher& s) {
    const Move last = s.hply > 0 ? s.hist[s.hply - 1].move : NO_MOVE;
    // The margin doubles when the last move captured a queen; without a previous move NO_MOVE is
    // looked up instead.
    return piece_type[move_captured(last)] == QUEEN ? 300 : 150;
}

EvalState initial_state(const Searcher& s) {
    EvalState st;
    st.pair[WHITE] = s.pst_score[WHITE];
    st.pair[BLACK] = s.pst_score[BLACK];
    // Eight eighths leave the score unchanged; later terms lower a side's scale.
    st.scale[WHITE] = st.scale[BLACK] = 8;
    st.phase = s.piece_material[WHITE] + s.piece_material[BLACK];
    for (int col = WHITE; col <= BLACK; ++col) st.attack[col] = king_attack_evaluated(s, col);
    return st;
}

}  // namespace

int evaluate(Searcher& s, EvalMode mode) {
    StackEntry& e = *s.current_entry;
    e.eval_flags = 0;
    EvalState st = initial_state(s);
    material_terms(s, st);
    trapped_pieces(s, st);

    e.lazy_score = blend(s, st);
    const bool lazy = mode != EvalMode::full;
    if (lazy && lazy_test(s, mode, 300)) return e.eval_score;

    EvalHashEntry& h = eval_entry(s);
    // Only evaluations that ran to the end are stored, so a hit is good enough for full mode too.
    if (probe(s, h)) return e.eval_score;

    const PawnFiles files = pawn_files_of(s);
    pawn_stage(s, st, files);
    // The lazy score now includes the pawn terms, so its difference from the final score, which
    // children use as a correction, is what eval_pieces contributed.
    e.lazy_score = blend(s, st);
    if (lazy && lazy_test(s, mode, second_margin(s))) return e.eval_score;

    eval_pieces(s, st, files);
    e.eval_score = blend(s, st);
    s.eval_count += 1;
    store(s, h);
    return e.eval_score;
}

EvalParts evaluate_parts(Searcher& s) {
    EvalState st = initial_state(s);
    material_terms(s, st);
    trapped_pieces(s, st);
    const PawnFiles files = pawn_files_of(s);
    pawn_stage(s, st, files);
    eval_pieces(s, st, files);
    const ScorePair& w = st.pair[WHITE];
    const ScorePair& b = st.pair[BLACK];
    return {w.mid - b.mid, w.end - b.end, st.phase, {st.scale[WHITE], st.scale[BLACK]}};
}

int blend_parts(const EvalParts& p) {
    // Both products are summed before the one division, as in blend, so that rounding agrees with
    // evaluate.
    const int score = (p.phase * p.mid + (FULL_PHASE - p.phase) * p.end) / FULL_PHASE;
    const int scale = score > 0 ? p.scale[WHITE] : p.scale[BLACK];
    return inside_mate_threshold(score * scale / 8);
}
