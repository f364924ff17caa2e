#include "driver/uci_go.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/root_moves.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "core/output.h"
#include "core/whole_number.h"
#include "driver/adjudicate.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "driver/uci.h"
#include "driver/uci_output.h"
#include "parallel/pool.h"
#include "search/search_hooks.h"

namespace {

// What "go" asked for; -1 where a value was not given.
struct GoRequest {
    std::int64_t time[2] = {0, 0};  // wtime, btime
    bool has_time[2] = {false, false};
    std::int64_t inc[2] = {0, 0};  // winc, binc
    std::int64_t moves_to_go = 0;
    std::int64_t move_time = -1;
    std::int64_t depth = -1;
    std::int64_t nodes = 0;
    std::int64_t mate = 0;
    bool infinite = false;
    bool ponder = false;
    bool clock_words = false;  // a clock word came, even one whose value was no number
    bool refused = false;      // a word or a value was refused
    int restricted = 0;        // searchmoves words given (legal or not)
};

// A "go" whose every limit was refused would otherwise search until "stop", which the front end
// has no reason to send.
constexpr std::int64_t DEFAULT_MOVE_TIME_MS = 1000;

enum class GoState {
    idle,
    searching,  // a "go" search runs
    waiting,    // an infinite or ponder search ended by itself: bestmove waits for "stop"
};

GoState state = GoState::idle;
bool stop_requested = false;  // "stop", or "ponderhit" after the ponder search ended

// A word that takes a number, the field it sets and the range a value is clamped to.
struct ValueWord {
    const char* name;
    std::int64_t GoRequest::*field;
    std::int64_t min;
    std::int64_t max;
};

constexpr std::int64_t MAX_NODES = std::int64_t{1} << 62;
constexpr std::int64_t MAX_MOVES_TO_GO = 10000;

constexpr ValueWord VALUE_WORDS[] = {
    {"movestogo", &GoRequest::moves_to_go, 1, MAX_MOVES_TO_GO},
    // The fixed-time marker itself would mean no fixed time.
    {"movetime", &GoRequest::move_time, 0, NO_FIXED_TIME - 1},
    {"depth", &GoRequest::depth, 1, NO_DEPTH_LIMIT},
    {"nodes", &GoRequest::nodes, 1, MAX_NODES},
    {"mate", &GoRequest::mate, 1, NO_DEPTH_LIMIT / 2},
};

constexpr const char* GO_WORDS[] = {"wtime",     "btime",    "winc",   "binc",
                                    "movestogo", "movetime", "depth",  "nodes",
                                    "mate",      "infinite", "ponder", "searchmoves"};

bool is_go_word(const char* w) {
    for (const char* k : GO_WORDS)
        if (std::strcmp(k, w) == 0) return true;
    return false;
}

// The value after keyword k at w[i], clamped to min..max; advances i past it. False (with the
// error line, the keyword then ignored) when there is no whole number.
bool read_value(char** w, int& i, const char* k, std::int64_t min, std::int64_t max,
                std::int64_t& out) {
    const char* v = w[i];
    if (v == nullptr || is_go_word(v)) {
        print_out("info string Error (go %s needs a value): ignored\n", k);
        return false;
    }
    ++i;
    std::int64_t n = 0;
    const NumberRead r = read_whole_number(v, INT64_MIN, INT64_MAX, n);
    if (r == NumberRead::not_a_number) {
        print_out("info string Error (not a number): go %s %s ignored\n", k, v);
        return false;
    }
    if (r == NumberRead::out_of_range) n = v[0] == '-' ? INT64_MIN : INT64_MAX;
    const std::int64_t clamped = std::clamp<std::int64_t>(n, min, max);
    if (r == NumberRead::out_of_range || clamped != n)
        print_out("info string Error (out of range): go %s %s taken as %lld\n", k, v,
                  static_cast<long long>(clamped));
    out = clamped;
    return true;
}

// The moves after "searchmoves" up to the next keyword; those the position does not allow
// are reported and left out.
void read_search_moves(char** w, int& i, GoRequest& r) {
    RootMoveFilter& f = root_move_filter;
    for (; w[i] != nullptr && !is_go_word(w[i]); ++i) {
        ++r.restricted;
        Move m = parse_coord_move(w[i]);
        if (m == NO_MOVE || !match_move(game_searcher, m)) {
            print_out("info string Error (go searchmoves: illegal move): %s ignored\n", w[i]);
            continue;
        }
        if (f.count < MAX_MOVES) f.moves[f.count++] = m;
    }
}

// One keyword at w[i] and its value; advances i. A malformed value is reported and ignored.
void parse_word(char** w, int& i, GoRequest& r) {
    const char* k = w[i++];
    static constexpr const char* SIDE_TIME[] = {"wtime", "btime"};
    static constexpr const char* SIDE_INC[] = {"winc", "binc"};
    for (int c = 0; c < 2; ++c) {
        if (std::strcmp(k, SIDE_TIME[c]) == 0) {
            r.clock_words = true;
            const bool read = read_value(w, i, k, INT32_MIN, INT32_MAX, r.time[c]);
            r.has_time[c] = read || r.has_time[c];
            r.refused = r.refused || !read;
            return;
        }
        if (std::strcmp(k, SIDE_INC[c]) == 0) {
            r.clock_words = true;
            r.refused = !read_value(w, i, k, 0, INT32_MAX, r.inc[c]) || r.refused;
            return;
        }
    }
    if (std::strcmp(k, "movestogo") == 0) r.clock_words = true;
    for (const ValueWord& v : VALUE_WORDS)
        if (std::strcmp(k, v.name) == 0) {
            r.refused = !read_value(w, i, k, v.min, v.max, r.*v.field) || r.refused;
            return;
        }
    if (std::strcmp(k, "infinite") == 0) {
        r.infinite = true;
    } else if (std::strcmp(k, "ponder") == 0) {
        r.ponder = true;
    } else if (std::strcmp(k, "searchmoves") == 0) {
        read_search_moves(w, i, r);
    } else {
        print_out("info string Error (go: unknown word): %s ignored\n", k);
        r.refused = true;
    }
}

bool has_limit(const GoRequest& r) {
    return r.infinite || r.ponder || r.clock_words || r.move_time >= 0 || r.depth > 0 ||
           r.nodes > 0 || r.mate > 0;
}

void parse(char** w, GoRequest& r) {
    root_move_filter.count = 0;
    for (int i = 0; w[i] != nullptr;) parse_word(w, i, r);
    if (r.restricted > 0 && root_move_filter.count == 0)
        print_out("info string Error (go searchmoves: no legal move given): searching all\n");
    // Only a bare "go" searches until "stop".
    if (r.refused && !has_limit(r)) {
        r.move_time = DEFAULT_MOVE_TIME_MS;
        print_out("info string Error (go: no usable limit): searching %lld ms\n",
                  static_cast<long long>(DEFAULT_MOVE_TIME_MS));
    }
}

// A mate in N moves lies within 2N - 1 plies; the first iteration searches two.
std::int32_t mate_depth(std::int64_t moves) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(2 * moves - 1, 2));
}

