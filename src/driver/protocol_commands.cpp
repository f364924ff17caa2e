#include "driver/protocol_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitbases/bitbase_loader.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/search_control.h"
#include "control/search_requests.h"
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

constexpr std::int64_t MAX_FIXED_SECONDS = (NO_FIXED_TIME - 1) / 1000;  // "st": below the marker
constexpr std::int64_t MAX_MOVES_PER_CONTROL = 10000;
constexpr std::int64_t MAX_CENTISECONDS = INT32_MAX / 10;
constexpr std::int64_t MIN_CENTISECONDS = INT32_MIN / 10;

// "5" is five minutes, "2:30" two and a half; the whole time must fit the clock's milliseconds.
NumberRead read_base_time(const char* word, std::int32_t& ms) {
    char minutes_text[24];
    const char* colon = std::strchr(word, ':');
    const std::size_t n =
        colon != nullptr ? static_cast<std::size_t>(colon - word) : std::strlen(word);
    if (n >= sizeof minutes_text) return NumberRead::not_a_number;
    std::memcpy(minutes_text, word, n);
    minutes_text[n] = '\0';
    std::int64_t minutes = 0, seconds = 0;
    NumberRead r = read_whole_number(minutes_text, 0, INT32_MAX / 60000, minutes);
    if (r == NumberRead::ok && colon != nullptr) r = read_whole_number(colon + 1, 0, 59, seconds);
    const std::int64_t total = minutes * 60000 + seconds * 1000;
    if (r == NumberRead::ok && total > INT32_MAX) r = NumberRead::out_of_range;
    if (r == NumberRead::ok) ms = static_cast<std::int32_t>(total);
    return r;
}

// Seconds with an optional fraction ("0.1", as xboard sends a tenth of a second), as
// milliseconds rounded to the nearest one.
NumberRead read_seconds(const char* word, std::int32_t& ms) {
    double seconds = 0;
    const NumberRead r = read_decimal(word, 0.0, INT32_MAX / 1000.0, seconds);
    if (r == NumberRead::ok) ms = static_cast<std::int32_t>(std::round(seconds * 1000.0));
    return r;
}

// A clock field in centiseconds from the front end, as milliseconds; refused, it stays. A
// clock below zero is a flag fallen with the game going on (xboard sends it so): the engine
// then answers at once.
Flow take_centiseconds(CommandContext& c, const char* name, std::int32_t& ms) {
    std::int32_t cs = 0;
    if (c.take_number(name, MIN_CENTISECONDS, MAX_CENTISECONDS, cs)) ms = cs * 10;
    return Flow::next;
}

int result_from_word(const char* w) {
    if (std::strcmp(w, "1-0") == 0) return RESULT_WHITE_WINS;
    if (std::strcmp(w, "0-1") == 0) return RESULT_BLACK_WINS;
    if (std::strcmp(w, "1/2-1/2") == 0) return RESULT_DRAW;
    return RESULT_NONE;
}

void new_game_position() {
    if (searching())
        search_requests.tables_to_clear = true;
    else
        tt_clear();
    // Moves played without a search (book, a single legal move) are judged by the last root
    // score: it must be this game's, or a lost game makes the next one resign in the opening.
    game_progress.last_root_score = 0;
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
    if (search_requests.search_request == SearchRequest::none)
        search_requests.search_request = SearchRequest::idle;
    stop_search();
}

