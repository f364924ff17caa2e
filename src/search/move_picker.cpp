#include "search/move_picker.h"

#include <cstdint>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "core/pst.h"
#include "search/history.h"
#include "search/move_validity.h"
#include "search/piece_values.h"
#include "search/see.h"

namespace {

inline void append(StackEntry& e, Move m, int score) {
    if (e.count >= MAX_MOVES) return;
    e.moves[e.count] = m;
    e.scores[e.count] = score;
    e.count += 1;
}

int evasion_score(const Searcher& s, const StackEntry& e, Move m) {
    if (m == e.hash_move) return HASH_MOVE_SCORE;
    if (m == e.killers[0]) return 90;
    if (m == e.killers[1]) return 80;
    if (move_captured(m) != 0 || move_promote(m) != 0) {
        const int v = see(s, m);
        return v < 0 ? v - LOSING_OFFSET : v;
    }
    return static_cast<int>(history_value(s.player, m)) - LOSING_OFFSET;
}

// Own men standing alone between their king and an enemy slider on the same line: the
// only men besides the king whose moves can expose it (en passant aside).
Bitboard pinned_men(const Searcher& s) {
    const int k = s.king_square(s.player);
    const int* b = s.board;
    Bitboard pinned = 0;
    for (int code = make_code(QUEEN, s.opponent); code <= make_code(BISHOP, s.opponent); ++code) {
        for (const PieceNode* n = s.piece_list[code]; n != nullptr; n = n->next) {
            const int x = n->sq;
            if (!(diff_table(x - k).mask & piece_mask[code])) continue;
            const int step = diff_table(x - k).step;
            int f = k + step;
            while (b[f] == EMPTY) f += step;
            if (f == x || colour_of(b[f]) != s.player) continue;
            int y = f + step;
            while (b[y] == EMPTY) y += step;
            if (y == x) pinned |= square_bit[f];
        }
    }
    return pinned;
}

// Only king moves, en passant and moves of pinned men need the full test; the king's
// square is kept among the pinned ones so that one bit test covers both.
inline bool may_expose_king(const StackEntry& e, Move m) {
    return is_ep(m) || (e.pinned & square_bit[move_from(m)]) != 0;
}

void first_batch(Searcher& s, StackEntry& e) {
    if (s.in_check()) {
        const int start = e.count;
        gen_evasions(s);
        e.sort_mode = 1;
        for (int i = start; i < e.count; ++i) e.scores[i] = evasion_score(s, e, e.moves[i]);
        e.gen_stage = STAGE_EVASIONS - 1;
        return;
    }
    e.sort_mode = 0;
    e.pinned = pinned_men(s) | square_bit[s.king_square(s.player)];
    if (e.hash_move != NO_MOVE) append(e, e.hash_move, HASH_MOVE_SCORE);
}

void capture_batch(Searcher& s, StackEntry& e) {
    const int start = e.count;
    gen_captures(s);
    e.sort_mode = 1;
    for (int i = start; i < e.count; ++i) {
        const Move m = e.moves[i];
        e.scores[i] = m == e.hash_move
                          ? SKIP_MARK
                          : see_value[move_promote(m)] * 32 + see_value[move_captured(m)] * 16 -
                                see_value[move_piece(m)];
    }
}

void killer_batch(const Searcher& s, StackEntry& e) {
    e.sort_mode = 0;
    const Move k0 = e.killers[0], k1 = e.killers[1];
    if (k0 != NO_MOVE && k0 != e.hash_move && is_playable(s, k0)) append(e, k0, 2000);
    if (k1 != NO_MOVE && k1 != e.hash_move && is_playable(s, k1)) append(e, k1, 1000);
}

// Ordering scores of the quiet moves from start on. The moves already handed out as hash
// move or killer are marked; with none of them set the test is left out of the loop.
template <bool MARK_EARLIER>
void score_quiets(const Searcher& s, StackEntry& e, int start) {
    const Move h = e.hash_move, k0 = e.killers[0], k1 = e.killers[1];
    const auto& counters = history_table[s.player];
    for (int i = start; i < e.count; ++i) {
        const Move m = e.moves[i];
        int score;
        if (MARK_EARLIER && (m == h || m == k0 || m == k1)) {
            score = SKIP_MARK;
        } else if (is_castle(m)) {
            score = CASTLE_SCORE;
        } else {
            const int f = move_from(m), t = move_to(m), p = move_piece(m);
            score = static_cast<int>(counters[history_index(m)].load(std::memory_order_relaxed)) +
                    2 * (pst[p][t] - pst[p][f]) - QUIET_OFFSET;
        }
        e.scores[i] = score;
    }
}

void quiet_batch(Searcher& s, StackEntry& e) {
    const int start = e.count;
    gen_quiets(s);
    e.sort_mode = 2;
    if ((e.hash_move | e.killers[0] | e.killers[1]) != NO_MOVE)
        score_quiets<true>(s, e, start);
    else
        score_quiets<false>(s, e, start);
}

// The losing captures, in the order they were put aside. Every move before them has been
// handed out, so when the list is short of room they may overwrite the last of those.
void bad_capture_batch(StackEntry& e) {
    e.sort_mode = 0;
    const int n = e.bad_capture_count;
    const int start = e.count + n <= MAX_MOVES ? e.count : MAX_MOVES - n;
    for (int i = 0; i < n; ++i) {
        e.moves[start + i] = e.bad_captures[i];
        e.scores[start + i] = 0;
    }
    e.current_index = start;
    e.count = start + n;
}

void produce_batch(Searcher& s, StackEntry& e) {
    e.pick_bound = INT32_MAX;
    switch (e.gen_stage) {
        case 1:
            first_batch(s, e);
            break;
        case 2:
            capture_batch(s, e);
            break;
        case 3:
            killer_batch(s, e);
            break;
        case 4:
            quiet_batch(s, e);
            break;
        default:
            bad_capture_batch(e);
            break;
    }
    e.gen_stage += 1;
}

// Brings the highest score left (the first of equals) to index i. No score left exceeds
// the previous pick's, so the first one equal to it ends the search early.
inline void select_best(StackEntry& e, int i) {
    const int bound = e.pick_bound;
    int best = i;
    int best_score = e.scores[i];
    if (best_score != bound) {
        for (int j = i + 1; j < e.count; ++j) {
            const int v = e.scores[j];
            if (v > best_score) {
                best_score = v;
                best = j;
                if (v == bound) break;
            }
        }
    }
    e.pick_bound = best_score;
    if (best != i) {
        const Move m = e.moves[best];
        e.moves[best] = e.moves[i];
        e.scores[best] = e.scores[i];
        e.moves[i] = m;
        e.scores[i] = best_score;
    }
}

// Refills the list when every move of the batch is out: false when the node has none left.
[[gnu::noinline]] bool refill(Searcher& s, StackEntry& e) {
    if (e.gen_stage == STAGE_START) {
        e.current_index = 0;
        e.bad_capture_count = 0;
        e.count = 0;
        e.gen_stage = 1;
    }
    while (e.current_index >= e.count) {
        if (e.gen_stage > 5) return false;
        produce_batch(s, e);
    }
    return true;
}

// A capture that may lose material: true when its exchange value puts it aside for later.
[[gnu::noinline]] bool set_aside(const Searcher& s, StackEntry& e, Move m, int i) {
    const int v = see(s, m);
    e.scores[i] = v;
    // With the aside list full the move is simply played now.
    if (v < 0 && e.bad_capture_count < MAX_BAD_CAPTURES) {
        e.bad_captures[e.bad_capture_count++] = m;
        return true;
    }
    return false;
}

}  // namespace

Move next_move(Searcher& s) {
    StackEntry& e = *s.current_entry;
    for (;;) {
        if (e.gen_stage == STAGE_START || e.current_index >= e.count) [[unlikely]] {
            if (!refill(s, e)) return NO_MOVE;
        }
        const int i = e.current_index;
        if (e.sort_mode != 0) select_best(e, i);
        if (e.scores[i] == SKIP_MARK) [[unlikely]] {
            e.current_index = e.count;
            continue;
        }
        const Move m = e.moves[i];
        // Evasions are generated legal; everything else is tested here.
        const int stage = e.gen_stage;
        if (stage != STAGE_EVASIONS) {
            if (may_expose_king(e, m) && exposes_king(s, m)) {
                e.current_index = i + 1;
                continue;
            }
            if (stage == STAGE_CAPTURES && see_value[move_captured(m)] < see_value[move_piece(m)] &&
                set_aside(s, e, m, i)) {
                e.current_index = i + 1;
                continue;
            }
        }
        e.current_move = m;
        e.current_index = i + 1;
        return m;
    }
}
