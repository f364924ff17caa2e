/*
 * Walks the piece lists of both sides and adds mobility, outposts, open files, seventh rank and
 * king attack to st.pair. side_facts gathers what stays fixed for a colour; the per-piece
 * functions then add their own terms at once and collect counts in Attack, which become bonuses
 * after the last piece because those depend on the whole count. rook and the final step read
 * s.pawn_info, so eval_pawns must have run for this position. Mobility comes from a table computed
 * out of the weights, which rebuild_mobility must refresh after eval_weights changes.
 */
#include "eval/pieces.h"

#include <algorithm>
#include <array>
#include <bit>

#include "board/tables.h"
#include "eval/classic_weights.h"
#include "eval/weights.h"

namespace {

constexpr Bitboard RANK_2_BITS = 0xFF00ULL;
constexpr Bitboard RANK_7_BITS = 0xFF000000000000ULL;

// What one side's pieces gather against the enemy king, and its rank and file counts.
struct Attack {
    int proximity = 0;
    int units = 0;
    int attackers = 0;
    // A qualifying rook adds 2, a queen 3.
    int seventh = 0;
    // A rook adds 2 on a file without pawns, 1 where just its own pawns are missing.
    int open = 0;
};

// The fixed facts of one side's piece pass.
struct Side {
    int col;
    int enemy_king;
    Bitboard not_own;
    Bitboard zone;  // the enemy king's zone
    bool attack;
    bool seventh_target;  // the enemy king on its back rank or an enemy pawn on its 2nd rank
};

Side side_facts(const Searcher& s, const EvalState& st, int col) {
    const int enemy = col ^ 1;
    const int ek = s.king_square(enemy);
    // A Black king on g8 gets f8, h8, f7, g7, h7 and, through the shift by one rank, f6, g6 and
    // h6.
    const Bitboard around = king_attacks[sq64(ek)];
    Side d;
    d.col = col;
    d.enemy_king = ek;
    d.not_own = ~(s.piece_bits[col] | s.pawn_bits[col]);
    // Black's king zone reaches one rank towards rank 1, White's towards rank 8.
    d.zone = around | (enemy == BLACK ? around >> 8 : around << 8);
    d.attack = st.attack[col];
    d.seventh_target = relative_rank(col, ek) == 7 ||
                       (s.pawn_bits[enemy] & (col == WHITE ? RANK_7_BITS : RANK_2_BITS)) != 0;
    return d;
}

void count_attack(const Side& d, Attack& a, int sq, Bitboard attacks, int weight,
                  const RankTable& proximity) {
    // Closeness counts even when the piece hits no zone square; attackers does not, and without
    // attackers king_attack_score returns 0.
    a.proximity += proximity[distance(sq, d.enemy_king)];
    const Bitboard hits = attacks & d.zone;
    if (hits == 0) return;
    a.units += weight * count_bits(hits);
    a.attackers += 1;
}

int outpost(const Searcher& s, const Side& d, const PawnFiles& pf, int sq) {
    const int col = d.col;
    // The table starts with the rank farthest from the own side, so White's square is mirrored: a
    // White knight on e5 and a Black one on e4 read the same entry.
    const int v = eval_weights.outpost[sq64(col == WHITE ? sq ^ 0x70 : sq)];
    if (v == 0) return 0;
    const int enemy = col ^ 1;
    const int f = file_of(sq);
    const unsigned ahead = ranks_ahead(col, rank_of(sq));
    // A pawn there could still advance and drive the knight away.
    if ((pf.neighbours(enemy, f) & ahead) != 0) return 0;
    const int behind = sq - pawn_dir[col];
    const int supporters =
        (s.board[behind - 1] == pawn_code(col)) + (s.board[behind + 1] == pawn_code(col));
    // With v = 10 and two supporters the knight gets 30, but 20 while an enemy pawn stands ahead
    // on its file.
    if ((pf.at(enemy, f) & ahead) != 0) return supporters > 0 ? 2 * v : v;
    return v * (1 + supporters);
}

// Mobility by piece (knight, bishop, rook, queen) and squares reached: weight times squares
// minus the offset, looked up rather than multiplied in the hot loop.
struct MobilityTables {
    // A queen reaches at most 27 squares, so counts from 0 to 27 fit.
    std::array<std::array<ScorePair, 28>, 4> by_piece;
};

constexpr MobilityTables mobility_of(const EvalWeights& w) {
    // The order here must match MobilityPiece, whose values index by_piece.
    const WeightPair* weight[4] = {&w.knight_mobility, &w.bishop_mobility, &w.rook_mobility,
                                   &w.queen_mobility};
    const WeightPair* offset[4] = {&w.knight_mobility_offset, &w.bishop_mobility_offset,
                                   &w.rook_mobility_offset, &w.queen_mobility_offset};
    MobilityTables t{};
    for (int p = 0; p < 4; ++p)
        for (int n = 0; n < 28; ++n)
            t.by_piece[p][n].set(weight[p]->mid * n - offset[p]->mid,
                                 weight[p]->end * n - offset[p]->end);
    return t;
}

MobilityTables mobility = mobility_of(CLASSIC_WEIGHTS);

enum MobilityPiece { KNIGHT_MOBILITY, BISHOP_MOBILITY, ROOK_MOBILITY, QUEEN_MOBILITY };

void add_mobility(ScorePair& own, MobilityPiece piece, int squares) {
    own.add(mobility.by_piece[piece][squares]);
}

void knight(const Searcher& s, const Side& d, const PawnFiles& pf, ScorePair& own, Attack& a,
            int sq) {
    const EvalWeights& w = eval_weights;
    const Bitboard att = knight_attacks[sq64(sq)];
    add_mobility(own, KNIGHT_MOBILITY, count_bits(att & d.not_own));
    // The zone count takes the full attack set, so squares held by own men count there though not
    // in mobility.
    if (d.attack) count_attack(d, a, sq, att, w.knight_zone_units, w.piece_proximity);
    const int bonus = outpost(s, d, pf, sq);
    own.add_pair(bonus, bonus / 2);
}

void bishop(const Side& d, Bitboard occupied, ScorePair& own, Attack& a, int sq) {
    const EvalWeights& w = eval_weights;
    const Bitboard att = bishop_attacks(sq64(sq), occupied);
    add_mobility(own, BISHOP_MOBILITY, count_bits(att & d.not_own));
    if (d.attack) count_attack(d, a, sq, att, w.bishop_zone_units, w.piece_proximity);
}

// Rank of the most advanced pawn of the colour on a file holding one.
int front_on_file(const PawnFiles& pf, int col, int f) {
    return front_rank(col, pf.at(col, f));
}

void rook(const Searcher& s, const Side& d, const PawnFiles& pf, Bitboard occupied, ScorePair& own,
          Attack& a, int sq) {
    const int col = d.col;
    const int enemy = col ^ 1;
    const int f = file_of(sq);
    const int r = rank_of(sq);
    const EvalWeights& w = eval_weights;
    const Bitboard att = rook_attacks(sq64(sq), occupied);
    const int squares = count_bits(att & d.not_own);
    if (d.attack) count_attack(d, a, sq, att, w.rook_zone_units, w.piece_proximity);
    if (relative_rank(col, sq) == 6 && d.seventh_target) a.seventh += 2;

    const PawnInfo& info = s.pawn_info;
    const unsigned bit = 1u << f;
    const int near_king = w.file_proximity[abs_diff(f, file_of(d.enemy_king))];
    if (((info.pawn_files[WHITE] | info.pawn_files[BLACK]) & bit) == 0) {
        a.open += 2;
        if (d.attack) a.proximity += near_king;
    } else if ((info.pawn_files[col] & bit) == 0) {
        a.open += 1;
        if (d.attack) a.proximity += near_king;
    } else if ((info.pawn_files[enemy] & bit) == 0) {
        // Own pawn but no enemy pawn on the file: half the closeness and nothing for open.
        if (d.attack) a.proximity += near_king / 2;
    }

    // Behind a pawn means further from that pawn's promotion rank.
    auto behind = [&](int pawn_col) {
        const int front = front_on_file(pf, pawn_col, f);
        // A White rook on rank 1 is behind a White pawn on rank 5 since 0 < 4; for a Black pawn
        // the higher rank is behind.
        return pawn_col == WHITE ? r < front : r > front;
    };
    add_mobility(own, ROOK_MOBILITY, squares);
    // The passed bit is tested first, so front_on_file is asked about a file that holds such a
    // pawn.
    if ((info.passed_files[col] & bit) != 0 && behind(col))
        own.add_pair(w.rook_behind_own_passed.mid, w.rook_behind_own_passed.end);
    if ((info.passed_files[enemy] & bit) != 0 && behind(enemy))
        own.add_pair(w.rook_behind_enemy_passed.mid, w.rook_behind_enemy_passed.end);
}

void queen(const Side& d, Bitboard occupied, ScorePair& own, Attack& a, int sq) {
    const EvalWeights& w = eval_weights;
    const Bitboard att = queen_attacks(sq64(sq), occupied);
    add_mobility(own, QUEEN_MOBILITY, count_bits(att & d.not_own));
    if (d.attack) count_attack(d, a, sq, att, w.queen_zone_units, w.queen_proximity);
    if (relative_rank(d.col, sq) == 6 && d.seventh_target) a.seventh += 3;
}

template <typename Visit>
void each_piece(const Searcher& s, int code, Visit visit) {
    for (const PieceNode* n = s.piece_list[code]; n != nullptr; n = n->next) visit(n->sq);
}

}  // namespace