// The clock fields the search reads, as the xboard commands would set them. "movestogo" N
// becomes a period that ends N moves from here, so the allocation's moves-left count is N.
// Without a clock or a fixed time the search has no time limit; without any limit at all it
// runs until "stop". Clock words without a usable time for the side to move leave the clock
// as it was, and the search is timed by it.
void set_clock(const GoRequest& r, int hply) {
    ChessClock& c = chess_clock;
    const int me = game_searcher.player;
    const bool timed = r.has_time[me];
    const bool other_limit = r.depth > 0 || r.nodes > 0 || r.mate > 0;
    c.infinite = r.infinite || r.ponder || (!r.clock_words && r.move_time < 0);
    c.analysing = (r.infinite || (c.infinite && !other_limit)) && !r.ponder;
    c.ponder_phase = r.ponder;
    c.fixed_time = r.move_time >= 0 ? static_cast<std::int32_t>(r.move_time) : NO_FIXED_TIME;
    c.exact_time = r.move_time >= 0;
    std::int64_t depth = r.depth > 0 ? r.depth : NO_DEPTH_LIMIT;
    if (r.mate > 0) depth = std::min<std::int64_t>(depth, mate_depth(r.mate));
    c.max_depth = static_cast<std::int32_t>(depth);
    c.node_limit = static_cast<std::uint64_t>(r.nodes);
    c.mate_moves = static_cast<std::int32_t>(r.mate);
    if (timed) {
        c.engine_time = static_cast<std::int32_t>(r.time[me]);
        if (r.has_time[1 - me]) c.opponent_time = static_cast<std::int32_t>(r.time[1 - me]);
        c.increment = static_cast<std::int32_t>(r.inc[me]);
        c.moves_per_control =
            r.moves_to_go > 0 ? static_cast<std::int32_t>(r.moves_to_go + hply / 2) : 0;
    }
}

