#include "control/thinking_output.h"

#include "board/notation.h"
#include "control/search_control.h"
#include "core/output.h"

void (*thinking_line_hook)(const Searcher& root, int score) = nullptr;

void print_pv(const Searcher& root, int score) {
    if (thinking_line_hook != nullptr) {
        thinking_line_hook(root, score);
        return;
    }
    if (search_control.pv_style == 1) return;
    print_log("[%d] ", search_control.fail_low_count);
    print_out("%d %d %d %lld ", search_control.search_depth, displayed_score(score),
              (now_ms() - search_control.search_start) / 10, static_cast<long long>(root.nodes));
    const StackEntry& e = root.stack[0];
    for (int p = 0; p < e.pv_length; ++p) print_out(" %s", move_to_long(e.pv[p]).c_str());
    print_out("\n");
}
