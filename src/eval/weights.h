// Every weight of the evaluation in one record: the classic built-in set and the set in force.
#pragma once

#include <array>

// A weight with a middle-game and an end-game half.
struct WeightPair {
    int mid;
    int end;
};

// By square in White's view, rank 8 first, files a to h; Black reads the mirrored square.
using SquareTable = std::array<int, 64>;
// By a rank counted from the own side (0 = back rank) or by a file (0 = file a).
using RankTable = std::array<int, 8>;

struct EvalWeights {
    // Material, inside the piece-square table (the king has none).
    int queen_value;
    int rook_value;
    int bishop_value;
    int knight_value;
    int pawn_value;
    // Piece-square tables, added to the material.
    SquareTable king_mid, king_end;
    SquareTable queen_mid, queen_end;
    SquareTable rook_mid, rook_end;
    SquareTable bishop_mid, bishop_end;
    SquareTable knight_mid, knight_end;
    SquareTable pawn_mid, pawn_end;

    // Material balance by the difference of piece units (and of minors).
    WeightPair units_ahead_5;
    WeightPair units_ahead_3;
    WeightPair minors_ahead_2;
    WeightPair units_ahead_2;
    // Bishop pair, by the enemy's minors: none, a bishop among them, knights only.
    std::array<int, 3> bishop_pair_mid;
    std::array<int, 3> bishop_pair_end;
    int pawn_ending_pawn_ahead;  // end game: more pawns when no side has pieces
    int bare_king;               // end game: mating the bare king, less per step of king distance
    int bare_king_distance;

    // Trapped and blocked pieces.
    int trapped_bishop_7th;        // on a7 (or b8) behind an enemy pawn on b6
    int trapped_bishop_7th_extra;  // and an enemy pawn on c7
    int trapped_bishop_6th;        // on a6 behind an enemy pawn on b5
    int trapped_knight_7th;        // on a7 by pawns on b7 and a6 or c6
    int trapped_knight_8th;        // on a8 by a pawn on a7 or c7
    int blocked_rook;              // middle game: a rook shut in by its uncastled king

    // Pawn structure; a pawn of either colour ahead on the file blocks.
    WeightPair isolated_blocked;
    WeightPair isolated_open;
    WeightPair backward_blocked;
    WeightPair backward_open;
    WeightPair side_by_side;  // bonus
    WeightPair doubled;
    RankTable candidate_mid;
    RankTable candidate_end;

    // King shelter, storm and exposure (the attacker's middle-game bonus and attack units).
    RankTable exposure_by_rank;
    RankTable exposure_by_file;
    RankTable exposure_by_missing;     // by the mask of shelter files without a pawn
    std::array<int, 3> shelter_inner;  // a shelter pawn on the own 2nd, 3rd or 4th rank
    std::array<int, 3> shelter_middle;
    std::array<int, 3> shelter_outer;
    std::array<int, 3> shelter_gap;  // no pawn on the middle file's 2nd rank: inner pawn on
                                     // the 2nd rank, on the 3rd, elsewhere
    int shelter_point;               // attacker's loss per shelter point
    int storm_rank;                  // per rank a storming pawn has come
    int king_file_open;
    int king_side_file_open;

    // Piece activity: mobility is weight x squares - offset.
    WeightPair knight_mobility, knight_mobility_offset;
    WeightPair bishop_mobility, bishop_mobility_offset;
    WeightPair rook_mobility, rook_mobility_offset;
    WeightPair queen_mobility, queen_mobility_offset;
    SquareTable outpost;  // knight outposts; the end game gets half
    WeightPair rook_behind_own_passed;
    WeightPair rook_behind_enemy_passed;
    std::array<int, 18> seventh_bonus;    // by the seventh-rank count
    std::array<int, 13> open_file_bonus;  // by the open-file count

    // Attack on the enemy king (middle game).
    RankTable piece_proximity;  // by distance to the king
    RankTable queen_proximity;
    RankTable file_proximity;  // a rook on an open file, by file difference to the king
    int knight_zone_units;     // attack units per zone square hit
    int bishop_zone_units;
    int rook_zone_units;
    int queen_zone_units;
    int attack_unit_weight;  // of attack units against proximity

    // Passed pawns.
    RankTable passed_base;
    RankTable king_race_bonus;  // by the difference of king distances to the pawns' centre
    int unstoppable_pawn;
    int lone_knight_both;  // pawns against a lone knight: passed and wide apart
    int lone_knight_one;   // one of the two
    int lone_knight_none;
};

// The weights in force, which the evaluation reads; the classic ones (classic_weights.h) at
// start-up. Changed only between searches, through set_eval_weights.
extern EvalWeights eval_weights;

// Puts the weights in force: rebuilds what is derived from them (the piece-square table, the
// game position's sums) and empties the caches of results made with the old ones.
void set_eval_weights(const EvalWeights& w);
