/*
 * Answers which squares are attacked, which moves are legal and which quiet moves could have led
 * to a position. Attack sets and the squares between aligned pairs come from a constant lookup
 * structure, while occupancy is rebuilt from the list of men on each call. legal_moves compares
 * quiet king steps with one map of attacked squares and plays out, through after() and in_check(),
 * the moves that might leave the king attacked. The code depends on men 0 and 1 being the White
 * and the Black king.
 */
#include "rules.h"

#include <array>

namespace egbb {

namespace {

using Bits = std::uint64_t;

// The square must be 0 to 63, as a shift outside the 64-bit width is undefined.
constexpr Bits bit(int sq) {
    return Bits{1} << sq;
}

// Even indices are straight directions and odd ones diagonals; the line table and piece_targets
// tell rook from bishop lines by that parity, so the order matters.
constexpr int KING_STEPS[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int KNIGHT_STEPS[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

struct Tables {
    std::array<Bits, 64> king{};
    std::array<Bits, 64> knight{};
    std::array<std::array<Bits, 64>, 2> pawn{};          // squares a pawn of the colour attacks
    // Empty both for neighbouring squares and for squares not aligned at all, so line must be
    // consulted first.
    std::array<std::array<Bits, 64>, 64> between{};      // squares strictly between, if aligned
    std::array<std::array<std::int8_t, 64>, 64> line{};  // 0 none, ROOK or BISHOP alignment

    constexpr Tables() {
        for (int sq = 0; sq < 64; ++sq) {
            const int f = file_of(sq), r = rank_of(sq);
            for (int d = 0; d < 8; ++d) {
                const int kf = f + KING_STEPS[d][0], kr = r + KING_STEPS[d][1];
                if (kf >= 0 && kf < 8 && kr >= 0 && kr < 8) king[sq] |= bit(kr * 8 + kf);
                const int nf = f + KNIGHT_STEPS[d][0], nr = r + KNIGHT_STEPS[d][1];
                if (nf >= 0 && nf < 8 && nr >= 0 && nr < 8) knight[sq] |= bit(nr * 8 + nf);
                Bits walked = 0;
                for (int step = 1;; ++step) {
                    const int wf = f + KING_STEPS[d][0] * step, wr = r + KING_STEPS[d][1] * step;
                    if (wf < 0 || wf > 7 || wr < 0 || wr > 7) break;
                    const int to = wr * 8 + wf;
                    // Stored before the square itself is added, so both ends stay out: from a1 to
                    // d1 the entry holds b1 and c1.
                    between[sq][to] = walked;
                    line[sq][to] = static_cast<std::int8_t>(d % 2 == 0 ? ROOK : BISHOP);
                    walked |= bit(to);
                }
            }
            for (int df = -1; df <= 1; df += 2) {
                // Without the file test a capture from the h-file would wrap round to the a-file.
                if (f + df < 0 || f + df > 7) continue;
                if (r < 7) pawn[WHITE][sq] |= bit((r + 1) * 8 + f + df);
                if (r > 0) pawn[BLACK][sq] |= bit((r - 1) * 8 + f + df);
            }
        }
    }
};

constexpr Tables T;

Bits occupancy(const Position& p) {
    Bits occ = 0;
    for (int i = 0; i < p.count; ++i) occ |= bit(p.sq[i]);
    return occ;
}

Bits colour_bits(const Position& p, int colour) {
    Bits b = 0;
    for (int i = 0; i < p.count; ++i) {
        if (colour_of(p.code[i]) == colour) b |= bit(p.sq[i]);
    }
    return b;
}

// Tells whether one man attacks the target, whatever stands there. A slider needs an alignment of
// its own kind and no man strictly between: a rook on a1 attacks a4 unless a2 or a3 is occupied,
// and never b2.
bool man_attacks(int code, int from, int target, Bits occ) {
    const int type = type_of(code);
    switch (type) {
        case KING:
            return (T.king[from] & bit(target)) != 0;
        case KNIGHT:
            return (T.knight[from] & bit(target)) != 0;
        case PAWN:
            return (T.pawn[colour_of(code)][from] & bit(target)) != 0;
        default:
            break;
    }
    const int align = T.line[from][target];
    if (align == 0 || (type != QUEEN && align != type)) return false;
    return (T.between[from][target] & occ) == 0;
}

bool attacked_with(const Position& p, int target, int by_colour, Bits occ) {
    for (int i = 0; i < p.count; ++i) {
        if (colour_of(p.code[i]) == by_colour && p.sq[i] != target &&
            man_attacks(p.code[i], p.sq[i], target, occ)) {
            return true;
        }
    }
    return false;
}

// Destination squares of a piece (not a pawn) on an empty-aware board.
Bits piece_targets(int type, int from, Bits occ) {
    if (type == KING) return T.king[from];
    if (type == KNIGHT) return T.knight[from];
    Bits targets = 0;
    const int f = file_of(from), r = rank_of(from);
    for (int d = 0; d < 8; ++d) {
        const bool straight = d % 2 == 0;
        if ((type == ROOK && !straight) || (type == BISHOP && straight)) continue;
        for (int step = 1;; ++step) {
            const int wf = f + KING_STEPS[d][0] * step, wr = r + KING_STEPS[d][1] * step;
            if (wf < 0 || wf > 7 || wr < 0 || wr > 7) break;
            const int to = wr * 8 + wf;
            targets |= bit(to);
            // The first man met is included whatever its colour, so callers mask out their own men
            // or the occupied squares.
            if (occ & bit(to)) break;
        }
    }
    return targets;
}

// The first man in each of the eight directions from a square.
Bits lines_through(int from, Bits occ) {
    return piece_targets(QUEEN, from, occ) & occ;
}

int man_on(const Position& p, int sq) {
    for (int i = 0; i < p.count; ++i) {
        if (p.sq[i] == sq) return i;
    }
    return -1;
}

// The set must not be empty: counting the trailing zeros of 0 is undefined.
int pop_lowest(Bits& b) {
    const int sq = __builtin_ctzll(b);
    b &= b - 1;
    return sq;
}

int king_of(int colour) {
    return colour == WHITE ? 0 : 1;
}

}  // namespace

bool square_attacked(const Position& p, int target, int by_colour) {
    return attacked_with(p, target, by_colour, occupancy(p));
}

bool in_check(const Position& p, int colour) {
    return square_attacked(p, p.sq[king_of(colour)], 1 - colour);
}

bool is_valid(const Position& p) {
    Bits occ = 0;
    for (int i = 0; i < p.count; ++i) {
        if (occ & bit(p.sq[i])) return false;
        occ |= bit(p.sq[i]);
        if (type_of(p.code[i]) == PAWN && (rank_of(p.sq[i]) == 0 || rank_of(p.sq[i]) == 7)) {
            return false;
        }
    }
    if (T.king[p.sq[0]] & bit(p.sq[1])) return false;
    // If the side to move already attacks the other king, the opponent's last move left it in
    // check, which no legal game allows.
    return !attacked_with(p, p.sq[king_of(1 - p.side)], p.side, occ);
}

// The mover's slot is written before the captured man is removed, because the removal can shift
// it: when man 3 takes man 2, slot 3 is copied into slot 2 and the count drops by one. A promotion
// changes the code in place, so the result may no longer be in a table's order.
Position after(const Position& p, const Move& m) {
    Position c = p;
    c.side = 1 - p.side;
    c.sq[m.man] = m.to;
    if (m.promotion != 0) c.code[m.man] = static_cast<std::int8_t>(code_of(p.side, m.promotion));
    if (m.captured >= 0) {
        for (int i = m.captured; i + 1 < c.count; ++i) {
            c.code[i] = c.code[i + 1];
            c.sq[i] = c.sq[i + 1];
        }
        --c.count;
    }
    return c;
}

namespace {

// Squares the side attacks, seen through the other king (so that it cannot step back along a
// line that attacks it).
Bits attacked_squares(const Position& p, int by_colour, Bits occ) {
    // With a Black rook on e8 and the White king on e4, the ray would otherwise stop at e4 and e3
    // would look free.
    const Bits seen = occ & ~bit(p.sq[king_of(1 - by_colour)]);
    Bits attacked = 0;
    for (int i = 0; i < p.count; ++i) {
        const int code = p.code[i];
        if (colour_of(code) != by_colour) continue;
        attacked |= type_of(code) == PAWN ? T.pawn[by_colour][p.sq[i]]
                                          : piece_targets(type_of(code), p.sq[i], seen);
    }
    return attacked;
}

}  // namespace

// Writes the moves to out, which needs room for them all, and returns their number. Zero means
// mate or stalemate; in_check tells which.
int legal_moves(const Position& p, Move* out) {
    const Bits occ = occupancy(p);
    const Bits own = colour_bits(p, p.side);
    // The enemy king is left out, so no move captures it and both kings keep their slots in
    // after().
    const Bits enemy = occ & ~own & ~bit(p.sq[king_of(1 - p.side)]);
    const int king = king_of(p.side);
    const Bits attacked = attacked_squares(p, 1 - p.side, occ);
    // Only moves of a man on a line to its king (or any move when in check) can expose it.
    const Bits exposed =
        (attacked & bit(p.sq[king])) ? ~Bits{0} : lines_through(p.sq[king], occ) & own;
    int n = 0;
    auto add = [&](int man, int to, int promotion, bool double_push) {
        const Move m{static_cast<std::int8_t>(man), static_cast<std::int8_t>(to),
                     static_cast<std::int8_t>((enemy & bit(to)) ? man_on(p, to) : -1),
                     static_cast<std::int8_t>(promotion), double_push};
        if (man == king && m.captured < 0) {
            // A quiet king step: the attacked squares tell.
            if (!(attacked & bit(to))) out[n++] = m;
            return;
        }
        if (man != king && !(exposed & bit(p.sq[man]))) {
            out[n++] = m;
            return;
        }
        // The rest is played out. With the White king on e1, a rook on e2 and a Black rook on e8,
        // Re2-e5 passes but Re2-a2 is dropped.
        const Position c = after(p, m);
        if (!in_check(c, p.side)) out[n++] = m;
    };
    for (int i = 0; i < p.count; ++i) {
        const int code = p.code[i];
        if (colour_of(code) != p.side) continue;
        const int from = p.sq[i];
        if (type_of(code) != PAWN) {
            Bits targets =
                piece_targets(type_of(code), from, occ) & ~own & ~bit(p.sq[king_of(1 - p.side)]);
            while (targets) add(i, pop_lowest(targets), 0, false);
            continue;
        }
        const int forward = p.side == WHITE ? 8 : -8;
        const int last = p.side == WHITE ? 7 : 0;
        const int start = p.side == WHITE ? 1 : 6;
        Bits targets = T.pawn[p.side][from] & enemy;
        // Stays on the board only because a valid position has no pawn on the first or last rank.
        const int one = from + forward;
        if (!(occ & bit(one))) targets |= bit(one);
        while (targets) {
            const int to = pop_lowest(targets);
            if (rank_of(to) == last) {
                for (int t = QUEEN; t <= KNIGHT; ++t) add(i, to, t, false);
            } else {
                add(i, to, 0, false);
            }
        }
        // Both squares must be empty: from e2 (12) these are 20 and 28. Added apart from the loop
        // because only this move carries the double-step flag.
        if (rank_of(from) == start && !(occ & bit(one)) && !(occ & bit(one + forward))) {
            add(i, one + forward, 0, true);
        }
    }
    return n;
}

// Takes the position after the double step, so q.side is the capturing side. After e2-e4 (square
// 28) the passed square is 20, and a Black pawn on d4 or f4 may capture there. Playing out each
// capture also catches the case where removing both pawns from the rank opens a line to the king.
int en_passant_results(const Position& q, int pushed_man, Position* out) {
    const int to = q.sq[pushed_man];
    const int passed = colour_of(q.code[pushed_man]) == WHITE ? to - 8 : to + 8;
    int n = 0;
    for (int i = 0; i < q.count; ++i) {
        if (q.code[i] != code_of(q.side, PAWN) || rank_of(q.sq[i]) != rank_of(to)) continue;
        const int df = file_of(q.sq[i]) - file_of(to);
        if (df != 1 && df != -1) continue;
        // The captured pawn does not stand on the destination; after() copes because it removes a
        // man by index.
        const Move m{static_cast<std::int8_t>(i), static_cast<std::int8_t>(passed),
                     static_cast<std::int8_t>(pushed_man), 0, false};
        const Position c = after(q, m);
        if (!in_check(c, q.side)) out[n++] = c;
    }
    return n;
}

int unmoves(const Position& p, Unmove* out) {
    const Bits occ = occupancy(p);
    const int mover = 1 - p.side;
    int n = 0;
    for (int i = 0; i < p.count; ++i) {
        const int code = p.code[i];
        if (colour_of(code) != mover) continue;
        const int to = p.sq[i];
        if (type_of(code) != PAWN) {
            // Pieces move the same way backward as forward, so their targets serve as origins;
            // occupied squares are dropped because the man must have stood on an empty one.
            Bits from = piece_targets(type_of(code), to, occ) & ~occ;
            while (from)
                out[n++] = Unmove{static_cast<std::int8_t>(i),
                                  static_cast<std::int8_t>(pop_lowest(from)), false};
            continue;
        }
        const int back = mover == WHITE ? -8 : 8;
        const int r = mover == WHITE ? rank_of(to) : 7 - rank_of(to);  // rank seen by the mover
        // A pawn on its second rank (r = 1) has no earlier square. From r = 3 it may also have
        // come by a double step: a White pawn on e4 (28) goes back to 20, or to 12 if both are
        // empty.
        if (r >= 2 && !(occ & bit(to + back))) {
            out[n++] =
                Unmove{static_cast<std::int8_t>(i), static_cast<std::int8_t>(to + back), false};
            if (r == 3 && !(occ & bit(to + 2 * back))) {
                out[n++] = Unmove{static_cast<std::int8_t>(i),
                                  static_cast<std::int8_t>(to + 2 * back), true};
            }
        }
    }
    return n;
}

}  // namespace egbb
