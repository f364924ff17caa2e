#include "control/input_poll.h"

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "control/chess_clock.h"
#include "control/search_control.h"
#include "control/skill.h"
#include "core/output.h"
#include "parallel/processor.h"
#include "parallel/split.h"
#include "search/search_hooks.h"

namespace {

constexpr std::int32_t MIN_POLL_INTERVAL = 5000;
constexpr std::int32_t MAX_POLL_INTERVAL = 100000;
constexpr std::int32_t PONDER_CLOCK_SHARE = 32;  // of the engine's clock, between polls

// Runs the pending lines; false when one of them asks to stop the search. A failed read sets
// the end of input, which ends the loop.
bool run_pending_lines() {
    if (input_line_runner == nullptr) return true;
    while (!input_has_ended() && input_available())
        if (!input_line_runner()) return false;
    return true;
}

// How soon the next poll must come, in ms: about every 100 ms, but no later than the limit
// that stops a timed search, and while pondering soon enough that noticing the opponent's
// move costs the engine little of its own clock (at fast time controls a late poll would
// spend more than the increment brings).
std::int32_t poll_window(std::int32_t elapsed) {
    std::int64_t window = POLL_WINDOW_MS;
    if (!chess_clock.infinite) {
        std::int64_t limit = chess_clock.max_time;
        if (search_control.fail_low_count == 0)
            limit = std::min<std::int64_t>(limit, chess_clock.search_time);
        window = std::min(window, limit - elapsed);
    } else if (chess_clock.ponder_phase) {
        window = std::min<std::int64_t>(window, chess_clock.engine_time / PONDER_CLOCK_SHARE);
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(window, 0));
}

// The front end's node limit or the playing level's budget, whichever is smaller.
std::uint64_t node_limit_in_force() {
    const std::uint64_t given = chess_clock.node_limit;
    const std::uint64_t budget = skill_node_limit();
    if (given == 0 || budget == 0) return given + budget;
    return std::min(given, budget);
}

// A node limit is kept to the node with one thread: the next poll comes when it is reached.
bool node_limit_reached(Searcher& s) {
    const std::uint64_t limit = node_limit_in_force();
    if (limit == 0) return false;
    const std::uint64_t nodes = root_node_count();
    if (nodes >= limit) return true;
    // The search polls at the first node past the mark.
    s.poll_mark = std::min(s.poll_mark, s.nodes + (limit - nodes) - 1);
    return false;
}

bool time_is_up(std::int32_t elapsed) {
    // The front end has gone (or the piped input is over): no search outlives it. A search of
    // a move still plays what it has found; nothing can end pondering or analysis any more.
    if (input_has_ended()) return true;
    if (chess_clock.infinite) return false;
    if (elapsed >= chess_clock.max_time) return true;
    return search_control.fail_low_count == 0 && elapsed >= chess_clock.search_time;
}

}  // namespace

bool (*input_line_runner)() = nullptr;

bool input_has_ended() {
    // The stream's own flag: whoever gives standard input a new source clears it.
    return std::feof(stdin) != 0 || std::ferror(stdin) != 0;
}

bool input_available() {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(STDIN_FILENO, &read_set);
    timeval no_wait{0, 0};
    return ::select(STDIN_FILENO + 1, &read_set, nullptr, nullptr, &no_wait) > 0;
}

std::int32_t poll_interval_for(std::uint64_t nodes, std::int32_t elapsed, int active_slots,
                               std::int32_t window_ms) {
    // Nodes per 100 ms, in single precision as the rate needs no more.
    float rate = static_cast<float>(nodes) / (static_cast<float>(elapsed) / 100.0f);
    if (!(rate > 0.0f)) rate = 0.0f;  // a clock that went back, or nothing searched yet
    if (rate > 4.0e9f) rate = 4.0e9f;
    std::uint32_t per_slot = static_cast<std::uint32_t>(rate);
    if (active_slots > 1) per_slot /= static_cast<std::uint32_t>(active_slots);
    if (window_ms < POLL_WINDOW_MS)
        per_slot = static_cast<std::uint32_t>(static_cast<std::uint64_t>(per_slot) *
                                              static_cast<std::uint64_t>(std::max(window_ms, 0)) /
                                              POLL_WINDOW_MS);
    if (per_slot <= MIN_POLL_INTERVAL) return MIN_POLL_INTERVAL;
    if (per_slot >= MAX_POLL_INTERVAL) return MAX_POLL_INTERVAL;
    return static_cast<std::int32_t>(per_slot);
}

void poll_input(Searcher& s) {
    const std::int32_t elapsed = now_ms() - search_control.search_start;
    if (elapsed != 0) {
        const std::int32_t interval =
            poll_interval_for(s.nodes, elapsed, n_processors, poll_window(elapsed));
        poll_interval = interval;
        // The search has set the next poll by the interval of the poll before: with the limit
        // close by, a full 100 ms worth of nodes would carry the search past it.
        s.poll_mark = std::min(s.poll_mark, s.nodes + static_cast<std::uint64_t>(interval));
    }
    if (!run_pending_lines()) {
        stop_search();
        return;
    }
    if (time_is_up(elapsed) || node_limit_reached(s)) stop_search();
}

void stop_search_when_time_is_up() {
    if (time_is_up(now_ms() - search_control.search_start)) stop_search();
}
