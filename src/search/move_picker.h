// The staged move picker: one move of the current node at a time, best first per stage.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// Stages (gen_stage) as seen while their moves are handed out.
enum : int {
    STAGE_START = 0,
    STAGE_HASH = 2,
    STAGE_CAPTURES = 3,
    STAGE_KILLERS = 4,
    STAGE_QUIETS = 5,
    STAGE_BAD_CAPTURES = 6,
    STAGE_EVASIONS = 7
};

inline constexpr int SKIP_MARK = -16777216;  // a move handed out in an earlier stage
inline constexpr int HASH_MOVE_SCORE = 10000;
inline constexpr int CASTLE_SCORE = 1000;
inline constexpr int LOSING_OFFSET = 8388608;  // drops losing and quiet evasions below the rest
inline constexpr int QUIET_OFFSET = 8388208;

// Next legal move of the current node, or 0 when none is left. On success current_move is
// the move and scores[current_index - 1] its ordering score.
[[nodiscard]] Move next_move(Searcher& s);
