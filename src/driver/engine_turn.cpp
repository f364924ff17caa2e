#include "driver/engine_turn.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "control/analysis.h"
#include "control/best_move.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/pondering.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "core/output.h"
#include "driver/adjudicate.h"
#include "driver/driver_state.h"
#include "driver/ping.h"
#include "search/transposition.h"

namespace {

// The game-over test before the engine searches; prints the result line itself.
bool game_already_over() {
    const GameEnd end = game_end(game_searcher);
    if (end == GameEnd::none) return false;
    print_out("%s", result_message(game_searcher, end));
    driver_state.game_result = result_code(game_searcher, end);
    return true;
}

// Counts the losing moves; true when the engine resigns instead of announcing its move.
bool resigns() {
    if (game_progress.last_root_score >= -driver_state.resign_value) {
        driver_state.resign_count = 0;
        return false;
    }
    if (++driver_state.resign_count != 3) return false;
    print_out("resign\n");
    return true;
}

// The silent game-over test on the position the opponent now faces.
void note_result_after_move() {
    const GameEnd end = game_end(game_searcher);
    driver_state.game_result = result_code(game_searcher, end);
    if (end != GameEnd::none && end != GameEnd::mate) print_out("offer draw\n");
}

// The engine's turn from its game-over test to the search; false when there is no search
// (the game is over, or the history has no room).
bool search_engine_move(Move& m, GamePosition& searched) {
    if (game_already_over()) return false;
    if (history_full()) {
        print_out("Error (game history full): no room for another move\n");
        return false;
    }
    driver_state.game_result = RESULT_NONE;
    searched = current_game_position();
    m = search_game_position();
    return true;
}

// Plays the move found and, with pondering on, thinks on the opponent's time; a ponder hit
// or miss brings the next move of the engine, which is played here in turn.
Flow play_and_ponder(CommandContext& c, Move m, GamePosition searched) {
    for (;;) {
        if (search_requests.quit_requested) return Flow::stop;
        if (search_requests.search_request != SearchRequest::none) {
            answer_pending_pings();
            return take_search_request(c);
        }
        const bool game_goes_on = play_engine_move(m, searched);
        // Pings that came during the search are answered once its move is out.
        answer_pending_pings();
        if (!game_goes_on || !driver_state.ponder_enabled) return Flow::next;
        const PonderOutcome p = ponder_after_move();
        if (p.next == PonderNext::stop) return Flow::stop;
        if (search_requests.search_request != SearchRequest::none) return take_search_request(c);
        if (p.next == PonderNext::next_word) return Flow::next;
        if (p.next == PonderNext::play_move) {
            m = p.move;
            searched = p.searched;
            continue;
        }
        // The opponent's move (not the predicted one) is on the board.
        if (driver_state.engine_side != game_searcher.player) return Flow::next;
        if (!search_engine_move(m, searched)) return Flow::next;
    }
}

}  // namespace

bool history_full() {
    return game_searcher.hply >= MAX_GAME_HPLY;
}

bool play_engine_move(Move m, GamePosition searched) {
    if (driver_state.engine_side != game_searcher.player || m == NO_MOVE) return false;
    // Commands that arrived during the search may have changed the game ("undo", "setboard"):
    // the move belongs to the searched position only.
    if (!(current_game_position() == searched)) return false;
    do_game_move(game_searcher, m);
    if (resigns()) return false;
    note_result_after_move();
    print_log("<%012d>", now_ms() - driver_state.start_time);
    print_out("move %s\n", move_to_coord(m).c_str());
    if (driver_state.game_result == RESULT_NONE) return true;
    (void)adjudicate(game_searcher, true);
    return false;
}

Flow engine_turn(CommandContext& c) {
    Move m = NO_MOVE;
    GamePosition searched{};
    if (!search_engine_move(m, searched)) return Flow::next;
    return play_and_ponder(c, m, searched);
}

Flow take_search_request(CommandContext& c) {
    const SearchRequest request = search_requests.search_request;
    search_requests.search_request = SearchRequest::none;
    if (request == SearchRequest::analysis) return start_analysis(c);
    if (request == SearchRequest::engine_turn && driver_state.game_result == RESULT_NONE &&
        driver_state.engine_side == game_searcher.player)
        return engine_turn(c);
    return Flow::next;
}

Flow start_analysis(CommandContext& c) {
    c.position_key = game_searcher.hash_key;
    if (driver_state.game_result != RESULT_NONE) return Flow::next;
    const AnalysisEnd end = run_analysis();
    // Ended by itself, the search drops the rest of the word list.
    const Flow f = end == AnalysisEnd::quit        ? Flow::stop
                   : end == AnalysisEnd::by_itself ? Flow::done
                                                   : Flow::next;
    c.position_key = game_searcher.hash_key;
    return f;
}
