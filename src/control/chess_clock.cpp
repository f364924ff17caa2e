#include "control/chess_clock.h"

#include <algorithm>
#include <cstdint>

#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"

ChessClock chess_clock;

namespace {

// Kept back from the clock for the front end's and the pipe's delays: 30 % of it, at most
// this much, and at least the reserve.
constexpr std::int64_t SAFETY_MARGIN = 1500;
constexpr int INCREMENT_MOVES = 35;  // moves the clock is spread over with an increment
constexpr int SUDDEN_DEATH_MOVES = 40;

struct Allocation {
    std::int64_t target;
    std::int64_t limit;
    std::int64_t moves_left;
};

std::int32_t to_int32(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// 0.3 and 0.95 of a time, truncated toward zero. In integers, so that the 32-bit build's
// extended-precision arithmetic gives the same milliseconds as the 64-bit build; for times
// that fit 32 bits this is what the double products truncate to.
std::int64_t short_clock_margin(std::int64_t t) {
    return t * 3 / 10;
}

std::int64_t period_share(std::int64_t t) {
    return t * 19 / 20;
}

// The time this move may use after the safety margin. The margin grows with the clock up to
// its cap, so the usable time has no step (a fixed margin above 1.5 s against 30 % below it
// left 10 ms at 1.51 s and 1043 ms at 1.49 s), and it never eats into the reserve.
std::int64_t usable_time(const ChessClock& clock) {
    const std::int64_t T = clock.engine_time;
    const std::int64_t reserve = std::max<std::int64_t>(clock.time_reserve, 0);
    const std::int64_t margin = std::max(reserve, std::min(SAFETY_MARGIN, short_clock_margin(T)));
    std::int64_t t = std::max<std::int64_t>(T - margin, 0);
    if (clock.ponder_phase) t /= 4;
    return t;
}

// A period of M moves: L moves are left in it, counted in full moves of the game record.
Allocation period_allocation(std::int64_t t, std::int64_t M, int hply) {
    const std::int64_t L = M - (hply / 2) % M;
    const std::int64_t even = period_share(t / L);
    if (L == 1) return {t, t, L};
    if (L == 2) return {even, 3 * t / 4, L};
    if (L == 3) return {even, 2 * t / 3, L};
    if (L <= 8) return {even, t / 4, L};
    return {even, t / 2, L};
}

Allocation clock_allocation(const ChessClock& clock, int hply) {
    const std::int64_t t = usable_time(clock);
    // A negative period makes no sense as a count of moves: it is played as the whole game.
    if (clock.moves_per_control > 0) return period_allocation(t, clock.moves_per_control, hply);
    if (clock.increment != 0)
        return {clock.increment + t / INCREMENT_MOVES, t / 2, INCREMENT_MOVES};
    return {t / SUDDEN_DEATH_MOVES, t / 4, SUDDEN_DEATH_MOVES};
}

}  // namespace

void set_search_time(ChessClock& clock, int hply) {
    if (clock.fixed_time != NO_FIXED_TIME && clock.exact_time) {
        const std::int32_t reserve = std::max<std::int32_t>(clock.time_reserve, 0);
        clock.search_time = clock.max_time = std::max(clock.fixed_time - reserve, 0);
        print_out("[st = %dms, mt = %dms , hply = %d]\n", clock.search_time, clock.max_time, hply);
        return;
    }
    if (clock.fixed_time != NO_FIXED_TIME) {
        clock.search_time = clock.max_time = clock.fixed_time;
        print_out("[st = %dms, mt = %dms , hply = %d]\n", clock.fixed_time, clock.fixed_time, hply);
        return;
    }
    if (clock.max_depth != NO_DEPTH_LIMIT) {
        clock.search_time = clock.max_time = NO_FIXED_TIME;
        print_out("[sd = %d , hply = %d]\n", clock.max_depth, hply);
        return;
    }
    const Allocation a = clock_allocation(clock, hply);
    clock.max_time = to_int32(a.limit);
    // The first search after a set-up finds an empty table and gets twice the time; an
    // increment larger than the hard limit cannot be spent before it is credited.
    const std::int64_t target = game_progress.first_search ? 2 * a.target : a.target;
    clock.search_time = to_int32(std::min(target, a.limit));
    print_out("[st = %dms, mt = %dms , hply = %d , moves_left %d]\n", clock.search_time,
              clock.max_time, hply, to_int32(a.moves_left));
}

bool playing_on_the_clock(const ChessClock& clock) {
    return !clock.infinite && !clock.exact_time && clock.node_limit == 0 && clock.mate_moves == 0;
}
