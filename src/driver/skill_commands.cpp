/*
 * Stores the playing-strength settings in skill_settings: a level, a seed and an Elo figure, each
 * taken within fixed bounds, and an on/off switch. No handler here starts or restarts a search.
 */
#include "driver/skill_commands.h"

#include <cstdint>
#include <cstring>

#include "control/skill.h"
#include "core/output.h"

Flow handle_skill(CommandContext& c) {
    (void)c.take_number("skill", 0, MAX_SKILL_LEVEL, skill_settings.level);
    return Flow::next;
}

Flow handle_skill_seed(CommandContext& c) {
    (void)c.take_number("skill_seed", 0, UINT32_MAX, skill_settings.seed);
    return Flow::next;
}

Flow handle_limit_strength(CommandContext& c) {
    const char* w = c.take();
    // Any other word leaves limit_strength unchanged.
    if (std::strcmp(w, "on") == 0 || std::strcmp(w, "off") == 0)
        skill_settings.limit_strength = std::strcmp(w, "on") == 0;
    else
        print_out("Error (not on or off): limit_strength %s\n", w);
    return Flow::next;
}

Flow handle_elo(CommandContext& c) {
    (void)c.take_number("elo", MIN_SKILL_ELO, MAX_SKILL_ELO, skill_settings.elo);
    return Flow::next;
}
