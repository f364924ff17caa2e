#include "control/thinking_output.h"

#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/input_poll.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "core/output.h"

void (*thinking_line_hook)(const Searcher& root, int score, const Move* pv, int length,
                           int line) = nullptr;

void print_pv(const Searcher& root, int score) {
    const StackEntry& e = root.stack[0];
    print_variation(root, score, e.pv, e.pv_length, 0);
}

void print_unsearched_move(const Searcher& root) {
    if (thinking_line_hook == nullptr) print_pv(root, 0);
}

namespace {

bool pondering_on_prediction() {
    return chess_clock.ponder_phase && chess_clock.infinite &&
           search_control.ponder_move != NO_MOVE;
}

}  // namespace

void print_variation(const Searcher& root, int score, const Move* pv, int length, int line) {
    if (thinking_line_hook != nullptr) {
        thinking_line_hook(root, score, pv, length, line);
        return;
    }
    if (search_settings.pv_style == 1) return;
    // A line waiting to be read is most likely the opponent's move: the front end's board has
    // moved on, and a line from the board before it would read as impossible there.
    if (pondering_on_prediction() && input_available()) return;
    print_log("[%d] ", search_control.fail_low_count);
    print_out("%d %d %d %lld ", search_control.search_depth, displayed_score(score),
              (now_ms() - search_control.search_start) / 10, static_cast<long long>(root.nodes));
    // Pondering searches the position after the predicted move, which the front end's board
    // does not show yet: the line starts with that move, so it reads from the board shown.
    if (pondering_on_prediction())
        print_out(" %s", move_to_long(search_control.ponder_move).c_str());
    for (int p = 0; p < length; ++p) print_out(" %s", move_to_long(pv[p]).c_str());
    print_out("\n");
}

std::int32_t truncated_ratio(float numerator, float denominator) {
    if (!(denominator > 0.0f)) return 0;
    const float q = numerator / denominator;
    if (!(q < 2147483520.0f)) return INT32_MAX;  // the largest float below 2^31
    return static_cast<std::int32_t>(q);
}

void print_search_statistics(const Searcher& s) {
    std::int32_t elapsed = now_ms() - search_control.search_start;
    if (elapsed < 1) elapsed = 1;
    const auto nodes = static_cast<float>(s.nodes);
    const std::int32_t nps = truncated_ratio(nodes, static_cast<float>(elapsed) / 1000.0f);
    if (search_settings.pv_style == 1) {
        print_out(" %20lld %8.2f %10d %8d %8d\n", static_cast<long long>(s.nodes), elapsed / 1000.0,
                  nps, s.splits, s.badsplits);
        return;
    }
    const float hundredth = nodes / 100.0f;
    print_out("nodes = %lld <%d qnodes> time = %dms nps = %d\n", static_cast<long long>(s.nodes),
              truncated_ratio(static_cast<float>(s.qnodes), hundredth), elapsed, nps);
    const float evals = static_cast<float>(s.lazy_eval_count) + static_cast<float>(s.eval_count);
    print_out("lazy_eval = %d splits = %d badsplits = %d egbb_probes = %d\n",
              truncated_ratio(100.0f * static_cast<float>(s.lazy_eval_count), evals), s.splits,
              s.badsplits, s.egbb_probes);
}
