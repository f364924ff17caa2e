// The driver's single global record: the game as the protocol sees it, and the log channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/move.h"

// A search asked for while another one ran: the running one is stopped, and the interpreter
// call that started it runs the one asked for when it returns.
enum class SearchRequest {
    none,
    idle,         // only stop pondering ("force", "new" and the like while pondering)
    engine_turn,  // "go" while pondering
    analysis,     // "analyze" during any search but an analysis
};

struct DriverState {
    std::int32_t engine_side = 1;  // 0 White, 1 Black, 2 neither (force mode)
    std::int32_t game_result = 0;  // 0 running, 1 "1-0", 2 "0-1", 3 "1/2-1/2"
    bool ponder_enabled = false;
    bool analysis_mode = false;
    bool quit_requested = false;
    Move ponder_move = NO_MOVE;
    std::int32_t pv_style = 0;
    std::int32_t resign_value = 600;  // centipawns
    std::int32_t resign_count = 0;    // consecutive engine moves scored below -resign_value
    bool book_enabled = false;        // set when the book file opens at start-up

    // hply of the game Searcher when its position was last set up: the records below it
    // belong to no move of this game, so "undo" stops there.
    std::int32_t history_start = 0;
    // Searches started by the interpreter that have not returned yet (the interpreter is
    // re-entered from the input poll while one runs).
    std::int32_t search_nesting = 0;
    // A new game or position arrived during a search: the tables are cleared once it has
    // returned, as the helper threads use their evaluation tables until then.
    bool tables_to_clear = false;
    SearchRequest search_request = SearchRequest::none;

    // The loading thread may print while "log on" arrives, so the switch is atomic.
    std::atomic<bool> log_enabled{false};
    std::FILE* log_file = nullptr;  // opened once at start-up, never closed
    std::int32_t start_time = 0;    // now_ms() at start-up; input time stamps count from it
};

extern DriverState driver_state;
