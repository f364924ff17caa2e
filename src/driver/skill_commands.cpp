#include "driver/skill_commands.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "control/skill.h"
#include "core/output.h"

namespace {

constexpr std::int64_t MAX_SEED = UINT32_MAX;

// The next word as a whole number from min to max; otherwise an error line, and false.
bool take_in_range(CommandContext& c, const char* name, std::int64_t min, std::int64_t max,
                   std::int64_t& out) {
    const char* w = c.take();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(w, &end, 10);
    const bool digits = end != w && *end == '\0' && w[0] != ' ';
    if (!digits) {
        print_out("Error (not a number): %s %s\n", name, w);
        return false;
    }
    if (errno == ERANGE || v < min || v > max) {
        print_out("Error (out of range): %s %s\n", name, w);
        return false;
    }
    out = v;
    return true;
}

}  // namespace

Flow handle_skill(CommandContext& c) {
    std::int64_t level = 0;
    if (take_in_range(c, "skill", 0, MAX_SKILL_LEVEL, level))
        skill_settings.level = static_cast<std::int32_t>(level);
    return Flow::next;
}

Flow handle_skill_seed(CommandContext& c) {
    std::int64_t seed = 0;
    if (take_in_range(c, "skill_seed", 0, MAX_SEED, seed))
        skill_settings.seed = static_cast<std::uint32_t>(seed);
    return Flow::next;
}

Flow handle_limit_strength(CommandContext& c) {
    const char* w = c.take();
    if (std::strcmp(w, "on") == 0 || std::strcmp(w, "off") == 0)
        skill_settings.limit_strength = std::strcmp(w, "on") == 0;
    else
        print_out("Error (limit_strength takes on or off): %s\n", w);
    return Flow::next;
}

Flow handle_elo(CommandContext& c) {
    std::int64_t elo = 0;
    if (take_in_range(c, "elo", MIN_SKILL_ELO, MAX_SKILL_ELO, elo))
        skill_settings.elo = static_cast<std::int32_t>(elo);
    return Flow::next;
}
