#include "driver/debug_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board_print.h"
#include "board/fen.h"
#include "board/mirror.h"
#include "book/book_build.h"
#include "book/book_merge.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/eval_commands.h"
#include "driver/help_text.h"
#include "driver/runsearch.h"
#include "parallel/pool.h"
#include "search/perft.h"

Flow handle_help(CommandContext&) {
    // Straight to standard output: the listing is for the terminal, not for the log.
    for (const char* const* t = help_text; *t != nullptr; ++t) {
        std::fputs(*t, stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return Flow::next;
}

Flow handle_d(CommandContext&) {
    print_board(game_searcher);
    return Flow::next;
}

Flow handle_mirror(CommandContext&) {
    mirror_board(game_searcher);
    note_new_position(game_searcher.hply);
    // The records below hply describe the unmirrored game and can no longer be taken back.
    driver_state.history_start = game_searcher.hply;
    return Flow::next;
}

Flow handle_history(CommandContext&) {
    print_history(game_searcher, driver_state.history_start);
    return Flow::next;
}

Flow handle_moves(CommandContext&) {
    print_legal_moves(game_searcher);
    return Flow::next;
}

Flow handle_build(CommandContext& c) {
    const char* pgn = c.take();
    const char* book = c.take();
    const std::int32_t size = c.take_int();
    const std::int32_t half_plies = c.take_int();
    const char* colour_word = c.take();
    const int colour = std::strcmp(colour_word, "white") == 0   ? BUILD_WHITE
                       : std::strcmp(colour_word, "black") == 0 ? BUILD_BLACK
                                                                : BUILD_BOTH;
    // The build replays its games on the game position, which a running search must keep.
    if (search_control.search_nesting > 0) {
        print_out("Error (not while searching): build\n");
        return Flow::next;
    }
    (void)build_book(game_searcher, pgn, book, size, half_plies, colour);
    // The game starts afresh from the start position.
    set_start_position(game_searcher);
    note_new_position(game_searcher.hply);
    driver_state.history_start = game_searcher.hply;
    return Flow::next;
}

Flow handle_merge(CommandContext& c) {
    const char* book1 = c.take();
    const char* book2 = c.take();
    const char* book = c.take();
    const double w1 = std::strtod(c.take(), nullptr);
    const double w2 = std::strtod(c.take(), nullptr);
    merge_books(book1, book2, book, w1, w2);
    return Flow::next;
}

Flow handle_perft(CommandContext& c) {
    perft_command(game_searcher, c.take_int());
    return Flow::next;
}

Flow handle_score(CommandContext&) {
    command_score(game_searcher);
    return Flow::next;
}

Flow handle_runeval(CommandContext& c) {
    command_runeval(c.take());
    // The game now stands at the start position, set up afresh.
    driver_state.history_start = game_searcher.hply;
    return Flow::next;
}

Flow handle_runsearch(CommandContext& c) {
    return command_runsearch(c, c.take());
}