// The limits of one "go" end with it; an xboard search never inherits them.
void clear_go_limits() {
    ChessClock& c = chess_clock;
    c.infinite = c.ponder_phase = c.analysing = c.exact_time = false;
    c.node_limit = 0;
    c.mate_moves = 0;
    root_move_filter.count = 0;
}

// Reads and runs lines until "stop", "ponderhit" or the end of the session.
void wait_for_stop() {
    state = GoState::waiting;
    while (!stop_requested && !search_requests.quit_requested) {
        if (!uci_read_and_run_line()) break;
    }
}

// With no move to play, the front end still learns what the position is: mated or drawn.
void print_no_move_score() {
    print_out("info depth 0 score %s\n", game_searcher.in_check() ? "mate 0" : "cp 0");
}

void print_bestmove(Move best) {
    const StackEntry& e = root_searcher().stack[0];
    const Move reply = e.pv_length > 1 ? e.pv[1] : search_control.best_reply;
    if (best == NO_MOVE) print_no_move_score();
    if (best != NO_MOVE && e.pv[0] == best && reply != NO_MOVE)
        print_out("bestmove %s ponder %s\n", uci_move(best).c_str(), uci_move(reply).c_str());
    else
        print_out("bestmove %s\n", uci_move(best).c_str());
}

}  // namespace

void uci_go(char** words) {
    GoRequest r;
    parse(words, r);
    set_clock(r, game_searcher.hply);
    // "infinite", "ponder" or no limit at all: the best move waits for "stop", or for a
    // "ponderhit" that turns the search into a timed one.
    const bool until_stop = r.infinite || r.ponder || chess_clock.analysing;
    driver_state.game_result = RESULT_NONE;
    stop_requested = false;
    state = GoState::searching;
    const Move best = search_game_position();
    if (!search_requests.quit_requested && until_stop && chess_clock.infinite && !stop_requested)
        wait_for_stop();
    state = GoState::idle;
    clear_go_limits();
    if (search_requests.quit_requested) return;
    print_bestmove(best);
}

bool uci_ponderhit() {
    if (state == GoState::idle || !chess_clock.ponder_phase) return false;
    chess_clock.ponder_phase = false;
    if (state == GoState::waiting) {
        // The search has ended already: its move is played at once.
        stop_requested = true;
        return true;
    }
    // The same rule as the xboard ponder hit: the search goes on under the clock, credited
    // with half the time it has thought already.
    chess_clock.infinite = false;
    set_search_time(chess_clock, game_searcher.hply);
    chess_clock.search_time += (now_ms() - search_control.search_start) / 2;
    return true;
}

void uci_stop() {
    if (state == GoState::idle) return;
    stop_requested = true;
    stop_search();
}

bool uci_searching() {
    return state != GoState::idle;
}

bool uci_stop_requested() {
    return stop_requested;
}
