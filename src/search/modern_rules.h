// The modern rules at the search's fixed points. Each rule that has proven itself in a match
// replaces its classic counterpart here; every fixed point without one plays by the classic rule.
#pragma once

#include "search/classic_rules.h"
#include "search/rule_set.h"

struct ModernRules : ClassicRules {
    // Late-move pruning: near the horizon, at a node not in check and not on the principal
    // variation, quiet moves beyond a count growing with the depth square are not searched
    // (checks and the classic extensions excepted); then the classic reductions.
    static bool set_up_child(Searcher& s, Move m);
};
static_assert(RuleSet<ModernRules>);
