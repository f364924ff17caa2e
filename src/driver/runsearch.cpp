/*
 * Runs the game search over an EPD file, line by line, on the shared game_searcher. Each line is
 * cut down to a FEN, set up and searched with a cleared transposition table, so hash entries from
 * one position do not reach the next. A quit or another search request found after a search ends
 * the loop. Unless quitting, the game then returns to the start position before a pending request
 * is taken.
 */
#include "driver/runsearch.h"

#include <cstdio>

#include "board/fen.h"
#include "control/game.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "core/output.h"
#include "core/regular_file.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "driver/epd_file.h"
#include "search/transposition.h"

namespace {

// One position: false when the run must end ("quit", or another search asked for).
bool search_epd_position(char (&line)[LINE_SIZE], int line_number, int& counter) {
    char fen[LINE_SIZE];
    if (!fen_of(line, fen)) {
        print_out("Error (fewer than four words, skipped): line %d\n", line_number);
        return true;
    }
    ++counter;
    SetupNotes notes;
    if (set_position(game_searcher, fen, notes) == SetupResult::illegal) {
        print_out("Error (illegal position, skipped): line %d: %s\n", line_number, fen);
        return true;
    }
    print_setup_notes(line_number, notes);
    note_new_position(game_searcher.hply);
    tt_clear();
    (void)search_game_position();
    if (search_requests.quit_requested || search_requests.search_request != SearchRequest::none)
        return false;
    if (search_settings.pv_style != 1) print_out("********** %d ************\n", counter);
    return true;
}

}  // namespace

Flow command_runsearch(CommandContext& c, const char* path) {
    std::FILE* f = open_regular_file(path);
    if (f == nullptr) {
        print_out("epd file not found!\n");
        return Flow::next;
    }
    print_epd_header();
    char line[LINE_SIZE];
    int counter = 0;
    int line_number = 0;
    while (read_epd_line(f, line) && search_epd_position(line, ++line_number, counter)) {
    }
    std::fclose(f);
    if (search_requests.quit_requested) return Flow::stop;
    set_start_position(game_searcher);
    note_new_position(game_searcher.hply);
    // The game now stands at the start position, set up afresh.
    driver_state.history_start = game_searcher.hply;
    if (search_requests.search_request != SearchRequest::none) return take_search_request(c);
    return Flow::next;
}
