#include "driver/debug_commands.h"

#include <cstdio>
#include <cstring>

#include "board/board_print.h"
#include "board/fen.h"
#include "board/mirror.h"
#include "book/book_build.h"
#include "book/book_merge.h"
#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/eval_commands.h"
#include "driver/help_text.h"
#include "driver/runsearch.h"
#include "search/perft.h"

namespace {

// A book size or a move count of "build"; refused, with its answer line, the build is not made.
bool read_build_number(const char* word, std::int32_t& out) {
    const NumberRead r = read_whole_number(word, 0, INT32_MAX, out);
    if (r != NumberRead::ok) print_number_error(r, "build", word);
    return r == NumberRead::ok;
}

}  // namespace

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
    const char* size_word = c.take();
    const char* plies_word = c.take();
    const char* colour_word = c.take();
    std::int32_t size = 0, half_plies = 0;
    if (!read_build_number(size_word, size) || !read_build_number(plies_word, half_plies))
        return Flow::next;
    const int colour = std::strcmp(colour_word, "white") == 0   ? BUILD_WHITE
                       : std::strcmp(colour_word, "black") == 0 ? BUILD_BLACK
                                                                : BUILD_BOTH;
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
    const char* weight_words[2] = {c.take(), c.take()};
    double weights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const NumberRead r = read_decimal(weight_words[i], -1e9, 1e9, weights[i]);
        if (r == NumberRead::ok) continue;
        print_number_error(r, "merge", weight_words[i]);
        return Flow::next;
    }
    merge_books(book1, book2, book, weights[0], weights[1]);
    return Flow::next;
}

Flow handle_perft(CommandContext& c) {
    std::int32_t depth = 0;
    if (c.take_number("perft", INT32_MIN, INT32_MAX, depth)) perft_command(game_searcher, depth);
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
