/*
 * Gives the listed weights of an EvalWeights a text name and a pointer to their integers, so that
 * code can reach a weight by name. weight_entries builds the list for one object and find_weight
 * looks a name up in it. The pointers lead into the object itself, not into a copy, so the entries
 * show its current values and are usable just as long as that object stays where it is. A change
 * to eval_weights reaches pst and the mobility table only when init_pst and rebuild_mobility run
 * again.
 */
#include "eval/weight_table.h"

#include <cstring>

namespace {

// N is deduced from the array, so a row whose length changes in EvalWeights needs no edit here. An
// array of 12 gives 12 for both numbers.
template <std::size_t N>
WeightEntry row(const char* name, std::array<int, N>& values) {
    // The array comes in by reference because the data() of a local copy would dangle once the
    // function returns.
    return {name, values.data(), static_cast<int>(N), static_cast<int>(N)};
}

// Like row, but with 64 cells in groups of 8, one group for each rank; in the piece tables that
// init_pst reads, the first group is White's eighth rank.
WeightEntry square_table(const char* name, SquareTable& values) {
    return {name, values.data(), 64, 8};
}

}  // namespace

// Each weight is listed by hand: a field added to EvalWeights has no name until it gets a line
// here. Single values carry 1 and 1. A WeightPair is split into two entries, one for mid and one
// for end, so doubled becomes doubled_mid and doubled_end. A name has to be spelled as callers ask
// for it, since find_weight compares the text exactly. Names are string literals and outlive the
// list, while the values belong to w.
std::vector<WeightEntry> weight_entries(EvalWeights& w) {
    // clang-format off
    std::vector<WeightEntry> entries = {
        {"queen_value", &w.queen_value, 1, 1},
        {"rook_value", &w.rook_value, 1, 1},
        {"bishop_value", &w.bishop_value, 1, 1},
        {"knight_value", &w.knight_value, 1, 1},
        {"pawn_value", &w.pawn_value, 1, 1},
        square_table("king_mid", w.king_mid),
        square_table("king_end", w.king_end),
        square_table("queen_mid", w.queen_mid),
        square_table("queen_end", w.queen_end),
        square_table("rook_mid", w.rook_mid),
        square_table("rook_end", w.rook_end),
        square_table("bishop_mid", w.bishop_mid),
        square_table("bishop_end", w.bishop_end),
        square_table("knight_mid", w.knight_mid),
        square_table("knight_end", w.knight_end),
        square_table("pawn_mid", w.pawn_mid),
        square_table("pawn_end", w.pawn_end),
        {"units_ahead_5_mid", &w.units_ahead_5.mid, 1, 1},
        {"units_ahead_5_end", &w.units_ahead_5.end, 1, 1},
        {"units_ahead_3_mid", &w.units_ahead_3.mid, 1, 1},
        {"units_ahead_3_end", &w.units_ahead_3.end, 1, 1},
        {"minors_ahead_2_mid", &w.minors_ahead_2.mid, 1, 1},
        {"minors_ahead_2_end", &w.minors_ahead_2.end, 1, 1},
        {"units_ahead_2_mid", &w.units_ahead_2.mid, 1, 1},
        {"units_ahead_2_end", &w.units_ahead_2.end, 1, 1},
        row("bishop_pair_mid", w.bishop_pair_mid),
        row("bishop_pair_end", w.bishop_pair_end),
        {"pawn_ending_pawn_ahead", &w.pawn_ending_pawn_ahead, 1, 1},
        {"bare_king", &w.bare_king, 1, 1},
        {"bare_king_distance", &w.bare_king_distance, 1, 1},
        {"trapped_bishop_7th", &w.trapped_bishop_7th, 1, 1},
        {"trapped_bishop_7th_extra", &w.trapped_bishop_7th_extra, 1, 1},
        {"trapped_bishop_6th", &w.trapped_bishop_6th, 1, 1},
        {"trapped_knight_7th", &w.trapped_knight_7th, 1, 1},
        {"trapped_knight_8th", &w.trapped_knight_8th, 1, 1},
        {"blocked_rook", &w.blocked_rook, 1, 1},
        {"isolated_blocked_mid", &w.isolated_blocked.mid, 1, 1},
        {"isolated_blocked_end", &w.isolated_blocked.end, 1, 1},
        {"isolated_open_mid", &w.isolated_open.mid, 1, 1},
        {"isolated_open_end", &w.isolated_open.end, 1, 1},
        {"backward_blocked_mid", &w.backward_blocked.mid, 1, 1},
        {"backward_blocked_end", &w.backward_blocked.end, 1, 1},
        {"backward_open_mid", &w.backward_open.mid, 1, 1},
        {"backward_open_end", &w.backward_open.end, 1, 1},
        {"side_by_side_mid", &w.side_by_side.mid, 1, 1},
        {"side_by_side_end", &w.side_by_side.end, 1, 1},
        {"doubled_mid", &w.doubled.mid, 1, 1},
        {"doubled_end", &w.doubled.end, 1, 1},
        row("candidate_mid", w.candidate_mid),
        row("candidate_end", w.candidate_end),
        row("exposure_by_rank", w.exposure_by_rank),
        row("exposure_by_file", w.exposure_by_file),
        row("exposure_by_missing", w.exposure_by_missing),
        row("shelter_inner", w.shelter_inner),
        row("shelter_middle", w.shelter_middle),
        row("shelter_outer", w.shelter_outer),
        row("shelter_gap", w.shelter_gap),
        {"shelter_point", &w.shelter_point, 1, 1},
        {"storm_rank", &w.storm_rank, 1, 1},
        {"king_file_open", &w.king_file_open, 1, 1},
        {"king_side_file_open", &w.king_side_file_open, 1, 1},
        {"knight_mobility_mid", &w.knight_mobility.mid, 1, 1},
        {"knight_mobility_end", &w.knight_mobility.end, 1, 1},
        {"knight_mobility_offset_mid", &w.knight_mobility_offset.mid, 1, 1},
        {"knight_mobility_offset_end", &w.knight_mobility_offset.end, 1, 1},
        {"bishop_mobility_mid", &w.bishop_mobility.mid, 1, 1},
        {"bishop_mobility_end", &w.bishop_mobility.end, 1, 1},
        {"bishop_mobility_offset_mid", &w.bishop_mobility_offset.mid, 1, 1},
        {"bishop_mobility_offset_end", &w.bishop_mobility_offset.end, 1, 1},
        {"rook_mobility_mid", &w.rook_mobility.mid, 1, 1},
        {"rook_mobility_end", &w.rook_mobility.end, 1, 1},
        {"rook_mobility_offset_mid", &w.rook_mobility_offset.mid, 1, 1},
        {"rook_mobility_offset_end", &w.rook_mobility_offset.end, 1, 1},
        {"queen_mobility_mid", &w.queen_mobility.mid, 1, 1},
        {"queen_mobility_end", &w.queen_mobility.end, 1, 1},
        {"queen_mobility_offset_mid", &w.queen_mobility_offset.mid, 1, 1},
        {"queen_mobility_offset_end", &w.queen_mobility_offset.end, 1, 1},
        square_table("outpost", w.outpost),
        {"rook_behind_own_passed_mid", &w.rook_behind_own_passed.mid, 1, 1},
        {"rook_behind_own_passed_end", &w.rook_behind_own_passed.end, 1, 1},
        {"rook_behind_enemy_passed_mid", &w.rook_behind_enemy_passed.mid, 1, 1},
        {"rook_behind_enemy_passed_end", &w.rook_behind_enemy_passed.end, 1, 1},
        row("seventh_bonus", w.seventh_bonus),
        row("open_file_bonus", w.open_file_bonus),
        row("piece_proximity", w.piece_proximity),
        row("queen_proximity", w.queen_proximity),
        row("file_proximity", w.file_proximity),
        {"knight_zone_units", &w.knight_zone_units, 1, 1},
        {"bishop_zone_units", &w.bishop_zone_units, 1, 1},
        {"rook_zone_units", &w.rook_zone_units, 1, 1},
        {"queen_zone_units", &w.queen_zone_units, 1, 1},
        {"attack_unit_weight", &w.attack_unit_weight, 1, 1},
        row("passed_base", w.passed_base),
        row("king_race_bonus", w.king_race_bonus),
        {"unstoppable_pawn", &w.unstoppable_pawn, 1, 1},
        {"lone_knight_both", &w.lone_knight_both, 1, 1},
        {"lone_knight_one", &w.lone_knight_one, 1, 1},
        {"lone_knight_none", &w.lone_knight_none, 1, 1},
    };
    // clang-format on
    return entries;
}

// The result points into entries, so keep that vector alive and unchanged while using it; calling
// this on a temporary list leaves a dangling pointer after the statement.
const WeightEntry* find_weight(const std::vector<WeightEntry>& entries, const char* name) {
    // A linear scan in list order: the first match would win if a name were listed twice, and case
    // matters.
    for (const WeightEntry& e : entries)
        if (std::strcmp(e.name, name) == 0) return &e;
    // An unknown name gives null, which the caller has to test before use.
    return nullptr;
}
