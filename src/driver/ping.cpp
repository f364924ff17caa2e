#include "driver/ping.h"

#include <cstdint>

#include "control/chess_clock.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/driver_state.h"

namespace {

std::int32_t pending[MAX_PENDING_PINGS];
int pending_count = 0;

// A search of the engine's own move: timed, not pondering, not analysing.
bool thinking_on_own_move() {
    return search_control.search_nesting > 0 && !chess_clock.infinite && !chess_clock.ponder_phase;
}

}  // namespace

Flow handle_ping(CommandContext& c) {
    const std::int32_t n = c.take_int();
    if (!thinking_on_own_move()) {
        // Pongs held back go first, so that the answers keep the order of the pings.
        answer_pending_pings();
        print_out("pong %d\n", n);
        return Flow::next;
    }
    if (pending_count == MAX_PENDING_PINGS) {
        // A front end waits for one pong before the next ping; this many waiting is no front
        // end, and the oldest answer goes out now rather than being lost.
        print_out("pong %d\n", pending[0]);
        for (int i = 1; i < pending_count; ++i) pending[i - 1] = pending[i];
        --pending_count;
    }
    pending[pending_count++] = n;
    return Flow::next;
}

void answer_pending_pings() {
    for (int i = 0; i < pending_count; ++i) print_out("pong %d\n", pending[i]);
    pending_count = 0;
}
