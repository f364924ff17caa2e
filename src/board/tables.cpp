/*
 * Fills the lookup tables behind attack detection and move generation; init_board_tables has to
 * run before moves are generated or a position is derived, since derive reads square_bit. The
 * difference table tells from the distance between two 0x88 squares which men could attack and by
 * what step to walk there. The bitboard tables give king and knight targets directly, and sliding
 * attacks through magic multiplication, which hashes the occupied squares on a mask to an index.
 */
#include "board/tables.h"

#include <array>

// Indexed by target minus attacker plus 128; real squares give 9 to 247, so 256 entries suffice.
DiffEntry diff_table_storage[256];
Bitboard square_bit[128];
Bitboard king_attacks[64];
Bitboard knight_attacks[64];
Magic bishop_magic[64];
Magic rook_magic[64];

namespace {

// clang-format off
constexpr Bitboard bishop_multipliers[64] = {
    0x10102002004a1420ull, 0x8020040400584008ull, 0x10510800811201c8ull, 0x5204042080000088ull,
    0x2204106880000002ull, 0x1401042004000000ull, 0x0400880410042004ull, 0x0028208200a02020ull,
    0x1500241990010e00ull, 0x8001200182020a40ull, 0x40004101030b0000ull, 0x8002041042000100ull,
    0x4010011041020038ull, 0x0000010421044000ull, 0x1500210808020a00ull, 0x8000088400880520ull,
    0x0405004010040100ull, 0x1005823210040108ull, 0x2708008102040011ull, 0x4048200404009100ull,
    0x0018104101400024ull, 0x0003000601190101ull, 0x8004803108491000ull, 0x8014241200820800ull,
    0x0006e080100c3040ull, 0x0501044a11041800ull, 0x9020300008004045ull, 0x0894080000220040ull,
    0x1001010083104000ull, 0x5004030040900080ull, 0x000400422c012400ull, 0x0002128698404812ull,
    0x1010108404900440ull, 0x0928021182084100ull, 0x2006080409020024ull, 0x1010202020180080ull,
    0xa010008200202200ull, 0x2098015100019004ull, 0x0002041440810811ull, 0x802a02020000b098ull,
    0x0009015090004060ull, 0x4000821082081001ull, 0x0100210040420800ull, 0x0800004010488a00ull,
    0x2000081104004040ull, 0x4c8e029015000082ull, 0x0420340322224842ull, 0x1298260043400210ull,
    0x0000822802400008ull, 0x00008a0101600000ull, 0x3040003412080021ull, 0x3040290220884800ull,
    0x4a1500401041004aull, 0x8010200282020781ull, 0x0020203142209091ull, 0x0070300600902110ull,
    0x0040808800b62048ull, 0x0000810400c44420ull, 0x00080400440c0441ull, 0x8340080020840411ull,
    0x0000000104208200ull, 0x0000800810d00080ull, 0x0400530411080200ull, 0x4040702400932244ull,
};
// One multiplier per square from a1 to h8, usable only with the mask and shift that fill_magics
// derives for that square.
constexpr Bitboard rook_multipliers[64] = {
    0x1080004008801020ull, 0x0840092002c03000ull, 0x1900200010400900ull, 0x0880100008000480ull,
    0x4200100420080200ull, 0x8100020100080400ull, 0x0200040110886200ull, 0x0200008040220411ull,
    0x0404800084400220ull, 0x0000401000402000ull, 0x0086001081220440ull, 0x0408800800100280ull,
    0x000a001201040820ull, 0x8848800200840080ull, 0x4001000100040200ull, 0x0442000102105084ull,
    0x9080010020804100ull, 0x0040404000201009ull, 0x0000808010002009ull, 0x2200090021d00100ull,
    0x0008008008040080ull, 0x0004004002010040ull, 0x0011040008015042ull, 0x00000a0001768104ull,
    0x0000800080204009ull, 0x2010004140002001ull, 0x9800200280100080ull, 0x1000100080080080ull,
    0x0442000a00049020ull, 0x2100040080020080ull, 0x0800120400900148ull, 0x0010040a00128541ull,
    0x2800804000800030ull, 0x1010002000400041ull, 0x4000200011004100ull, 0x0610008410800800ull,
    0x0400802402800800ull, 0xc100020080800400ull, 0x0002000802000401ull, 0x0182085882000401ull,
    0x0220204000808000ull, 0x2860100040024022ull, 0x0001002004110040ull, 0x99101042000a0020ull,
    0x0004080004008080ull, 0x0010040002008080ull, 0x2012004881020004ull, 0x8300842444820011ull,
    0x0088403882010200ull, 0x0820400080210100ull, 0x0110910040a00300ull, 0x0801100280080480ull,
    0x0242009008200600ull, 0x1002000489500200ull, 0x0040800200010080ull, 0x0091800041000080ull,
    0x0000209300488001ull, 0x04c1002414824001ull, 0x020020000b001041ull, 0x7000100004200901ull,
    0x8002002004100802ull, 0x30010002084c0007ull, 0x0888221800813004ull, 0x4000002840840112ull,
};
// clang-format on

constexpr int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Attack storage: every subset of every mask, 5248 bishop and 102400 rook sets.
Bitboard bishop_storage[5248];
// Four corners with 12 mask bits, 24 edge squares with 11 and 36 inner ones with 10 need 16384 +
// 49152 + 36864 = 102400 entries.
Bitboard rook_storage[102400];

bool inside(int r, int f) {
    return r >= 0 && r < 8 && f >= 0 && f < 8;
}

// Rays from s64; with edge_trim the last square of each ray is left out (relevance mask),
// otherwise each ray runs up to and including the first occupied square.
Bitboard slide(int s64, Bitboard occ, const int (*dirs)[2], bool edge_trim) {
    Bitboard set = 0;
    for (int i = 0; i < 4; ++i) {
        int r = s64 / 8 + dirs[i][0], f = s64 % 8 + dirs[i][1];
        while (inside(r, f)) {
            // A man on the last square of a ray cannot shorten it, so leaving it out keeps the
            // tables small. A rook on a1 keeps a2-a7 and b1-g1, 12 squares.
            if (edge_trim && !inside(r + dirs[i][0], f + dirs[i][1])) break;
            set |= Bitboard{1} << (r * 8 + f);
            // The blocker is already in the set, whatever its colour; piece_captures narrows the
            // set to enemy men.
            if (!edge_trim && ((occ >> (r * 8 + f)) & 1)) break;
            r += dirs[i][0];
            f += dirs[i][1];
        }
    }
    return set;
}

void fill_magics(Magic* magics, const Bitboard* multipliers, Bitboard* storage,
                 const int (*dirs)[2]) {
    Bitboard* next = storage;
    for (int s = 0; s < 64; ++s) {
        Magic& m = magics[s];
        m.mask = slide(s, 0, dirs, true);
        m.multiplier = multipliers[s];
        const int bits = std::popcount(m.mask);
        // Leaves as many top bits as the mask has squares: 12 squares give a shift of 52 and
        // indexes 0 to 4095.
        m.shift = static_cast<unsigned>(64 - bits);
        m.attacks = next;
        Bitboard sub = 0;
        do {
            // Two subsets may share a slot only if their attack sets are equal, because a later
            // write replaces an earlier one; a changed multiplier has to keep to this.
            next[(sub * m.multiplier) >> m.shift] = slide(s, sub, dirs, false);
            // Steps through all subsets of the mask: for 0b101 the order is 0, 1, 4, 5 and back to
            // 0, which ends the loop. Testing at the bottom lets the empty subset be filled too.
            sub = (sub - m.mask) & m.mask;
        } while (sub != 0);
        next += std::size_t{1} << bits;
    }
}

Bitboard step_set(int s64, const int (*steps)[2], int n) {
    Bitboard set = 0;
    for (int i = 0; i < n; ++i) {
        const int r = s64 / 8 + steps[i][0], f = s64 % 8 + steps[i][1];
        // Testing rank and file separately prevents wrapping round the edge: a knight on a1 gets
        // only c2 and b3.
        if (inside(r, f)) set |= Bitboard{1} << (r * 8 + f);
    }
    return set;
}

int diff_mask(int dr, int df) {
    const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
    int mask = 0;
    if (ar <= 1 && af <= 1) mask |= KING_MASK;
    if (dr == 0 || df == 0) mask |= QUEEN_MASK | ROOK_MASK;
    if (ar == af) mask |= QUEEN_MASK | BISHOP_MASK;
    if ((ar == 1 && af == 2) || (ar == 2 && af == 1)) mask |= KNIGHT_MASK;
    // dr is target rank minus attacker rank, so White's pawns attack at +1 and Black's at -1.
    if (dr == 1 && af == 1) mask |= WPAWN_MASK;
    if (dr == -1 && af == 1) mask |= BPAWN_MASK;
    return mask;
}

}  // namespace

