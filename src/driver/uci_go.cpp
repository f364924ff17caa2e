#include "driver/uci_go.h"

#include <cstdlib>
#include <cstring>

#include "control/chess_clock.h"
#include "control/search_control.h"
#include "core/output.h"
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
    std::int32_t time[2] = {0, 0};  // wtime, btime
    bool has_time[2] = {false, false};
    std::int32_t inc[2] = {0, 0};  // winc, binc
    std::int32_t moves_to_go = 0;
    std::int32_t move_time = -1;
    std::int32_t depth = -1;
    bool infinite = false;
    bool ponder = false;
};

enum class GoState {
    idle,
    searching,  // a "go" search runs
    waiting,    // an infinite or ponder search ended by itself: bestmove waits for "stop"
};

GoState state = GoState::idle;
bool stop_requested = false;  // "stop", or "ponderhit" after the ponder search ended

struct ValueWord {
    const char* name;
    std::int32_t GoRequest::*field;
    std::int32_t min;
};

// The words that take a number; limits as the xboard clock commands hold them.
constexpr ValueWord VALUE_WORDS[] = {
    {"movestogo", &GoRequest::moves_to_go, 1},
    {"movetime", &GoRequest::move_time, 0},
    {"depth", &GoRequest::depth, 1},
};

// Understood, but not something this engine can limit its search by: said, then ignored.
constexpr const char* UNSUPPORTED[] = {"nodes", "mate"};

bool read_number(const char* word, std::int32_t min, std::int32_t& out) {
    if (word == nullptr) return false;
    char* end = nullptr;
    const long long v = std::strtoll(word, &end, 10);
    if (end == word || *end != '\0' || v < min || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool fail(const char* what, const char* word) {
    print_out("info string Error (%s): %s\n", what, word != nullptr ? word : "(end of line)");
    return false;
}

bool is_go_word(const char* w) {
    static constexpr const char* WORDS[] = {"wtime",     "btime",    "winc",  "binc",
                                            "movestogo", "movetime", "depth", "infinite",
                                            "ponder",    "nodes",    "mate",  "searchmoves"};
    for (const char* k : WORDS)
        if (std::strcmp(k, w) == 0) return true;
    return false;
}

// One keyword at words[i] and its value; advances i. False (with the error line) when malformed.
bool parse_word(char** w, int& i, GoRequest& r) {
    const char* k = w[i++];
    static constexpr const char* SIDE_TIME[] = {"wtime", "btime"};
    static constexpr const char* SIDE_INC[] = {"winc", "binc"};
    for (int c = 0; c < 2; ++c) {
        if (std::strcmp(k, SIDE_TIME[c]) == 0) {
            r.has_time[c] = true;
            return read_number(w[i++], INT32_MIN, r.time[c]) || fail("go: bad value", k);
        }
        if (std::strcmp(k, SIDE_INC[c]) == 0)
            return read_number(w[i++], 0, r.inc[c]) || fail("go: bad value", k);
    }
    for (const ValueWord& v : VALUE_WORDS)
        if (std::strcmp(k, v.name) == 0)
            return read_number(w[i++], v.min, r.*v.field) || fail("go: bad value", k);
    if (std::strcmp(k, "infinite") == 0) return r.infinite = true;
    if (std::strcmp(k, "ponder") == 0) return r.ponder = true;
    for (const char* u : UNSUPPORTED) {
        if (std::strcmp(k, u) != 0) continue;
        std::int32_t ignored = 0;
        if (!read_number(w[i++], 0, ignored)) return fail("go: bad value", k);
        print_out("info string go %s is not supported: searching without it\n", k);
        return true;
    }
    if (std::strcmp(k, "searchmoves") == 0) {
        while (w[i] != nullptr && !is_go_word(w[i])) ++i;
        print_out("info string go searchmoves is not supported: searching all moves\n");
        return true;
    }
    return fail("go: unknown word", k);
}

bool parse(char** w, GoRequest& r) {
    for (int i = 0; w[i] != nullptr;)
        if (!parse_word(w, i, r)) return false;
    return true;
}

// The clock fields the search reads, as the xboard commands would set them. "movestogo" N
// becomes a period that ends N moves from here, so the allocation's moves-left count is N.
void set_clock(const GoRequest& r, int hply) {
    ChessClock& c = chess_clock;
    const int me = game_searcher.player;
    const bool timed = r.has_time[me];
    c.infinite = r.infinite || r.ponder ||
                 (!timed && r.move_time < 0 && r.depth < 0);  // a bare "go" runs until "stop"
    c.ponder_phase = r.ponder;
    c.fixed_time = r.move_time >= 0 ? r.move_time : NO_FIXED_TIME;
    c.max_depth = r.depth > 0 && r.depth < NO_DEPTH_LIMIT ? r.depth : NO_DEPTH_LIMIT;
    if (timed) {
        c.engine_time = r.time[me];
        if (r.has_time[1 - me]) c.opponent_time = r.time[1 - me];
        c.increment = r.inc[me];
        c.moves_per_control = r.moves_to_go > 0 ? r.moves_to_go + hply / 2 : 0;
    }
}

// Reads and runs lines until "stop", "ponderhit" or the end of the session.
void wait_for_stop() {
    state = GoState::waiting;
    while (!stop_requested && !search_control.quit_requested) {
        if (!uci_read_and_run_line()) break;
    }
}

void print_bestmove(Move best) {
    const StackEntry& e = root_searcher().stack[0];
    if (best != NO_MOVE && e.pv_length > 1 && e.pv[0] == best)
        print_out("bestmove %s ponder %s\n", uci_move(best).c_str(), uci_move(e.pv[1]).c_str());
    else
        print_out("bestmove %s\n", uci_move(best).c_str());
}

}  // namespace

void uci_go(char** words) {
    GoRequest r;
    if (!parse(words, r)) return;
    set_clock(r, game_searcher.hply);
    driver_state.game_result = RESULT_NONE;
    stop_requested = false;
    state = GoState::searching;
    const Move best = search_game_position();
    if (!search_control.quit_requested && chess_clock.infinite && !stop_requested) wait_for_stop();
    state = GoState::idle;
    chess_clock.infinite = false;
    chess_clock.ponder_phase = false;
    if (search_control.quit_requested) return;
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
    search_signals.abort_search = true;
}

bool uci_searching() {
    return state != GoState::idle;
}

bool uci_stop_requested() {
    return stop_requested;
}
