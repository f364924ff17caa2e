// The time control as the front end set it, and the limits of the move being searched.
#pragma once

#include <cstdint>

inline constexpr std::int32_t NO_FIXED_TIME = 16777216;  // fixed_time when none is set
inline constexpr std::int32_t NO_DEPTH_LIMIT = 70;       // max_depth when none is set
// The default of time_reserve: enough for the pipe and a busy scheduler at 1 s + 0.01 s.
inline constexpr std::int32_t DEFAULT_TIME_RESERVE = 150;

struct ChessClock {
    std::int32_t moves_per_control = 30;  // 0: the whole game
    std::int32_t increment = 0;
    std::int32_t engine_time = 60000;
    std::int32_t opponent_time = 60000;
    std::int32_t fixed_time = NO_FIXED_TIME;
    std::int32_t max_depth = NO_DEPTH_LIMIT;
    std::int32_t search_time = 0;  // soft target of the current move
    std::int32_t max_time = 0;     // hard limit of the current move
    bool infinite = false;         // pondering on a predicted move, or analysing
    bool ponder_phase = false;     // thinking on the opponent's time
    // The search's move is not played (analysis): the book names its moves, the search runs.
    bool analysing = false;
    std::uint64_t node_limit = 0;  // nodes after which the search stops; 0: none
    std::int32_t mate_moves = 0;   // stop at a mate in this many moves or fewer; 0: none
    // The fixed time is the move's time, spent to its end less the reserve (UCI's movetime),
    // rather than a limit no iteration is started close to (xboard's "st").
    bool exact_time = false;
    // The last milliseconds of the clock, never planned with ("time_reserve").
    std::int32_t time_reserve = DEFAULT_TIME_RESERVE;
};

extern ChessClock chess_clock;

// The soft target and the hard limit of the move to be searched at game ply hply, from the
// fixed time, the depth limit or the clock; prints the allocation line. The soft target is
// never above the hard limit. A clock at or below the reserve gives limits of zero: the search
// then stops after its first poll.
void set_search_time(ChessClock& clock, int hply);

// True when the search is a game's move under the game's own limits (its clock, xboard's time
// or depth per move): no node or mate limit, no time to be spent whole and no search without
// end, such as a front end sets to be shown a position's value. Such a search may play a forced
// move at once.
[[nodiscard]] bool playing_on_the_clock(const ChessClock& clock);
