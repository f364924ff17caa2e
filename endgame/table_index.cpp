/*
 * Turns a position into a number and back, giving positions that mirror each other the same
 * number. encode picks a symmetry from the White king, applies it to every man and packs the
 * squares as digits in the bases set by layout_of; decode takes the digits off in reverse, so both
 * need the same layout. is_canonical chains the two to find numbers that encode does not produce.
 */
#include "table_index.h"

#include <array>

namespace egbb {

namespace {

constexpr int FLIP_FILE = 1, FLIP_RANK = 2, TRANSPOSE = 4;

// The flips come before the transposition, and the constructor relies on that order: h6 under all
// three becomes a3, then c1.
constexpr int transform(int t, int sq) {
    int file = file_of(sq), rank = rank_of(sq);
    if (t & FLIP_FILE) file ^= 7;
    if (t & FLIP_RANK) rank ^= 7;
    if (t & TRANSPOSE) {
        const int f = file;
        file = rank;
        rank = f;
    }
    return rank * 8 + file;
}

struct Symmetry {
    std::array<std::array<std::int8_t, 64>, 8> map{};
    std::array<std::int8_t, 64> king_transform{};  // puts the White king into the triangle
    std::array<std::int8_t, 64> triangle_index{};  // -1 outside
    std::array<std::int8_t, 10> triangle_square{};

    constexpr Symmetry() {
        for (int t = 0; t < 8; ++t) {
            for (int sq = 0; sq < 64; ++sq) map[t][sq] = static_cast<std::int8_t>(transform(t, sq));
        }
        int n = 0;
        for (int sq = 0; sq < 64; ++sq) {
            // The ten squares are numbered along the ranks: a1 to d1 get 0 to 3, b2 to d2 4 to 6,
            // c3 and d3 7 and 8, d4 9.
            const bool inside = file_of(sq) <= 3 && rank_of(sq) <= file_of(sq);
            triangle_index[sq] = static_cast<std::int8_t>(inside ? n : -1);
            if (inside) triangle_square[n++] = static_cast<std::int8_t>(sq);
        }
        for (int sq = 0; sq < 64; ++sq) {
            int t = 0;
            if (file_of(sq) > 3) t |= FLIP_FILE;
            if (rank_of(sq) > 3) t |= FLIP_RANK;
            const int s = transform(t, sq);
            if (rank_of(s) > file_of(s)) t |= TRANSPOSE;
            king_transform[sq] = static_cast<std::int8_t>(t);
        }
    }
};

constexpr Symmetry SYM;

constexpr bool on_diagonal(int sq) {
    return rank_of(sq) == file_of(sq);
}

}  // namespace

Layout layout_of(const Material& m) {
    Layout l;
    l.count = m.count;
    l.pawns = m.has_pawns();
    l.per_side = 1;
    for (int i = 0; i < m.count; ++i) {
        l.code[i] = m.code[i];
        if (i == 0) {
            l.radix[i] = l.pawns ? 32 : 10;
        } else {
            l.radix[i] = type_of(m.code[i]) == PAWN ? 48 : 64;
        }
        // For KPK this gives 32 * 64 * 48 = 98304 numbers for each side to move.
        l.per_side *= l.radix[i];
    }
    return l;
}

bool encode(const Layout& layout, const Position& p, std::uint64_t& index) {
    const int wk = p.sq[0];
    // Pawns move along the files, so with them only the left-right mirror keeps the play the same.
    int t = layout.pawns ? (file_of(wk) > 3 ? FLIP_FILE : 0) : SYM.king_transform[wk];
    if (!layout.pawns && on_diagonal(SYM.map[t][wk])) {
        // The king on a1-h8 leaves the mirror across it: the first man off that diagonal
        // goes below it, so that every position has one number.
        for (int m = 1; m < layout.count; ++m) {
            const int s = SYM.map[t][p.sq[m]];
            if (on_diagonal(s)) continue;
            // Transposing leaves a king on the diagonal where it is, so its own number does not
            // change.
            if (rank_of(s) > file_of(s)) t ^= TRANSPOSE;
            break;
        }
    }
    const auto& map = SYM.map[t];
    const int k = map[wk];
    std::uint64_t i = layout.pawns ? static_cast<std::uint64_t>(rank_of(k) * 4 + file_of(k))
                                   : static_cast<std::uint64_t>(SYM.triangle_index[k]);
    for (int m = 1; m < layout.count; ++m) {
        int s = map[p.sq[m]];
        if (layout.radix[m] == 48) {
            // Squares 8 to 55 become 0 to 47; for others the caller's index stays untouched.
            s -= 8;
            if (s < 0 || s >= 48) return false;
        }
        // The last man varies fastest: in bases of 64, king number 4 followed by squares 63 and 0
        // gives (4 * 64 + 63) * 64 + 0 = 20416.
        i = i * layout.radix[m] + static_cast<std::uint64_t>(s);
    }
    index = i + (p.side == BLACK ? layout.per_side : 0);
    return true;
}

bool is_canonical(const Layout& layout, std::uint64_t index) {
    Position p;
    decode(layout, index, p);
    std::uint64_t again = 0;
    // With the king on a1 and the next man on a2, encode moves that man to b1 and gives a lower
    // number, so the answer is false.
    return encode(layout, p, again) && again == index;
}

// The index must be below layout.size(): what is left after the divisions is the king's number and
// selects its square directly.
void decode(const Layout& layout, std::uint64_t index, Position& p) {
    p.side = index >= layout.per_side ? BLACK : WHITE;
    if (p.side == BLACK) index -= layout.per_side;
    p.count = layout.count;
    for (int m = layout.count - 1; m >= 1; --m) {
        const auto s = static_cast<int>(index % layout.radix[m]);
        index /= layout.radix[m];
        p.sq[m] = static_cast<std::int8_t>(layout.radix[m] == 48 ? s + 8 : s);
        p.code[m] = layout.code[m];
    }
    const auto k = static_cast<int>(index);
    p.sq[0] = layout.pawns ? static_cast<std::int8_t>((k / 4) * 8 + k % 4) : SYM.triangle_square[k];
    p.code[0] = WKING_CODE;
}

}  // namespace egbb
