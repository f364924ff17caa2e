#include "control/pondering.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "core/output.h"
#include "parallel/pool.h"

namespace {

// A variation comes from the search and its moves are checked there; this guards the game
// against a move that is not legal in it all the same.
bool is_legal_in(Searcher& s, Move m) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i)
        if (e.moves[i] == m) return is_legal_after_make(s, m);
    return false;
}

// Pondering ends here: no search runs on the opponent's time any more.
PonderOutcome stop_pondering(PonderNext next) {
    chess_clock.infinite = false;
    chess_clock.ponder_phase = false;
    return PonderOutcome{next};
}

// The opponent's move is likely the reply the last search expected: its line's, or the one
// the search found for a line cut to its first move.
Move expected_reply() {
    const StackEntry& r = root_searcher().stack[0];
    const Move reply = r.pv_length >= 2 ? r.pv[1] : search_control.best_reply;
    if (reply == NO_MOVE) return NO_MOVE;
    return is_legal_in(game_searcher, reply) ? reply : NO_MOVE;
}

bool request_pending() {
    return search_requests.search_request != SearchRequest::none;
}

}  // namespace

PonderOutcome ponder_after_move() {
    chess_clock.ponder_phase = true;
    Move prediction = expected_reply();
    if (prediction == NO_MOVE) {
        print_out("Pondering for opponent's move ...\n");
        prediction = search_game_position();
        if (search_requests.quit_requested) return PonderOutcome{PonderNext::stop};
        if (request_pending()) return stop_pondering(PonderNext::next_word);
        // The opponent's move arrived during that search and is made on the board.
        if (!chess_clock.ponder_phase) return PonderOutcome{PonderNext::engine_turn};
    }
    if (prediction == NO_MOVE) return stop_pondering(PonderNext::next_word);
    print_out("pondering after move [%s]\n", move_to_long(prediction).c_str());
    search_control.ponder_move = prediction;
    chess_clock.infinite = true;
    Searcher& root = root_searcher();
    copy_game_position();
    do_game_move(root, prediction);
    const GamePosition searched = position_of(root);
    const Move m = search_root_position();
    if (search_requests.quit_requested) return PonderOutcome{PonderNext::stop};
    // A ponder hit turned the search into the engine's own timed search.
    if (!chess_clock.infinite) return PonderOutcome{PonderNext::play_move, m, searched};
    if (request_pending()) return stop_pondering(PonderNext::next_word);
    // Another move ("ponder miss") or another word stopped the search.
    if (!chess_clock.ponder_phase) return stop_pondering(PonderNext::engine_turn);
    // "?", "exit", "result", or the search ended by itself: wait for the opponent's move.
    return stop_pondering(PonderNext::next_word);
}
