// State of the running search shared between the driver and search control, and the settings
// and requests of the driver that search control acts on.
#pragma once

#include <cstdint>

#include "core/move.h"

// A search asked for while another one ran: the running one is stopped, and the interpreter
// call that started it runs the one asked for when it returns.
enum class SearchRequest {
    none,
    idle,         // only stop pondering ("force", "new" and the like while pondering)
    engine_turn,  // "go" while pondering
    analysis,     // "analyze" during any search but an analysis
};

// The window the root search of the current iteration started with.
struct RootWindow {
    std::int32_t alpha = -30000;
    std::int32_t beta = 30000;
};

struct SearchControl {
    std::int32_t last_book_ply;
    std::int32_t first_search;
    std::int32_t search_depth;
    std::int32_t search_start;
    std::int32_t egbb_root;  // the root position is scored by the bitbases
    // 2 after a root fail low, counted down by later iterations; the soft limit waits for 0.
    std::int32_t fail_low_count;
    // Last root score reported while neither pondering nor analysing (for resigning).
    std::int32_t last_root_score;

    // Searches started by the interpreter that have not returned yet (the interpreter is
    // re-entered from the input poll while one runs).
    std::int32_t search_nesting;
    // A new game or position arrived during a search: the tables are cleared once it has
    // returned, as the helper threads use their evaluation tables until then.
    bool tables_to_clear;
    SearchRequest search_request;
    bool quit_requested;        // "quit", or the end of a UCI session: every search and loop ends
    bool analysis_mode;         // analysing: a stopped analysis search starts again
    Move ponder_move;           // the opponent's move the running ponder search assumes
    bool book_enabled;          // set when the book file opens at start-up
    std::int32_t pv_style;      // 1: no thinking lines, short statistics
    std::int32_t multi_pv = 1;  // principal variations searched ("multipv")

    // Counts the searches started: what one search printed says nothing about the next.
    std::uint32_t search_serial;
    RootWindow root_window;  // a line's score outside it is only a bound
    // The first two moves of the last whole line, and the reply to the move the search chose
    // (none when it did not search or found none): what the front end may ponder on.
    Move line_move;
    Move line_reply;
    Move best_reply;
};

extern SearchControl search_control;

// At the start of a search by find_best_move: the depth, the start time and the fail-low
// count set back, and the search's hooks pointed at the input poll and the thinking output.
void start_search_control();

// Stops the running search: every thread unwinds at its next node (abort_search). The one way
// to raise it, for search control itself and for the commands run while a search runs.
void stop_search();

// Told by whoever sets up a new position at game ply hply: the book is asked again from there,
// and the first search gets the longer first-move time.
void note_new_position(std::int32_t hply);