void init_diff_table() {
    for (auto& e : diff_table_storage) e = {0, 0};
    for (int dr = -7; dr <= 7; ++dr) {
        for (int df = -7; df <= 7; ++df) {
            // A square does not attack itself; diff_mask would otherwise mark king and sliders
            // here.
            if (dr == 0 && df == 0) continue;
            DiffEntry& e = diff_table_storage[dr * 16 + df + 128];
            const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
            // Only aligned squares get a step, with signs taken from the distance: dr 3 and df -3
            // give 16 - 1 = 15. Knight distances keep 0.
            if (dr == 0 || df == 0 || ar == af) {
                e.step = (dr > 0) - (dr < 0);
                e.step = e.step * 16 + ((df > 0) - (df < 0));
            }
            e.mask = diff_mask(dr, df);
        }
    }
}

void init_bitboard_tables() {
    // The off-board half of the 0x88 range gets 0, so such an index adds no bit.
    for (int s = 0; s < 128; ++s) square_bit[s] = on_board(s) ? Bitboard{1} << sq64(s) : 0;
    constexpr int king_steps[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                      {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    constexpr int knight_steps[8][2] = {{1, 2},  {2, 1},  {-1, 2},  {-2, 1},
                                        {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
    for (int s = 0; s < 64; ++s) {
        king_attacks[s] = step_set(s, king_steps, 8);
        knight_attacks[s] = step_set(s, knight_steps, 8);
    }
    fill_magics(bishop_magic, bishop_multipliers, bishop_storage, bishop_dirs);
    fill_magics(rook_magic, rook_multipliers, rook_storage, rook_dirs);
}

void init_board_tables() {
    init_diff_table();
    init_bitboard_tables();
}
