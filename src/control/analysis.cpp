#include "control/analysis.h"

#include <atomic>

#include "control/chess_clock.h"
#include "control/game_search.h"
#include "control/input_poll.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "search/search_hooks.h"

AnalysisEnd run_analysis() {
    for (;;) {
        chess_clock.infinite = true;
        chess_clock.analysing = true;
        (void)search_game_position();
        chess_clock.analysing = false;
        if (search_requests.quit_requested) return AnalysisEnd::quit;
        if (!aborted()) {
            // Ended by itself (one legal move, no move, the depth limit): "." stays silent
            // until the next analysis search.
            chess_clock.infinite = false;
            stop_search();
            return AnalysisEnd::by_itself;
        }
        // Restarted for a new position or "?"; with the input gone nothing could end it.
        if (!search_requests.analysis_mode || input_has_ended()) break;
    }
    chess_clock.infinite = false;
    return AnalysisEnd::exited;
}
