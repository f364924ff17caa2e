#include "driver/protocol_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitbases/bitbase_loader.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/adjudicate.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "driver/game_record.h"
#include "driver/tokenize.h"
#include "driver/xboard_options.h"
#include "parallel/pool.h"
#include "parallel/split.h"
#include "search/search_hooks.h"
#include "search/transposition.h"

namespace {

constexpr const char* VERSION = "2.5";

Searcher& game() {
    return game_searcher;
}

bool searching() {
    return search_control.search_nesting > 0;
}

// Seconds or centiseconds from the front end, as milliseconds.
std::int32_t scaled(std::int32_t v, std::int64_t factor) {
    return clamp_to_int32(static_cast<std::int64_t>(v) * factor);
}

// "5" is five minutes, "2:30" two and a half.
std::int32_t base_time_ms(const char* word) {
    int minutes = 0, seconds = 0;
    if (std::strchr(word, ':') != nullptr) {
        if (std::sscanf(word, "%d:%d", &minutes, &seconds) < 1) minutes = 0;
        return clamp_to_int32(static_cast<std::int64_t>(minutes) * 60000 +
                              static_cast<std::int64_t>(seconds) * 1000);
    }
    return scaled(clamp_to_int32(std::strtoll(word, nullptr, 10)), 60000);
}

// Seconds with an optional fraction ("0.1", as xboard sends a tenth of a second), as
// milliseconds rounded to the nearest one; anything that is not a number reads as 0.
std::int32_t seconds_to_ms(const char* word) {
    const double seconds = std::strtod(word, nullptr);
    if (!std::isfinite(seconds)) return 0;
    const double ms = std::round(seconds * 1000.0);
    if (ms >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (ms <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<std::int32_t>(ms);
}

int result_from_word(const char* w) {
    if (std::strcmp(w, "1-0") == 0) return RESULT_WHITE_WINS;
    if (std::strcmp(w, "0-1") == 0) return RESULT_BLACK_WINS;
    if (std::strcmp(w, "1/2-1/2") == 0) return RESULT_DRAW;
    return RESULT_NONE;
}

void new_game_position() {
    if (searching())
        search_control.tables_to_clear = true;
    else
        tt_clear();
    // Moves played without a search (book, a single legal move) are judged by the last root
    // score: it must be this game's, or a lost game makes the next one resign in the opening.
    search_control.last_root_score = 0;
    driver_state.game_result = RESULT_NONE;
    driver_state.resign_count = 0;
    driver_state.history_start = game().hply;
    note_new_position(game().hply);
}

void take_back_one() {
    if (game().hply > driver_state.history_start) undo_game_move(game());
}

// Commands that leave the pondered game behind end the pondering, so that the engine never
// thinks on a position the game no longer has.
void end_pondering() {
    if (!searching() || !chess_clock.ponder_phase) return;
    chess_clock.ponder_phase = false;
    if (search_control.search_request == SearchRequest::none)
        search_control.search_request = SearchRequest::idle;
    search_signals.abort_search = true;
}

// A search asked for while another runs: that one stops, and the one asked for starts when
// it has returned.
void request_search(SearchRequest r) {
    chess_clock.ponder_phase = false;
    search_control.search_request = r;
    search_signals.abort_search = true;
}

// The search that runs is an analysis search (and not pondering).
bool analysing() {
    return searching() && chess_clock.infinite && !chess_clock.ponder_phase;
}

// The predicted move arrived: the search goes on as a timed search of the engine's move,
// with half the time spent pondering as a bonus.
void take_ponder_hit() {
    print_out("ponder hit\n");
    chess_clock.infinite = false;
    set_search_time(chess_clock, game().hply);
    const std::int64_t pondered = now_ms() - search_control.search_start;
    chess_clock.search_time = clamp_to_int32(chess_clock.search_time + pondered / 2);
}

// The opponent's word arrived while the engine thought on its time.
Flow ponder_reply(bool made, Move m) {
    chess_clock.ponder_phase = false;
    if (!chess_clock.infinite) return Flow::stop;
    if (made && m == search_control.ponder_move) {
        take_ponder_hit();
        return Flow::done;
    }
    print_out("ponder miss\n");
    return Flow::stop;
}

}  // namespace

Flow handle_protover(CommandContext& c) {
    c.take();
    print_out(
        "feature sigint=0 sigterm=0 setboard=1 draw=0 colors=0 name=1 myname=\"Tavorin_%s\"\n",
        VERSION);
    announce_xboard_features();
    if (egbb_loader_started) wait_for_bitbase_loader();
    print_out("feature done=1\n");
    return Flow::next;
}

Flow handle_ignore(CommandContext&) {
    return Flow::next;
}

Flow handle_skip_word(CommandContext& c) {
    c.take();
    return Flow::next;
}

Flow handle_move_now(CommandContext&) {
    search_signals.abort_search = true;
    return Flow::next;
}

Flow handle_status(CommandContext&) {
    if (!searching() || search_signals.abort_search) return Flow::next;
    const Searcher& root = root_searcher();
    const StackEntry& e = root.stack[0];
    print_out("stat01: %d %lld %d %d %d %s\n", (now_ms() - search_control.search_start) / 10,
              static_cast<long long>(root_node_count()), search_control.search_depth,
              e.count - e.current_index - 1, e.count, move_to_long(e.current_move).c_str());
    return Flow::next;
}

// The opponent's name is the rest of its line and may hold several words; none of them may
// run as a command or a move.
Flow handle_name(CommandContext& c) {
    print_out("Hello %s!\n", c.take());
    while (c.has_word()) c.take();
    return Flow::next;
}

Flow handle_st(CommandContext& c) {
    chess_clock.fixed_time = scaled(c.take_int(), 1000);
    chess_clock.max_depth = NO_DEPTH_LIMIT;
    return Flow::next;
}

Flow handle_sd(CommandContext& c) {
    chess_clock.max_depth = c.take_int();
    chess_clock.fixed_time = NO_FIXED_TIME;
    return Flow::next;
}

Flow handle_level(CommandContext& c) {
    chess_clock.moves_per_control = c.take_int();
    const std::int32_t base = base_time_ms(c.take());
    chess_clock.engine_time = chess_clock.opponent_time = base;
    chess_clock.increment = seconds_to_ms(c.take());
    chess_clock.fixed_time = NO_FIXED_TIME;
    chess_clock.max_depth = NO_DEPTH_LIMIT;
    return Flow::next;
}

Flow handle_time(CommandContext& c) {
    chess_clock.engine_time = scaled(c.take_int(), 10);
    return Flow::next;
}

Flow handle_otim(CommandContext& c) {
    chess_clock.opponent_time = scaled(c.take_int(), 10);
    return Flow::next;
}

Flow handle_hard(CommandContext&) {
    driver_state.ponder_enabled = true;
    return Flow::next;
}

Flow handle_easy(CommandContext&) {
    end_pondering();
    driver_state.ponder_enabled = false;
    return Flow::next;
}

Flow handle_force(CommandContext&) {
    end_pondering();
    driver_state.engine_side = 2;
    return Flow::next;
}

Flow handle_exit(CommandContext&) {
    search_control.analysis_mode = false;
    return chess_clock.infinite ? Flow::stop : Flow::next;
}

Flow handle_result(CommandContext& c) {
    search_signals.abort_search = true;
    driver_state.game_result = result_from_word(c.take());
    while (c.has_word()) c.take();  // the comment after the result
    print_game_record(game(), driver_state.history_start);
    return Flow::next;
}

Flow handle_quit(CommandContext&) {
    print_out("Bye Bye\n");
    search_control.quit_requested = true;
    return Flow::stop;
}

Flow handle_new(CommandContext&) {
    end_pondering();
    set_start_position(game());
    new_game_position();
    driver_state.engine_side = 1;
    return Flow::next;
}

Flow handle_setboard(CommandContext& c) {
    end_pondering();
    char fen[256] = "";
    std::size_t len = 0;
    bool fits = true;
    for (int i = 0; i < 6 && (i < 4 || c.has_word()); ++i)
        fits = append_field(fen, len, c.take()) && fits;
    const SetupResult r = fits ? set_position(game(), fen) : SetupResult::illegal;
    if (r == SetupResult::illegal) {
        print_out("tellusererror Illegal position\n");
        print_log("setboard refused, the previous position stays: %s\n", fen);
        return Flow::next;
    }
    new_game_position();
    if (r == SetupResult::move_number_clamped)
        print_out("telluser Move number too large: cut to %d\n", game().hply / 2 + 1);
    return Flow::next;
}

Flow handle_undo(CommandContext&) {
    end_pondering();
    take_back_one();
    return Flow::next;
}

Flow handle_remove(CommandContext&) {
    end_pondering();
    take_back_one();
    take_back_one();
    return Flow::next;
}

Flow handle_go(CommandContext& c) {
    driver_state.engine_side = game().player;
    // A search already running is never joined by a second one from inside it: the engine's
    // own search goes on for the side to move, pondering gives way to the engine's turn. So
    // does a search that is only ending ("result", "new" or "force" came before in the same
    // burst of lines): the engine's turn must not be lost with it.
    if (searching()) {
        if (chess_clock.ponder_phase || search_signals.abort_search.load())
            request_search(SearchRequest::engine_turn);
        return analysis_rule(c);
    }
    if (search_control.analysis_mode) return start_analysis(c);
    if (driver_state.game_result == RESULT_NONE) return engine_turn(c);
    return Flow::next;
}

Flow handle_analyze(CommandContext& c) {
    const bool was_analysing = search_control.analysis_mode && analysing();
    search_control.analysis_mode = true;
    if (!searching()) return start_analysis(c);
    // Any other search stops and the analysis starts when it has returned.
    if (!was_analysing) request_search(SearchRequest::analysis);
    return analysis_rule(c);
}

Flow analysis_rule(CommandContext& c) {
    if (!search_control.analysis_mode || game().hash_key == c.position_key) return Flow::next;
    // A running analysis search stops and restarts itself on the new position.
    if (searching()) return Flow::stop;
    // The last analysis search ended by itself: analyse the new position.
    return start_analysis(c);
}

Flow handle_move_word(CommandContext& c, const char* word) {
    Move m = parse_coord_move(word);
    bool made = false;
    if (m != NO_MOVE && history_full()) {
        print_out("Error (game history full): %s\n", word);
    } else if (m != NO_MOVE && match_move(game(), m)) {
        do_game_move(game(), m);
        made = true;
    } else {
        print_out("Error (unknown command): %s\n", word);
    }
    if (chess_clock.ponder_phase) return ponder_reply(made, m);
    if (search_control.analysis_mode) return analysis_rule(c);
    if (made && !searching() && driver_state.game_result == RESULT_NONE &&
        driver_state.engine_side == game().player)
        return engine_turn(c);
    return Flow::next;
}
