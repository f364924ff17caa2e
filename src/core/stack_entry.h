// Per-ply search record: everything a recursive search would keep in locals.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/types.h"

enum : int { PV_NODE = 0, CUT_NODE = 1, ALL_NODE = 2 };
enum : int { UNKNOWN = 0, AVOID_NULL = 1, HASH_HIT = 2, EXACT = 3, UPPER = 4, LOWER = 5 };
enum : int { NULL_MOVE = 1, MOVES = 2, IID_PENDING = 4, IID_MOVES = 6, IID_DONE = 8 };

inline constexpr int NO_SCORE = -30000;

struct StackEntry {
    Move moves[MAX_MOVES];
    std::int32_t scores[MAX_MOVES];
    Move bad_captures[MAX_BAD_CAPTURES];
    Move pv[MAX_PLY];
    std::int32_t pv_length;
    Move current_move;
    std::int32_t count;
    std::int32_t current_index;
    std::int32_t bad_capture_count;
    std::int32_t gen_stage;
    std::int32_t sort_mode;
    std::int32_t best_score;
    Move best_move;
    Move hash_move;
    std::int32_t hash_flags;
    std::int32_t hash_depth;
    std::int32_t hash_score;
    std::int32_t extension;
    std::int32_t reduction;
    std::int32_t mate_threat;
    std::int32_t legal_moves;
    std::int32_t alpha;
    std::int32_t beta;
    std::int32_t depth;
    std::int32_t saved_alpha;
    std::int32_t saved_beta;
    std::int32_t saved_depth;
    std::int32_t node_type;
    std::int32_t next_node_type;
    std::int32_t bound;
    std::int32_t search_state;
    Move killers[2];
    std::int32_t qcheck_depth;
    std::int32_t eval_score;
    std::int32_t lazy_score;
    std::uint16_t eval_flags;
    // The picker's own working data, valid while the node's moves are handed out.
    Bitboard pinned;          // own men that may not leave their line to the king
    std::int32_t pick_bound;  // batch score of the last pick; nothing left scores above it
};
