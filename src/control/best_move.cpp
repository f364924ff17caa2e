#include "control/best_move.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "bitbases/bitbase_probe.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "book/book_probe.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/input_poll.h"
#include "control/multi_pv.h"
#include "control/root_moves.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/skill.h"
#include "control/thinking_output.h"
#include "core/output.h"
#include "parallel/processor.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/transposition.h"

namespace {

constexpr int WIDEST = 30000;
constexpr int FIRST_WINDOW = 100;  // around the best quiescence score
constexpr int NARROW_WINDOW = 10;  // around the last iteration's score
constexpr int FIRST_DELTA = 25;    // widening step, four times larger after each failure
constexpr int MAX_DELTA = 4 * WIDEST;
constexpr int DECISIVE_SCORE = 1000;  // no window for scores this large
constexpr int LAST_FULL_WINDOW_DEPTH = 3;
constexpr int FAIL_LOW_RECOVERY = 50;  // a fail low is forgotten faster once the score is back
constexpr int EASY_MOVE_MARGIN = 175;  // quiescence lead that makes a move easy
constexpr int EASY_MOVE_LOSS = 60;     // score drop that ends the easy move
constexpr int BOOK_REACH = 6;          // plies after the last book move the book is asked
// A side mated at ply p scores MATE_STEP * p - MATE_SCORE; beyond MATE_BOUND scores are mates.
constexpr int MATE_BOUND = 17200;
constexpr int MATE_SCORE = 19960;
constexpr int MATE_STEP = 40;

std::int32_t clamp_time(std::int64_t t) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(t, INT32_MIN, INT32_MAX));
}

// The move the easy-move rule watches, with its quiescence score; none when move is 0.
struct EasyMove {
    Move move = NO_MOVE;
    int score = 0;
};

struct Window {
    int alpha;
    int beta;
    int delta;
};

bool near_book(const Searcher& s) {
    return search_settings.book_enabled && game_progress.last_book_ply + BOOK_REACH >= s.hply;
}

// "go mate N": a mate in N moves or fewer has been found.
bool mate_found(int score) {
    const std::int32_t n = chess_clock.mate_moves;
    if (n == 0 || score <= MATE_BOUND) return false;
    const int plies = (MATE_SCORE - score) / MATE_STEP;  // the opponent is mated at this ply
    return (plies + 1) / 2 <= n;
}

// A move played without a search: the book's, shown with no score of its own.
Move play_book_move(Searcher& s, Move m) {
    StackEntry& r = s.stack[0];
    r.pv[0] = m;
    r.pv_length = 1;
    print_unsearched_move(s);
    return m;
}

// The only move a timed game allows, played at once with the value the position has: the
// bitbases' when they scored it, else the last search's.
Move play_forced_move(Searcher& s) {
    StackEntry& r = s.stack[0];
    r.pv[0] = r.moves[0];
    r.pv_length = 1;
    print_pv(s, search_control.egbb_root ? r.scores[0] : game_progress.last_root_score);
    return r.moves[0];
}

// One move clearly ahead after the quiescence ordering gets a quarter of the time; a time the
// front end fixed is spent whole.
EasyMove find_easy_move(const StackEntry& r) {
    if (chess_clock.infinite || chess_clock.exact_time || r.count < 2 ||
        r.scores[0] <= r.scores[1] + EASY_MOVE_MARGIN)
        return {};
    chess_clock.search_time /= 4;
    return EasyMove{r.moves[0], r.scores[0]};
}

// The time comes back when another move takes the lead or the score drops.
void check_easy_move(EasyMove& easy, Move best, int score) {
    if (easy.move == NO_MOVE) return;
    if (best == easy.move && score > easy.score - EASY_MOVE_LOSS) return;
    chess_clock.search_time = clamp_time(4LL * chess_clock.search_time);
    easy.move = NO_MOVE;
}

// A fail low suspends the soft time limit until two iterations have ended above alpha, or one
// when the score has come back close to where it was.
void count_down_fail_low(int score, int alpha, int previous_score) {
    std::int32_t& count = search_control.fail_low_count;
    if (count == 0 || score <= alpha) return;
    count -= 1;
    if (count != 0 && previous_score - game_progress.last_root_score < FAIL_LOW_RECOVERY)
        count -= 1;
}

