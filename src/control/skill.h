// Playing strength below the engine's best: a level from 0 to 20 (or an Elo, through a table of
// measured levels) that makes the search shallower and smaller, searches the best few moves
// and picks one of them by chance, weighted by their scores, so that the engine errs as a
// weaker player does. Level 20 is the full engine and changes nothing.
#pragma once

#include <cstdint>

#include "control/skill_elo.h"
#include "core/move.h"
#include "core/searcher.h"

inline constexpr int MAX_SKILL_LEVEL = 20;

struct SkillSettings {
    std::int32_t level = MAX_SKILL_LEVEL;  // "skill"
    std::uint32_t seed = 0;                // "skill_seed"; 0: a new seed for every run
    bool limit_strength = false;           // "limit_strength": the Elo sets the strength
    std::int32_t elo = MAX_SKILL_ELO;      // "elo"
};

extern SkillSettings skill_settings;

// The strength in hundredths of a level (0 to 2000): the level, or with limit_strength the
// point the Elo takes between two measured levels.
[[nodiscard]] std::int32_t skill_strength();

// What a strength of so many hundredths of a level gives the search.
struct SkillLimits {
    std::int32_t depth;      // plies
    std::uint64_t nodes;     // once the first depth is done
    std::int32_t half_life;  // score loss (cp) that halves a move's chance
    std::int32_t weakness;   // most of the random misjudgement of a move (cp)
    std::int32_t max_loss;   // moves this far below the best (cp) are never chosen
    std::int32_t lines;      // the best moves searched and chosen among
};
[[nodiscard]] SkillLimits skill_limits(std::int32_t strength);

// The number of lines a weakened search of the next move looks at: 1 when the search is at
// full strength (level 20, or an analysis, which is always at full strength).
[[nodiscard]] int begin_skill_search(int root_moves);

// The depth limit of the search begun, at most depth_limit.
[[nodiscard]] std::int32_t skill_depth_limit(std::int32_t depth_limit);

// The depth of the first iteration of the search begun: 2, as at full strength, or 1 for a
// level that stops at one ply.
[[nodiscard]] std::int32_t skill_first_depth();

// Told after each depth completed: from then on the node budget counts.
void note_skill_depth_done();

// The node budget in force (0: none); the input poll stops the search there.
[[nodiscard]] std::uint64_t skill_node_limit();

// At the end of a weakened search: chooses among the lines of the last depth completed, makes
// the chosen one the root's variation, and takes a natural share of the time allotted before
// the move goes out. Does nothing after a search at full strength.
void end_skill_search(Searcher& s, int lines);
