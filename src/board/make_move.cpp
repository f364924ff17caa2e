#include "board/make_move.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/line_walk.h"
#include "board/position.h"
#include "board/tables.h"
#include "core/pst.h"

namespace {

inline int abs_step(int step) {
    return step < 0 ? -step : step;
}

// The slider arriving on t stands on a line to the enemy king k: is the line clear?
[[gnu::noinline]] bool line_check(const Searcher& s, int f, int t, int k, bool promotion) {
    const int step = diff_table(t - k).step;
    // The promoting pawn still stands on f: with the king behind f, test the line to f.
    if (promotion && diff_table(t - f).step == step) return !is_blocked(s, k, f);
    int x = k + step;
    while (x != t && s.board[x] == EMPTY) x += step;
    return x == t;
}

// Does the man arriving on t attack the enemy king k directly? The attack kinds of the
// difference table cover pawns too, so most moves are settled by one lookup.
inline bool direct_check(const Searcher& s, int f, int t, int man, int k, bool promotion) {
    const int kinds = diff_table(k - t).mask & piece_mask[man];
    if (kinds == 0) return false;
    if (!(kinds & (QUEEN_MASK | ROOK_MASK | BISHOP_MASK))) return true;
    return line_check(s, f, t, k, promotion);
}

// Adds 2 and records the checker when the man leaving f uncovers a line to k.
inline void discovered_through(const Searcher& s, int f, int t, int k, HistRecord& r) {
    const int step = diff_table(f - k).step;
    if (step == 0 || abs_step(step) == abs_step(diff_table(t - f).step)) return;
    if (first_occupied(s, k, step) != f) return;
    const int x = first_occupied(s, f, step);
    if (slider_of(s, x, s.player, k)) {
        r.checks += 2;
        r.check_sq = x;
    }
}

// The castling rook's check. On the back rank the king's start square, still occupied,
// lies between rook and king, so the line is tested from there.
[[gnu::noinline]] void castling_rook_check(const Searcher& s, int f, int t, int k, HistRecord& r) {
    const int rook_sq = t > f ? t - 1 : t + 1;
    if (!(diff_table(rook_sq - k).mask & ROOK_MASK)) return;
    const bool clear =
        rank_of(rook_sq) == rank_of(k) ? !is_blocked(s, f, k) : !is_blocked(s, rook_sq, k);
    if (clear) {
        r.checks += 2;
        r.check_sq = rook_sq;
    }
}

// Lines opened by removing the pawn taken en passant.
[[gnu::noinline]] void en_passant_check(const Searcher& s, int f, int t, int k, HistRecord& r) {
    const int c = t - pawn_dir[s.player];
    const int step = diff_table(c - k).step;
    if (step == 0 || abs_step(step) == 16) return;
    int x;
    if (abs_step(step) == 1) {
        const bool f_nearer = distance(f, k) < distance(c, k);
        if (is_blocked(s, f_nearer ? f : c, k)) return;
        x = first_occupied(s, f_nearer ? c : f, step);
    } else {
        if (is_blocked(s, c, k)) return;
        x = first_occupied(s, c, step);
    }
    if (slider_of(s, x, s.player, k)) {
        r.checks += 2;
        r.check_sq = x;
    }
}

// Check status the move will give, worked out on the board before the move.
[[gnu::always_inline]] inline void record_check_status(const Searcher& s, Move m, HistRecord& r) {
    const int f = move_from(m), t = move_to(m), q = move_promote(m);
    const int k = s.king_square(s.opponent);
    const int man = q != 0 ? q : move_piece(m);
    r.checks = direct_check(s, f, t, man, k, q != 0) ? 1 : 0;
    r.check_sq = 0;
    discovered_through(s, f, t, k, r);
    if (is_castle(m)) castling_rook_check(s, f, t, k, r);
    if (is_ep(m)) en_passant_check(s, f, t, k, r);
}

void remove_captured(Searcher& s, int c, int sq, HistRecord& r) {
    const int you = s.opponent;
    r.capture_link = list_remove(s, c, sq);
    s.board[sq] = EMPTY;
    const std::uint64_t key = piece_key_88[c][sq];
    s.hash_key ^= key;
    if (is_pawn(c)) {
        s.pawn_hash_key ^= key;
        s.pawn_bits[you] ^= square_bit[sq];
        s.pawn_count[you] -= 1;
    } else {
        s.piece_bits[you] ^= square_bit[sq];
        s.piece_material[you] -= piece_units[c];
    }
    s.pst_score[you].add_pair(-pst[c][sq], -pst[c][sq + 8]);
    s.piece_count[c] -= 1;
    s.total_men -= 1;
}

[[gnu::noinline]] void promote_pawn(Searcher& s, int p, int q, int f, int t, HistRecord& r) {
    const int me = s.player;
    s.board[t] = q;
    s.board[f] = EMPTY;
    list_add(s, q, t, nullptr);
    r.promote_link = list_remove(s, p, f);
    s.pawn_bits[me] ^= square_bit[f];
    s.piece_bits[me] ^= square_bit[t];
    const std::uint64_t pawn_key = piece_key_88[p][f];
    s.pawn_hash_key ^= pawn_key;
    s.hash_key ^= pawn_key ^ piece_key_88[q][t];
    s.pawn_count[me] -= 1;
    s.piece_material[me] += piece_units[q];
    s.pst_score[me].add_pair(pst[q][t] - pst[p][f], pst[q][t + 8] - pst[p][f + 8]);
    s.piece_count[p] -= 1;
    s.piece_count[q] += 1;
}

// Moves the man p from f to the empty square t, keeping its place in its list. Pawns
// and pieces differ only in which words change: selected without a branch.
inline void shift_man(Searcher& s, int p, int f, int t) {
    const int me = s.player;
    s.board[t] = p;
    s.board[f] = EMPTY;
    list_swap(s, f, t);
    const std::uint64_t key = piece_key_88[p][f] ^ piece_key_88[p][t];
    s.hash_key ^= key;
    const bool pawn = piece_type[p] == PAWN;
    s.pawn_hash_key ^= pawn ? key : 0;
    Bitboard* const bits = pawn ? s.pawn_bits : s.piece_bits;
    bits[me] ^= square_bit[f] | square_bit[t];
    // End-game values stand 8 cells after the middle-game ones.
    const std::int32_t* const to_cell = pst[p] + t;
    const std::int32_t* const from_cell = pst[p] + f;
    s.pst_score[me].add_pair(to_cell[0] - from_cell[0], to_cell[8] - from_cell[8]);
}

// The saved fields stand in the same order in the Searcher and in its records, in three
// runs: castle..fifty, the bitboards and keys, and the piece-square sums. Save and restore
// copy each run whole.
static_assert(std::is_standard_layout_v<Searcher> && std::is_standard_layout_v<HistRecord>);
constexpr std::size_t FLAGS_BYTES = 3 * sizeof(std::int32_t);
constexpr std::size_t BITS_BYTES = 4 * sizeof(Bitboard) + 2 * sizeof(std::uint64_t);
static_assert(offsetof(Searcher, fifty) - offsetof(Searcher, castle) == 2 * sizeof(std::int32_t));
static_assert(offsetof(HistRecord, fifty) - offsetof(HistRecord, castle) ==
              2 * sizeof(std::int32_t));
static_assert(offsetof(Searcher, pawn_hash_key) - offsetof(Searcher, piece_bits) ==
              BITS_BYTES - sizeof(std::uint64_t));
static_assert(offsetof(HistRecord, pawn_hash_key) - offsetof(HistRecord, piece_bits) ==
              BITS_BYTES - sizeof(std::uint64_t));

[[gnu::always_inline]] inline void save_state(HistRecord& r, const Searcher& s) {
    std::memcpy(&r.castle, &s.castle, FLAGS_BYTES);
    std::memcpy(&r.piece_bits, &s.piece_bits, BITS_BYTES);
    std::memcpy(&r.pst_score, &s.pst_score, sizeof s.pst_score);
}

[[gnu::always_inline]] inline void restore_state(Searcher& s, const HistRecord& r) {
    std::memcpy(&s.castle, &r.castle, FLAGS_BYTES);
    std::memcpy(&s.piece_bits, &r.piece_bits, BITS_BYTES);
    std::memcpy(&s.pst_score, &r.pst_score, sizeof s.pst_score);
}

// Rights lost by a move from or to each square (kings' and rooks' home squares).
constexpr std::array<std::uint8_t, 128> castle_loss = [] {
    std::array<std::uint8_t, 128> a{};
    a[E1] = CASTLE_WK | CASTLE_WQ;
    a[A1] = CASTLE_WQ;
    a[H1] = CASTLE_WK;
    a[E8] = CASTLE_BK | CASTLE_BQ;
    a[A8] = CASTLE_BQ;
    a[H8] = CASTLE_BK;
    return a;
}();

void update_ep_and_clock(Searcher& s, int p, int c, int f, int t) {
    if (s.ep_square != 0) s.hash_key ^= ep_key[s.ep_square & 7];
    if (piece_type[p] == PAWN) {
        s.fifty = 0;
        if (t - f == 2 * pawn_dir[s.player]) {
            s.ep_square = (f + t) / 2;
            s.hash_key ^= ep_key[s.ep_square & 7];
        } else {
            s.ep_square = 0;
        }
    } else {
        s.ep_square = 0;
        s.fifty = c != 0 ? 0 : s.fifty + 1;
    }
}

void update_castle(Searcher& s, int f, int t) {
    const int lost = (castle_loss[f] | castle_loss[t]) & s.castle;
    if (lost == 0) return;
    const int old = s.castle;
    s.castle = old ^ lost;
    s.hash_key ^= castle_key[old] ^ castle_key[s.castle];
}

[[gnu::always_inline]] inline void make(Searcher& s, Move m) {
    assert(s.hply >= 0 && s.hply < MAX_HISTORY);
    HistRecord& r = s.hist[s.hply];
    r.move = m;
    save_state(r, s);
    record_check_status(s, m, r);

    const int f = move_from(m), t = move_to(m), p = move_piece(m);
    const int c = move_captured(m), q = move_promote(m);
    if (c != 0) remove_captured(s, c, is_ep(m) ? t - pawn_dir[s.player] : t, r);
    if (q != 0)
        promote_pawn(s, p, q, f, t, r);
    else
        shift_man(s, p, f, t);
    if (is_castle(m)) {
        const int rook = ROOK + 6 * s.player;
        if (t > f)
            shift_man(s, rook, t + 1, t - 1);
        else
            shift_man(s, rook, t - 2, t + 1);
    }
    update_ep_and_clock(s, p, c, f, t);
    update_castle(s, f, t);
    s.hply += 1;
    s.player ^= 1;
    s.opponent ^= 1;
}

// Puts a board man back from b to a (its list place kept).
inline void shift_back(Searcher& s, int a, int b) {
    s.board[a] = s.board[b];
    s.board[b] = EMPTY;
    list_swap(s, a, b);
}

[[gnu::always_inline]] inline void unmake(Searcher& s) {
    s.hply -= 1;
    s.player ^= 1;
    s.opponent ^= 1;
    const HistRecord& r = s.hist[s.hply];
    const Move m = r.move;
    restore_state(s, r);

    const int f = move_from(m), t = move_to(m);
    const int c = move_captured(m), q = move_promote(m);
    const int me = s.player, you = s.opponent;
    if (is_castle(m)) {
        if (t > f)
            shift_back(s, t + 1, t - 1);
        else
            shift_back(s, t - 2, t + 1);
    }
    if (q != 0) {
        const int pawn = pawn_code(me);
        s.board[f] = pawn;
        s.board[t] = EMPTY;
        list_add(s, pawn, f, r.promote_link);
        (void)list_remove(s, q, t);
        s.pawn_count[me] += 1;
        s.piece_material[me] -= piece_units[q];
        s.piece_count[pawn] += 1;
        s.piece_count[q] -= 1;
    } else {
        shift_back(s, f, t);
    }
    if (c != 0) {
        const int sq = is_ep(m) ? t - pawn_dir[me] : t;
        s.board[sq] = c;
        list_add(s, c, sq, r.capture_link);
        if (is_pawn(c))
            s.pawn_count[you] += 1;
        else
            s.piece_material[you] += piece_units[c];
        s.piece_count[c] += 1;
        s.total_men += 1;
    }
}

// A key or a sum that make or unmake gets wrong stays wrong and only shows much later as a
// strange search; debug builds recompute the state after one make or unmake in eight (a
// counter per thread) and stop at the first that differs. Compiled out of the release build.
inline void check_incremental_state([[maybe_unused]] const Searcher& s) {
#ifndef NDEBUG
    thread_local unsigned calls = 0;
    if ((++calls & 7) == 0) assert(incremental_state_matches(s));
#endif
}

}  // namespace

