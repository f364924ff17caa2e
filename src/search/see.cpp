#include "search/see.h"

#include "board/tables.h"
#include "search/piece_values.h"

namespace {

// Every attacker stands on one of the 27 line squares or 8 knight squares around the
// target and is entered once, so no list can hold more than 35.
constexpr int LIST_ROOM = 40;
constexpr int GAIN_ROOM = 2 * LIST_ROOM + 2;
constexpr int USED = 1 << 24;  // value of an attacker already taken

struct Attackers {
    int sq[2][LIST_ROOM];
    int value[2][LIST_ROOM];
    int n[2] = {0, 0};
    int left[2] = {0, 0};

    void add(int col, int x, int v) {
        if (n[col] == LIST_ROOM) return;
        sq[col][n[col]] = x;
        value[col][n[col]] = v;
        n[col] += 1;
        left[col] += 1;
    }
    void add(const int* board, int x) {
        const int c = board[x];
        add(colour_of(c), x, see_value[c]);
    }
    // Square of the cheapest attacker not yet taken (the first of equals); marks it taken.
    int take_cheapest(int col, int& v) {
        int best = 0;
        for (int i = 1; i < n[col]; ++i)
            if (value[col][i] < value[col][best]) best = i;
        v = value[col][best];
        value[col][best] = USED;
        left[col] -= 1;
        return sq[col][best];
    }
};

inline int first_occupied(const int* board, int sq, int step) {
    do sq += step;
    while (board[sq] == EMPTY);
    return sq;
}

inline bool straight(int step) {
    return step == 1 || step == -1 || step == 16 || step == -16;
}

// Does the man c slide along a line of this step kind?
inline bool slides_along(int c, int step) {
    const int type = piece_type[c];
    return type == QUEEN || type == (straight(step) ? ROOK : BISHOP);
}

constexpr int diagonal_steps[4] = {17, 15, -15, -17};
constexpr int straight_steps[4] = {16, -16, 1, -1};

// Collects the attackers of t in the fixed order; returns true with an upper bound in
// result when an answer of the other side already makes the capture lose.
bool collect(const Searcher& s, Move m, Attackers& a, int& result) {
    const int* b = s.board;
    const int f = move_from(m), t = move_to(m), mover = colour_of(move_piece(m));
    const int answer = mover ^ 1;
    const int base = see_value[move_captured(m)] - see_value[move_piece(m)];
    auto early = [&](int col, int bound) {
        result = bound;
        return col == answer && bound < 0;
    };
    const int pawn_sq[4] = {t - 15, t - 17, t + 17, t + 15};
    for (int i = 0; i < 4; ++i) {
        const int x = pawn_sq[i], col = i < 2 ? WHITE : BLACK;
        if (x == f || b[x] != pawn_code(col)) continue;
        if (early(col, base + 100)) return true;
        a.add(col, x, 100);
    }
    for (int col = WHITE; col <= BLACK; ++col) {
        for (const PieceNode* p = s.piece_list[WKNIGHT + 6 * col]; p != nullptr; p = p->next) {
            if (p->sq == f || !(diff_table(t - p->sq).mask & KNIGHT_MASK)) continue;
            if (early(col, base + 300)) return true;
            a.add(col, p->sq, 300);
        }
    }
    for (int step : diagonal_steps) {
        const int x = first_occupied(b, t, step);
        if (x == f || !slides_along(b[x], step)) continue;
        if (piece_type[b[x]] == BISHOP && early(colour_of(b[x]), base + 300)) return true;
        a.add(b, x);
    }
    const int g = base + 500;
    for (int step : straight_steps) {
        const int x = first_occupied(b, t, step);
        if (x == f || !slides_along(b[x], step)) continue;
        if (piece_type[b[x]] == ROOK && early(colour_of(b[x]), g)) return true;
        a.add(b, x);
    }
    for (int col = WHITE; col <= BLACK; ++col) {
        const int k = s.king_square(col);
        if (k != f && (diff_table(t - k).mask & KING_MASK)) a.add(col, k, see_value[WKING]);
    }
    if (mover == s.player) {
        const int step = diff_table(f - t).step;
        if (step != 0) {
            const int x = first_occupied(b, f, step);
            if (slides_along(b[x], step)) {
                if (piece_type[b[x]] != QUEEN && early(colour_of(b[x]), g)) return true;
                a.add(b, x);
            }
        }
    }
    return false;
}

// The slider that the attacker leaving x uncovers, if any, joins its side's list.
void uncover(const Searcher& s, int f, int t, int x, Attackers& a) {
    const int step = diff_table(x - t).step;
    if (step == 0) return;
    const int y = first_occupied(s.board, x, step);
    if (y != f && slides_along(s.board[y], step)) a.add(s.board, y);
}

}  // namespace

int see(const Searcher& s, Move m) {
    Attackers a;
    int result;
    if (collect(s, m, a, result)) return result;
    const int captured = see_value[move_captured(m)];
    int side = colour_of(move_piece(m)) ^ 1;
    if (a.n[side] == 0) return captured;

    int gains[GAIN_ROOM];
    gains[0] = captured;
    int n = 1;
    int on_target = see_value[move_piece(m)];
    while (a.left[side] > 0 && n < GAIN_ROOM) {
        gains[n] = on_target - gains[n - 1];
        n += 1;
        const int x = a.take_cheapest(side, on_target);
        uncover(s, move_from(m), move_to(m), x, a);
        side ^= 1;
    }
    for (int k = n - 1; k > 0; --k)
        if (-gains[k] < gains[k - 1]) gains[k - 1] = -gains[k];
    return gains[0];
}