void rebuild_mobility() {
    mobility = mobility_of(eval_weights);
}

int king_attack_score(int attackers, int proximity, int units) {
    if (attackers == 0) return 0;
    // The share grows with the attackers: a weight of 100 gives 25, 50, 75 and 87 for one to four
    // of them.
    const long long weight =
        proximity + static_cast<long long>(eval_weights.attack_unit_weight) * units;
    if (attackers == 1) return static_cast<int>(weight / 4);
    if (attackers == 2) return static_cast<int>(weight / 2);
    // The cap keeps the shift within 64 bits; three attackers give whole = 4 and so 3/4 of the
    // weight.
    const long long whole = 1LL << std::min(attackers - 1, 40);
    return static_cast<int>(weight * (whole - 1) / whole);
}

void eval_pieces(const Searcher& s, EvalState& st, const PawnFiles& files) {
    const Side side[2] = {side_facts(s, st, WHITE), side_facts(s, st, BLACK)};
    const Bitboard occupied =
        s.piece_bits[WHITE] | s.piece_bits[BLACK] | s.pawn_bits[WHITE] | s.pawn_bits[BLACK];
    Attack a[2];
    for (int c = WHITE; c <= BLACK; ++c)
        each_piece(s, make_code(KNIGHT, c),
                   [&](int sq) { knight(s, side[c], files, st.pair[c], a[c], sq); });
    for (int c = WHITE; c <= BLACK; ++c)
        each_piece(s, make_code(BISHOP, c),
                   [&](int sq) { bishop(side[c], occupied, st.pair[c], a[c], sq); });
    for (int c = WHITE; c <= BLACK; ++c)
        each_piece(s, make_code(ROOK, c),
                   [&](int sq) { rook(s, side[c], files, occupied, st.pair[c], a[c], sq); });
    for (int c = WHITE; c <= BLACK; ++c)
        each_piece(s, make_code(QUEEN, c),
                   [&](int sq) { queen(side[c], occupied, st.pair[c], a[c], sq); });

    // Counts past the tables' ends take their last value.
    for (int c = WHITE; c <= BLACK; ++c)
        st.pair[c].add_both(eval_weights.seventh_bonus[std::min(a[c].seventh, 17)] +
                            eval_weights.open_file_bonus[std::min(a[c].open, 12)]);

    for (int c : {BLACK, WHITE}) {
        if (!st.attack[c]) continue;
        // exposure is indexed by the attacker and added once per side, not per piece; it changes
        // nothing when no piece hits the zone.
        a[c].units += s.pawn_info.exposure[c];
        // Middle game only; the end-game half gets 0.
        st.pair[c].add_pair(king_attack_score(a[c].attackers, a[c].proximity, a[c].units), 0);
    }
}
