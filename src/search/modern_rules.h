// The modern rules at the search's fixed points. Each rule that has proven itself in a match
// replaces its classic counterpart here; every fixed point without one plays by the classic rule.
#pragma once

#include "search/classic_rules.h"
#include "search/rule_set.h"

struct ModernRules : ClassicRules {};
static_assert(RuleSet<ModernRules>);
