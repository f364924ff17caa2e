// The driver's single global record: the game as the protocol sees it, and the log channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

struct DriverState {
    std::int32_t engine_side = 1;  // 0 White, 1 Black, 2 neither (force mode)
    std::int32_t game_result = 0;  // 0 running, 1 "1-0", 2 "0-1", 3 "1/2-1/2"
    bool ponder_enabled = false;
    std::int32_t resign_value = 600;  // centipawns
    std::int32_t resign_count = 0;    // consecutive engine moves scored below -resign_value

    // hply of the game Searcher when its position was last set up: the records below it
    // belong to no move of this game, so "undo" stops there.
    std::int32_t history_start = 0;

    // The loading thread may print while "log on" arrives, so the switch is atomic.
    std::atomic<bool> log_enabled{false};
    std::FILE* log_file = nullptr;  // opened once at start-up, never closed
    std::int32_t start_time = 0;    // now_ms() at start-up; input time stamps count from it
};

extern DriverState driver_state;
