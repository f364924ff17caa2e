#include "control/analysis.h"

#include <atomic>

#include "control/chess_clock.h"
#include "control/input_poll.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "search/search_hooks.h"

Flow run_analysis() {
    for (;;) {
        chess_clock.infinite = true;
        (void)search_game_position();
        if (driver_state.quit_requested) return Flow::stop;
        if (!search_signals.abort_search.load(std::memory_order_relaxed)) {
            // Ended by itself (one legal move, no move, the depth limit): "." stays silent
            // until the next analysis search.
            chess_clock.infinite = false;
            search_signals.abort_search = true;
            return Flow::done;
        }
        // Restarted for a new position or "?"; with the input gone nothing could end it.
        if (!driver_state.analysis_mode || input_has_ended()) break;
    }
    chess_clock.infinite = false;
    return Flow::next;
}