// The best move first, then the others by the nodes their subtrees took, most first.
void order_by_effort(StackEntry& r) {
    for (int i = 0; i < r.count; ++i)
        if (r.moves[i] == r.pv[0]) root_node_counts[i] = UINT64_MAX;
    for (int i = 0; i + 1 < r.count; ++i)
        for (int j = i + 1; j < r.count; ++j)
            if (root_node_counts[i] < root_node_counts[j]) {
                std::swap(root_node_counts[i], root_node_counts[j]);
                std::swap(r.moves[i], r.moves[j]);
                std::swap(r.scores[i], r.scores[j]);
            }
}

// Another iteration would most likely not finish in the time left. A fixed time to be spent
// whole is left to the clock's stop.
bool no_time_for_another_iteration() {
    if (search_control.fail_low_count != 0 || chess_clock.infinite || chess_clock.exact_time)
        return false;
    const std::int64_t elapsed = now_ms() - search_control.search_start;
    return 4 * elapsed >= 3 * static_cast<std::int64_t>(chess_clock.search_time);
}

// The window of the next iteration. A failure widens the failing side and repeats the depth.
void next_window(Window& w, int score) {
    std::int32_t& depth = search_control.search_depth;
    if (search_control.egbb_root || std::abs(score) >= DECISIVE_SCORE ||
        depth <= LAST_FULL_WINDOW_DEPTH) {
        w.alpha = -WIDEST;
        w.beta = WIDEST;
    } else if (score <= w.alpha) {
        w.delta = std::min(4 * w.delta, MAX_DELTA);
        w.alpha = std::max(score - w.delta, -WIDEST);
        depth -= 1;
    } else if (score >= w.beta) {
        w.delta = std::min(4 * w.delta, MAX_DELTA);
        w.beta = std::min(score + w.delta, WIDEST);
        depth -= 1;
    } else {
        w.delta = NARROW_WINDOW;
        w.alpha = score - NARROW_WINDOW;
        w.beta = score + NARROW_WINDOW;
    }
}

// The opponent's reply in the last whole line of the search, kept for when a later iteration
// ends on a line of one move (a fail high).
void note_reply(const StackEntry& r) {
    if (r.pv_length < 2) return;
    search_control.line_move = r.pv[0];
    search_control.line_reply = r.pv[1];
}

// Whether m is a legal move of s's position (which the search has not touched: its move list
// is the next stack entry's).
bool is_legal_reply(Searcher& s, Move m) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        if (e.moves[i] != m) continue;
        do_move(s, m);
        const bool legal = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
        undo_move(s);
        return legal;
    }
    return false;
}

// The reply to the best move that the front end may ponder on: the variation's second move,
// the last whole line's when it began with the same move, or the move the table holds for the
// position after it; none when that is not a legal move there.
Move reply_to_best(Searcher& s) {
    const StackEntry& r = s.stack[0];
    if (r.pv_length == 0 || r.pv[0] == NO_MOVE) return NO_MOVE;
    if (r.pv_length >= 2) return r.pv[1];
    Move reply = search_control.line_move == r.pv[0] ? search_control.line_reply : NO_MOVE;
    do_move(s, r.pv[0]);
    HashContents c{};
    if (reply == NO_MOVE && tt_lookup(s.player, s.hash_key, c)) reply = c.move;
    if (reply != NO_MOVE && !is_legal_reply(s, reply)) reply = NO_MOVE;
    undo_move(s);
    return reply;
}

// The iterations, from two plies on, until the depth limit, the time or abort_search.
void deepen(Searcher& s, EasyMove& easy, std::int32_t depth_limit) {
    StackEntry& r = s.stack[0];
    r.pv[0] = r.moves[0];
    r.pv_length = 1;
    search_control.fail_low_count = 0;
    Window w{r.scores[0] - FIRST_WINDOW, r.scores[0] + FIRST_WINDOW, FIRST_DELTA};
    int previous_score = 0;
    for (;;) {
        std::int32_t& depth = search_control.search_depth;
        depth += 1;
        egbb_probe_depth = search_control.egbb_root ? depth : 2 * depth / 3;
        r.depth = 8 * depth;
        r.alpha = w.alpha;
        r.beta = w.beta;
        search_control.root_window = RootWindow{w.alpha, w.beta};
        if (!aborted()) search_root(s);
        if (aborted()) {
            // The variation keeps a new best move found before the stop.
            unwind_to_root(s);
            return;
        }
        note_reply(r);
        const int score = r.best_score;
        count_down_fail_low(score, w.alpha, previous_score);
        if (r.pv_length != 0) tt_seed_pv(s);
        order_by_effort(r);
        if (no_time_for_another_iteration()) {
            stop_search();
            return;
        }
        check_easy_move(easy, r.pv[0], score);
        next_window(w, score);
        poll_input(s);
        previous_score = game_progress.last_root_score;
        depth_limit = std::min(depth_limit, chess_clock.max_depth);
        if (search_control.search_depth >= depth_limit || mate_found(score)) return;
    }
}

