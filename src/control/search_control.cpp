#include "control/search_control.h"

#include "control/chess_clock.h"
#include "control/game.h"
#include "control/input_poll.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/thinking_output.h"
#include "core/output.h"
#include "search/search_hooks.h"

SearchControl search_control{};
SearchSettings search_settings{};
SearchRequests search_requests{};

namespace {

// A timed search ends the iteration at a fail low: the driver widens the window and suspends
// the soft time limit. Pondering and analysis go on with the next move.
bool new_best_line(const Searcher& root, int score) {
    print_pv(root, score);
    if (chess_clock.infinite || chess_clock.ponder_phase) return false;
    game_progress.last_root_score = score;
    if (score > root.stack[0].alpha) return false;
    search_control.fail_low_count = 2;
    return true;
}

void iteration_done(const Searcher& root, int score) {
    print_pv(root, score);
}

}  // namespace

void start_search_control() {
    search_control.search_depth = 1;
    search_control.search_start = now_ms();
    search_control.fail_low_count = 0;
    search_control.search_serial += 1;
    search_control.root_window = RootWindow{};
    search_hooks =
        SearchHooks{poll_input, new_best_line, iteration_done, stop_search_when_time_is_up};
}

void stop_search() {
    search_signals.abort_search.raise();
}

void note_new_position(std::int32_t hply) {
    game_progress.last_book_ply = hply;
    game_progress.first_search = 1;
}
