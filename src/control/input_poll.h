// Hearing the front end and watching the clock while the main thread searches.
#pragma once

#include <cstdint>

#include "core/searcher.h"

// True when a read of standard input would not block (a line, or the end of input).
[[nodiscard]] bool input_available();

// True once standard input has ended (or failed): every search then stops at its next poll, as
// after "quit", except that a search of a move still answers with the move it has.
[[nodiscard]] bool input_has_ended();

inline constexpr std::int32_t POLL_WINDOW_MS = 100;

// Nodes between two polls for a node rate measured over elapsed ms: the nodes each thread
// searches in window_ms (at most 100 ms: about ten polls a second), never fewer than 5000 nor
// more than 100000.
[[nodiscard]] std::int32_t poll_interval_for(std::uint64_t nodes, std::int32_t elapsed,
                                             int active_slots,
                                             std::int32_t window_ms = POLL_WINDOW_MS);

// The driver's line runner, installed at start-up: reads one input line and runs it through the
// interpreter of the protocol being spoken; false when the line asks the running search to
// stop. Until it is installed the poll runs no input.
extern bool (*input_line_runner)();

// Called by the search on the Searcher slot 0 works on, every poll_interval nodes, and by the
// driver after each iteration: adapts poll_interval, runs every pending input line through
// the interpreter and stops the search (abort_search) when a command asks for it or when the
// time is up.
void poll_input(Searcher& s);

// The clock part of the poll, for the main thread while it waits idle during a search:
// stops the search (abort_search) when the time is up. Reads no input.
void stop_search_when_time_is_up();
