#include "search/modern_rules.h"

#include <algorithm>

#include "eval/evaluate.h"
#include "search/move_picker.h"
#include "search/search_stats.h"
#include "search/see.h"
#include "search/selectivity.h"

namespace {

constexpr int LATE_PRUNING_MAX_PLIES = 5;

// Quiet moves searched at a node of d plies before the rest are pruned: 4, 7, 12, 19, 28.
[[nodiscard]] constexpr int late_move_count(int plies) {
    return 3 + plies * plies;
}

// Quiet moves only, and never a check: both come from the quiet stage unextended.
[[nodiscard]] bool late_move_pruned(const Searcher& s, const StackEntry& parent,
                                    const StackEntry& child) {
    const int plies = parent.depth >> 3;
    return plies >= 1 && plies <= LATE_PRUNING_MAX_PLIES && parent.node_type != PV_NODE &&
           child.extension == 0 && parent.gen_stage == STAGE_QUIETS &&
           parent.legal_moves > late_move_count(plies) && parent.best_score > -MATE_THRESHOLD &&
           s.total_men > 5;
}

// Off the PV a check is extended only when its man is not lost on the square it checks from; a
// losing check is searched, reduced and pruned there as any other move of its stage. The PV
// nodes, few, still extend every check: on the benchmark that costs no nodes.
[[nodiscard]] bool check_extended(const Searcher& s, const StackEntry& parent, Move m) {
    if (!s.in_check()) return false;
    if (parent.node_type == PV_NODE) return true;
    if (see_of_made_move(s, m) >= 0) return true;
    count_stat(SearchStat::losing_checks);
    return false;
}

}  // namespace

bool ModernRules::set_up_child(Searcher& s, Move m) {
    StackEntry& parent = s.current_entry[-1];
    const int total_material = material_on_board(s);
    extend_child(s, m, total_material, check_extended(s, parent, m));
    if (futility_prunes(s, m, total_material)) return false;
    if (late_move_pruned(s, parent, *s.current_entry)) {
        count_stat(SearchStat::late_moves_pruned);
        // Unsearched, the move may be worth anything up to alpha: the bound stored says so.
        parent.best_score = std::max(parent.best_score, parent.alpha);
        return false;
    }
    reduce_late_quiet(s);
    return true;
}