// The iterations for several lines: full windows, no easy move, the same stops. The best
// `shown` of them are printed.
void deepen_lines(Searcher& s, int lines, int shown, std::int32_t depth_limit) {
    StackEntry& r = s.stack[0];
    r.pv[0] = r.moves[0];
    r.pv_length = 1;
    search_control.fail_low_count = 0;
    for (;;) {
        std::int32_t& depth = search_control.search_depth;
        depth += 1;
        egbb_probe_depth = search_control.egbb_root ? depth : 2 * depth / 3;
        r.depth = 8 * depth;
        search_control.root_window = RootWindow{-WIDEST, WIDEST};
        if (aborted() || !search_lines(s, lines)) {
            unwind_to_root(s);
            return;
        }
        note_reply(r);
        print_lines(s, shown);
        note_skill_depth_done();
        tt_seed_pv(s);
        if (no_time_for_another_iteration()) {
            stop_search();
            return;
        }
        poll_input(s);
        depth_limit = std::min(depth_limit, chess_clock.max_depth);
        if (depth >= depth_limit || mate_found(r.best_score)) return;
    }
}

}  // namespace

void select_best(StackEntry& e, int start, int end) {
    int best = start;
    for (int i = start + 1; i < end; ++i)
        if (e.scores[i] > e.scores[best]) best = i;
    std::swap(e.moves[start], e.moves[best]);
    std::swap(e.scores[start], e.scores[best]);
}

void sort_by_score(StackEntry& e) {
    for (int i = 0; i < e.count; ++i) select_best(e, i, e.count);
}

Move find_best_move(Searcher& s) {
    reset_for_search(s);
    start_search_control();
    history_clear();
    list_root_moves(s);
    StackEntry& r = s.stack[0];
    search_control.best_reply = search_control.line_move = search_control.line_reply = NO_MOVE;
    if (r.count == 0) {
        print_out("no moves\n");
        return NO_MOVE;
    }
    // A forced move is searched all the same when the front end asked for a search of its own
    // (an analysis, UCI's depth, nodes or movetime): it wants the position's value, which no
    // move played at once has.
    const bool forced = r.count == 1;
    if (forced && playing_on_the_clock(chess_clock)) return play_forced_move(s);
    if (!forced && near_book(s) && chess_clock.analysing) {
        // Analysis shows what the book holds and then searches the position all the same.
        (void)book_probe(s);
    } else if (!forced && near_book(s)) {
        const Move m = book_probe(s);
        if (m != NO_MOVE) {
            game_progress.last_book_ply = s.hply;
            return play_book_move(s, m);
        }
    }
    if (!chess_clock.infinite) set_search_time(chess_clock, s.hply);
    // A depth limit given during the search ("sd") can shorten it; one cleared meanwhile ("st"
    // and "level" restore the no-limit marker), even while the moves are ordered, must not
    // turn it into a search without end.
    const std::int32_t depth_limit = chess_clock.max_depth;
    wake_helpers();
    if (!search_control.egbb_root) order_by_quiescence(s);
    const int wanted = std::max(search_settings.multi_pv, begin_skill_search(r.count));
    const int lines = std::min({wanted, r.count, MAX_MULTI_PV});
    if (lines > 1) {
        const int shown = std::min(search_settings.multi_pv, lines);
        search_control.search_depth = skill_first_depth() - 1;
        deepen_lines(s, lines, shown, skill_depth_limit(depth_limit));
    } else {
        EasyMove easy = find_easy_move(r);
        deepen(s, easy, depth_limit);
    }
    if (!search_requests.quit_requested) print_search_statistics(s);
    park_helpers();
    end_skill_search(s, lines);
    search_control.best_reply = reply_to_best(s);
    game_progress.first_search = 0;
    return r.pv[0];
}
