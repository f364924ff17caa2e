#include "driver/engine_turn.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "driver/adjudicate.h"
#include "driver/driver_state.h"
#include "driver/output.h"
#include "parallel/pool.h"

namespace {

int material_units(const Searcher& s, int col) {
    return s.piece_material[col] + s.pawn_count[col];
}

// Stands in for the search until it exists: the first legal move, scored by material.
Move first_legal_move(Searcher& s) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        if (!is_legal_after_make(s, e.moves[i])) continue;
        const int me = s.player;
        do_game_move(s, e.moves[i]);
        search_control.last_root_score = 100 * (material_units(s, me) - material_units(s, 1 - me));
        undo_game_move(s);
        return e.moves[i];
    }
    print_out("no moves\n");
    return NO_MOVE;
}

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
    if (search_control.last_root_score >= -driver_state.resign_value) {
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

}  // namespace

bool history_full() {
    return game_searcher.hply >= MAX_GAME_HPLY;
}

Move search_game_position() {
    Searcher& root = root_searcher();
    copy_position(root, game_searcher);
    ++driver_state.search_nesting;
    const Move m = first_legal_move(root);
    --driver_state.search_nesting;
    return m;
}

GamePosition current_game_position() {
    return GamePosition{game_searcher.hash_key, game_searcher.hply};
}

Flow play_engine_move(Move m, GamePosition searched) {
    if (driver_state.quit_requested) return Flow::stop;
    if (driver_state.engine_side != game_searcher.player || m == NO_MOVE) return Flow::next;
    // Commands that arrived during the search may have changed the game ("undo", "setboard"):
    // the move belongs to the searched position only.
    const GamePosition now = current_game_position();
    if (now.key != searched.key || now.hply != searched.hply) return Flow::next;
    do_game_move(game_searcher, m);
    if (resigns()) return Flow::next;
    note_result_after_move();
    print_log("<%012d>", now_ms() - driver_state.start_time);
    print_out("move %s\n", move_to_coord(m).c_str());
    if (driver_state.game_result != RESULT_NONE) (void)adjudicate(game_searcher, true);
    return Flow::next;
}

Flow engine_turn(CommandContext&) {
    if (game_already_over()) return Flow::next;
    if (history_full()) {
        print_out("Error (game history full): no room for another move\n");
        return Flow::next;
    }
    driver_state.game_result = RESULT_NONE;
    const GamePosition searched = current_game_position();
    const Move m = search_game_position();
    return play_engine_move(m, searched);
}

Flow run_analysis(CommandContext&) {
    // Without a search there is nothing to analyse yet; the mode and its rule still hold.
    return Flow::next;
}