void do_game_move(Searcher& s, Move m) {
    make(s, m);
    check_incremental_state(s);
}

void undo_game_move(Searcher& s) {
    assert(s.hply > 0);
    unmake(s);
    check_incremental_state(s);
}

void do_move(Searcher& s, Move m) {
    assert(s.ply < MAX_PLY - 1 && s.current_entry == s.stack + s.ply);
    make(s, m);
    s.ply += 1;
    s.current_entry += 1;
    check_incremental_state(s);
}

void undo_move(Searcher& s) {
    assert(s.ply > 0 && s.hply > 0 && s.current_entry == s.stack + s.ply);
    unmake(s);
    s.ply -= 1;
    s.current_entry -= 1;
    check_incremental_state(s);
}

void do_null_move(Searcher& s) {
    assert(s.hply >= 0 && s.hply < MAX_HISTORY && s.ply < MAX_PLY - 1);
    HistRecord& r = s.hist[s.hply];
    r.move = NO_MOVE;
    r.ep_square = s.ep_square;
    r.fifty = s.fifty;
    r.hash_key = s.hash_key;
    r.checks = 0;
    r.check_sq = 0;
    if (s.ep_square != 0) {
        s.hash_key ^= ep_key[s.ep_square & 7];
        s.ep_square = 0;
    }
    s.player ^= 1;
    s.opponent ^= 1;
    s.fifty += 1;
    s.hply += 1;
    s.ply += 1;
    s.current_entry += 1;
}

void undo_null_move(Searcher& s) {
    s.player ^= 1;
    s.opponent ^= 1;
    s.ply -= 1;
    s.hply -= 1;
    s.current_entry -= 1;
    const HistRecord& r = s.hist[s.hply];
    s.ep_square = r.ep_square;
    s.fifty = r.fifty;
    s.hash_key = r.hash_key;
}
