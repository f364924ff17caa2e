#include "driver/analysis_exclusions.h"

#include <cstring>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/root_moves.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "search/search_hooks.h"

namespace {

RootMoveExclusions& exclusions() {
    RootMoveExclusions& x = root_move_exclusions;
    // Those of another position no longer count.
    if (x.key != game_searcher.hash_key) {
        x.key = game_searcher.hash_key;
        x.count = 0;
    }
    return x;
}

int find(const RootMoveExclusions& x, Move m) {
    for (int i = 0; i < x.count; ++i)
        if (x.moves[i] == m) return i;
    return -1;
}

// A move already listed is not added twice, so one include is enough to bring it back. A full list
// ignores further moves.
void exclude(Move m) {
    RootMoveExclusions& x = exclusions();
    if (find(x, m) < 0 && x.count < MAX_MOVES) x.moves[x.count++] = m;
}

void include(Move m) {
    RootMoveExclusions& x = exclusions();
    const int i = find(x, m);
    // The last move fills the gap, so the list keeps no particular order.
    if (i >= 0) x.moves[i] = x.moves[--x.count];
}

// Every legal move of the game position.
void exclude_all() {
    Searcher& s = game_searcher;
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i)
        if (is_legal_after_make(s, e.moves[i])) exclude(e.moves[i]);
}

// "all", or a legal move of the game position; false (with the error line) otherwise.
bool read_move(const char* command, const char* word, Move& m) {
    m = parse_coord_move(word);
    if (m != NO_MOVE && match_move(game_searcher, m)) return true;
    print_out("Error (illegal move): %s %s\n", command, word);
    return false;
}

}  // namespace

Flow handle_exclude(CommandContext& c) {
    const char* w = c.take();
    Move m = NO_MOVE;
    if (std::strcmp(w, "all") == 0)
        exclude_all();
    else if (read_move("exclude", w, m))
        exclude(m);
    else
        return Flow::next;
    return restart_analysis(c);
}

Flow handle_include(CommandContext& c) {
    const char* w = c.take();
    Move m = NO_MOVE;
    if (std::strcmp(w, "all") == 0)
        exclusions().count = 0;
    else if (read_move("include", w, m))
        include(m);
    else
        return Flow::next;
    return restart_analysis(c);
}

void forget_exclusions() {
    // The old key may stay, because an empty list excludes nothing whichever position it names.
    root_move_exclusions.count = 0;
}

Flow restart_analysis(CommandContext& c) {
    if (!search_requests.analysis_mode) return Flow::next;
    // A running analysis searches the position again with what is now asked of it.
    if (search_control.search_nesting > 0) {
        if (chess_clock.infinite && !chess_clock.ponder_phase) stop_search();
        return Flow::next;
    }
    // One that has ended (its depth reached, or no move left to it) starts again.
    return start_analysis(c);
}