// A search asked for while another runs: that one stops, and the one asked for starts when
// it has returned.
void request_search(SearchRequest r) {
    chess_clock.ponder_phase = false;
    search_requests.search_request = r;
    stop_search();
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

// The last set-up's FEN with the other side to move (and no en-passant square, which only the
// side that did not make the double step could use); false when the game is not that set-up
// any more or the position would be illegal.
bool set_up_with_side(int side) {
    // A copy: setting a position up stores its text where last_fen points.
    char fen[256];
    std::snprintf(fen, sizeof fen, "%s", last_fen());
    static thread_local Searcher check;
    if (set_position(check, fen) == SetupResult::illegal || check.hash_key != game().hash_key)
        return false;
    char* words[8] = {};
    int n = 0;
    for (char* w = std::strtok(fen, " "); w != nullptr && n < 8; w = std::strtok(nullptr, " "))
        words[n++] = w;
    if (n < 2) return false;
    char text[256];
    std::snprintf(text, sizeof text, "%s %s %s - %s %s", words[0], side == WHITE ? "w" : "b",
                  n > 2 ? words[2] : "-", n > 4 ? words[4] : "0", n > 5 ? words[5] : "1");
    return set_position(game(), text) != SetupResult::illegal;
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
    stop_search();
    return Flow::next;
}

Flow handle_status(CommandContext&) {
    if (!searching() || aborted()) return Flow::next;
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
    std::int32_t seconds = 0;
    if (!c.take_number("st", 1, MAX_FIXED_SECONDS, seconds)) return Flow::next;
    chess_clock.fixed_time = seconds * 1000;
    chess_clock.max_depth = NO_DEPTH_LIMIT;
    return Flow::next;
}

Flow handle_sd(CommandContext& c) {
    // A depth beyond the deepest search the engine makes is no limit.
    std::int32_t depth = 0;
    if (!c.take_number("sd", 1, INT32_MAX, depth)) return Flow::next;
    chess_clock.max_depth = std::min(depth, NO_DEPTH_LIMIT);
    chess_clock.fixed_time = NO_FIXED_TIME;
    return Flow::next;
}

// Refused in any of its three words, the time control stays as it was.
Flow handle_level(CommandContext& c) {
    const char* words[3] = {c.take(), c.take(), c.take()};
    std::int64_t moves = 0;
    std::int32_t base = 0, increment = 0;
    const NumberRead reads[3] = {read_whole_number(words[0], 0, MAX_MOVES_PER_CONTROL, moves),
                                 read_base_time(words[1], base), read_seconds(words[2], increment)};
    for (int i = 0; i < 3; ++i) {
        if (reads[i] == NumberRead::ok) continue;
        print_number_error(reads[i], "level", words[i]);
        return Flow::next;
    }
    chess_clock.moves_per_control = static_cast<std::int32_t>(moves);
    chess_clock.engine_time = chess_clock.opponent_time = base;
    chess_clock.increment = increment;
    chess_clock.fixed_time = NO_FIXED_TIME;
    chess_clock.max_depth = NO_DEPTH_LIMIT;
    return Flow::next;
}

Flow handle_time(CommandContext& c) {
    return take_centiseconds(c, "time", chess_clock.engine_time);
}

Flow handle_otim(CommandContext& c) {
    return take_centiseconds(c, "otim", chess_clock.opponent_time);
}

// "ponder on" and "ponder off", as some front ends send "hard" and "easy".
Flow handle_ponder(CommandContext& c) {
    const char* w = c.take();
    if (std::strcmp(w, "on") == 0) return handle_hard(c);
    if (std::strcmp(w, "off") == 0) return handle_easy(c);
    print_out("Error (ponder takes on or off): %s\n", w);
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
    search_requests.analysis_mode = false;
    return chess_clock.infinite ? Flow::stop : Flow::next;
}

Flow handle_result(CommandContext& c) {
    stop_search();
    driver_state.game_result = result_from_word(c.take());
    while (c.has_word()) c.take();  // the comment after the result
    print_game_record(game(), driver_state.history_start);
    return Flow::next;
}

Flow handle_quit(CommandContext&) {
    print_out("Bye Bye\n");
    search_requests.quit_requested = true;
    return Flow::stop;
}

Flow handle_new(CommandContext&) {
    end_pondering();
    set_start_position(game());
    new_game_position();
    driver_state.engine_side = 1;
    return Flow::next;
}

// A word that starts like a number is a counter of the FEN; any other word after the four
// fields is the next command.
bool looks_like_counter(const char* word) {
    if (*word == '-' || *word == '+') ++word;
    return *word >= '0' && *word <= '9';
}

Flow handle_setboard(CommandContext& c) {
    end_pondering();
    char fen[256] = "";
    std::size_t len = 0;
    bool fits = true;
    for (int i = 0; i < 6 && (i < 4 || (c.has_word() && looks_like_counter(c.words[c.next]))); ++i)
        fits = append_field(fen, len, c.take()) && fits;
    SetupNotes notes;
    const SetupResult r = fits ? set_position(game(), fen, notes) : SetupResult::illegal;
    if (r == SetupResult::illegal) {
        print_out("tellusererror Illegal position\n");
        print_log("setboard refused (%s), the previous position stays: %s\n",
                  fits ? notes.refusal : "longer than 255 characters", fen);
        return Flow::next;
    }
    new_game_position();
    for (int i = 0; i < notes.count; ++i) print_out("telluser %s\n", notes.note[i]);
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

// Protocol 1's "white" and "black": that side is to move and the engine plays the other. The
// side to move of a position just set up is changed by setting it up again; in a game with
// moves played it cannot change.
Flow set_side_to_move(int side, const char* command) {
    end_pondering();
    driver_state.engine_side = 1 - side;
    if (game().player == side) return Flow::next;
    if (game().hply != driver_state.history_start || !set_up_with_side(side)) {
        print_out("Error (the side to move cannot change now): %s\n", command);
        return Flow::next;
    }
    new_game_position();
    return Flow::next;
}

Flow handle_white(CommandContext&) {
    return set_side_to_move(WHITE, "white");
}

Flow handle_black(CommandContext&) {
    return set_side_to_move(BLACK, "black");
}

Flow handle_go(CommandContext& c) {
    driver_state.engine_side = game().player;
    // A search already running is never joined by a second one from inside it: the engine's
    // own search goes on for the side to move, pondering gives way to the engine's turn. So
    // does a search that is only ending ("result", "new" or "force" came before in the same
    // burst of lines): the engine's turn must not be lost with it.
    if (searching()) {
        if (chess_clock.ponder_phase || aborted()) request_search(SearchRequest::engine_turn);
        return analysis_rule(c);
    }
    if (search_requests.analysis_mode) return start_analysis(c);
    if (driver_state.game_result == RESULT_NONE) return engine_turn(c);
    return Flow::next;
}

Flow handle_analyze(CommandContext& c) {
    const bool was_analysing = search_requests.analysis_mode && analysing();
    search_requests.analysis_mode = true;
    if (!searching()) return start_analysis(c);
    // Any other search stops and the analysis starts when it has returned.
    if (!was_analysing) request_search(SearchRequest::analysis);
    return analysis_rule(c);
}

Flow analysis_rule(CommandContext& c) {
    if (!search_requests.analysis_mode || game().hash_key == c.position_key) return Flow::next;
    // A running analysis search stops and restarts itself on the new position.
    if (searching()) return Flow::stop;
    // The last analysis search ended by itself: analyse the new position.
    return start_analysis(c);
}

Flow handle_move_word(CommandContext& c, const char* word) {
    Move m = parse_coord_move(word);
    bool made = false;
    if (m != NO_MOVE && history_full()) {
        print_out("Illegal move (game history full): %s\n", word);
    } else if (m != NO_MOVE && match_move(game(), m)) {
        do_game_move(game(), m);
        made = true;
    } else if (is_move_shaped(word)) {
        // The front end takes back a move it showed on its board only on this answer.
        print_out("Illegal move: %s\n", word);
    } else {
        print_out("Error (unknown command): %s\n", word);
    }
    if (chess_clock.ponder_phase) return ponder_reply(made, m);
    if (search_requests.analysis_mode) return analysis_rule(c);
    if (made && !searching() && driver_state.game_result == RESULT_NONE &&
        driver_state.engine_side == game().player)
        return engine_turn(c);
    return Flow::next;
}
