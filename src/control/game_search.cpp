/*
 * Searches run on the root Searcher, which can first be loaded from the game position; the nesting
 * count holds back table clearing and the pre-search hook while a search is running.
 */
#include "control/game_search.h"

#include "board/position.h"
#include "control/best_move.h"
#include "control/game.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "parallel/pool.h"
#include "search/transposition.h"

Move search_root_position() {
    ++search_control.search_nesting;
    const Move m = find_best_move(root_searcher());
    --search_control.search_nesting;
    // A clear requested during a search waits until the outermost one returns, as that search
    // still uses the table.
    if (search_control.search_nesting == 0 && search_requests.tables_to_clear) {
        search_requests.tables_to_clear = false;
        tt_clear();
        // The search ran on into the new game and left its score behind.
        game_progress.last_root_score = 0;
    }
    return m;
}

void (*before_game_search)() = nullptr;

void copy_game_position() {
    // Skipped when nested, so settings stay unchanged under the outer search.
    if (before_game_search != nullptr && search_control.search_nesting == 0) before_game_search();
    copy_position(root_searcher(), game_searcher);
}

Move search_game_position() {
    copy_game_position();
    return search_root_position();
}

GamePosition position_of(const Searcher& s) {
    return GamePosition{s.hash_key, s.hply, s.player};
}

GamePosition current_game_position() {
    return position_of(game_searcher);
}
