/*
 * Scores the pawn structure of both sides and caches it by pawn key. On a hit eval_pawns copies
 * the stored facts into s.pawn_info and returns the stored score; on a miss pawn_terms rebuilds
 * the file masks and the score for each colour and the slot is overwritten. Other terms read
 * s.pawn_info, so this has to run before them. The king fields depend on the king squares too, so
 * even a hit may recompute them for the attacks asked for.
 */
#include "eval/pawns.h"

#include "board/tables.h"
#include "eval/pawn_hash.h"
#include "eval/weights.h"

namespace {

// Own pawns standing diagonally behind sq (defending it), for the colour.
int pawn_defenders(const Searcher& s, int col, int sq) {
    const int behind = sq - pawn_dir[col];
    const int own = pawn_code(col);
    return (s.board[behind - 1] == own) + (s.board[behind + 1] == own);
}
// Enemy pawns attacking sq, for the colour whose square it is.
int pawn_attackers(const Searcher& s, int col, int sq) {
    const int front = sq + pawn_dir[col];
    const int enemy = pawn_code(col ^ 1);
    return (s.board[front - 1] == enemy) + (s.board[front + 1] == enemy);
}

bool holds_pawn(const Searcher& s, int sq) {
    return is_pawn(s.board[sq]);
}

// A lever two ranks behind on a neighbour file can still come up to support the pawn.
bool supportable(const Searcher& s, int col, int sq) {
    // For a White pawn on e4 and side -1, step_to is d3 and the helper stands on d2; d3 must be
    // free of pawns and defended by pawns at least as often as attacked.
    const int dir = pawn_dir[col];
    for (int side : {-1, 1}) {
        const int step_to = sq - dir + side;
        if (s.board[step_to - dir] == pawn_code(col) && !holds_pawn(s, step_to) &&
            pawn_defenders(s, col, step_to) >= pawn_attackers(s, col, step_to))
            return true;
    }
    return false;
}

bool is_backward(const Searcher& s, int col, int sq) {
    const int defenders = pawn_defenders(s, col, sq);
    const int attackers = pawn_attackers(s, col, sq);
    if (defenders > attackers) return false;
    // Below relative rank 3 the helper would stand on the first rank or off the board.
    if (relative_rank(col, sq) >= 3 && supportable(s, col, sq)) return false;
    const int front = sq + pawn_dir[col];
    if (holds_pawn(s, front)) return true;
    if (pawn_attackers(s, col, front) > 0) return true;
    // No pawn blocks or guards the front square here. No defender and no attacker counts as
    // backward, one attacker against no defender does not.
    return attackers == defenders;
}

// Every square ahead up to the seventh rank is held by own pawns at least as strongly as the
// enemy's pawns attack it.
bool is_candidate(const Searcher& s, int col, int sq) {
    const int dir = pawn_dir[col];
    for (int t = sq + dir; relative_rank(col, t) <= 6; t += dir)
        if (pawn_defenders(s, col, t) < pawn_attackers(s, col, t)) return false;
    return true;
}

void add(ScorePair& v, const WeightPair& w) {
    v.add_pair(w.mid, w.end);
}
void sub(ScorePair& v, const WeightPair& w) {
    v.add_pair(-w.mid, -w.end);
}

// The colour's own pawn terms, bonuses positive; marks its pawn and passed files.
ScorePair pawn_terms(const Searcher& s, int col, const PawnFiles& pf, PawnInfo& info) {
    const EvalWeights& w = eval_weights;
    ScorePair v{0, 0};
    const int own = pawn_code(col);
    for (Bitboard b = s.pawn_bits[col]; b != 0; b = clear_lsb(b)) {
        const int sq = lsb_square(b);
        const int f = file_of(sq);
        const int r = rank_of(sq);
        const unsigned ahead = ranks_ahead(col, r);
        const bool file_ahead = ((pf.at(WHITE, f) | pf.at(BLACK, f)) & ahead) != 0;
        info.pawn_files[col] |= static_cast<std::uint8_t>(1u << f);
        // Charged for each pawn, so two on a file pay twice.
        if ((pf.at(col, f) & ~(1u << r)) != 0) sub(v, w.doubled);
        // The three cases exclude each other: a pawn with a neighbour beside it is neither
        // backward nor isolated.
        if (s.board[sq - 1] == own || s.board[sq + 1] == own) {
            add(v, w.side_by_side);
        } else if (pf.neighbours(col, f) != 0) {
            if (is_backward(s, col, sq)) sub(v, file_ahead ? w.backward_blocked : w.backward_open);
        } else {
            sub(v, file_ahead ? w.isolated_blocked : w.isolated_open);
        }
        const int enemy = col ^ 1;
        // Own pawns ahead do not matter, so a doubled pawn behind a passed one sets the same bit.
        if (((pf.at(enemy, f) | pf.neighbours(enemy, f)) & ahead) == 0) {
            info.passed_files[col] |= static_cast<std::uint8_t>(1u << f);
        } else if (!file_ahead && is_candidate(s, col, sq)) {
            const int rr = relative_rank(col, sq);
            v.add_pair(w.candidate_mid[rr], w.candidate_end[rr]);
        }
    }
    return v;
}

bool kings_stale(const Searcher& s, const PawnInfo& info) {
    return info.king_square[WHITE] != s.king_square(WHITE) ||
           info.king_square[BLACK] != s.king_square(BLACK);
}

void king_fields(const Searcher& s, bool white_attack, bool black_attack, const PawnFiles& pf,
                 PawnInfo& info) {
    if (white_attack) eval_king_position(s, BLACK, pf, info);
    if (black_attack) eval_king_position(s, WHITE, pf, info);
}

}  // namespace

ScorePair eval_pawns(Searcher& s, bool white_attack, bool black_attack, const PawnFiles& files) {
    PawnHashEntry& entry = s.tables->pawn_hash[pawn_hash_index(s.pawn_hash_key)];
    PawnInfo& info = s.pawn_info;
    if (entry.key == s.pawn_hash_key) {
        info = entry.info;
        const bool wanted = white_attack || black_attack;
        // Just the copy in s.pawn_info is refreshed; the entry keeps the king fields it was stored
        // with.
        if (wanted && (kings_stale(s, info) || (white_attack && info.king_done[WHITE] == 0) ||
                       (black_attack && info.king_done[BLACK] == 0)))
            king_fields(s, white_attack, black_attack, files, info);
        return entry.score;
    }
    // pawn_terms ORs into the masks, so bits of the previous position must be cleared first.
    info = PawnInfo{};
    ScorePair score = pawn_terms(s, WHITE, files, info);
    score.sub(pawn_terms(s, BLACK, files, info));
    king_fields(s, white_attack, black_attack, files, info);
    entry.key = s.pawn_hash_key;
    entry.info = info;
    entry.score = score;
    return score;
}
