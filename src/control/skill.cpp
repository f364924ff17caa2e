#include "control/skill.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "control/chess_clock.h"
#include "control/game.h"
#include "control/input_poll.h"
#include "control/multi_pv.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/skill_elo.h"
#include "control/thinking_output.h"
#include "core/output.h"
#include "search/search_hooks.h"

SkillSettings skill_settings;

namespace {

constexpr std::int32_t FULL_STRENGTH = 100 * MAX_SKILL_LEVEL;
constexpr int SKILL_LINES = 4;             // the moves a weakened search chooses among,
constexpr int BEGINNER_LINES = 2;          // and this many more a level below level 5
constexpr std::int32_t TRIVIAL_GAP = 200;  // no other move this close: answered at once
constexpr int MIN_TIME_SHARE = 30;         // percent of the soft target a move takes at least,
constexpr int TIME_SHARE_SPREAD = 40;      // plus up to this much more by chance
constexpr auto WAIT_STEP = std::chrono::milliseconds(2);

// Levels 0 to 20: a node budget growing by 1.6 a level from 400, one ply at level 0, then two
// plies and one more every second level, and a choice that narrows from a beginner's to the
// best move. Level 0 stops at one ply: two plies take a few hundred nodes, within the first
// depth that the budget never cuts. Below level 5 the choice widens faster still, and among
// more moves, since there the chance of a bad move, not the depth, decides the games; among the
// best four alone, the lowest levels all chose nearly at random and played alike.
constexpr int BEGINNER_LEVELS = 5;

constexpr std::array<SkillLimits, MAX_SKILL_LEVEL + 1> make_level_table() {
    std::array<SkillLimits, MAX_SKILL_LEVEL + 1> t{};
    std::uint64_t nodes = 400;
    for (int level = 0; level <= MAX_SKILL_LEVEL; ++level) {
        const int below = MAX_SKILL_LEVEL - level;
        const int beginner = std::max(0, BEGINNER_LEVELS - level);
        const int depth = level == 0 ? 1 : 2 + level / 2;
        t[level] = SkillLimits{depth,
                               nodes,
                               10 + 7 * below + 25 * beginner,
                               4 * below + 10 * beginner,
                               40 + 20 * below + 40 * beginner,
                               SKILL_LINES + BEGINNER_LINES * beginner};
        nodes = nodes * 16 / 10;
    }
    return t;
}

constexpr std::array<SkillLimits, MAX_SKILL_LEVEL + 1> LEVELS = make_level_table();

std::int64_t interpolate(std::int64_t a, std::int64_t b, std::int64_t part, std::int64_t whole) {
    return a + (b - a) * part / whole;
}

std::int32_t strength_of_elo(std::int32_t elo) {
    elo = std::clamp(elo, MIN_SKILL_ELO, MAX_SKILL_ELO);
    for (std::size_t i = 1; i < std::size(ELO_TABLE); ++i) {
        const EloPoint lo = ELO_TABLE[i - 1];
        const EloPoint hi = ELO_TABLE[i];
        if (elo <= hi.elo)
            return static_cast<std::int32_t>(
                interpolate(lo.strength, hi.strength, elo - lo.elo, hi.elo - lo.elo));
    }
    return FULL_STRENGTH;
}

// splitmix64: a small generator whose stream is the same on every build.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::int32_t below(std::int32_t n) {
        return n <= 0 ? 0 : static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n));
    }
};

std::uint32_t run_seed() {
    static const auto seed = static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 16));
    return seed;
}

// One stream per position and seed: the same position with the same seed gets the same choice.
Random random_for(const Searcher& s) {
    const std::uint32_t seed = skill_settings.seed != 0 ? skill_settings.seed : run_seed();
    return Random{s.hash_key ^ (static_cast<std::uint64_t>(seed) << 20) ^
                  static_cast<std::uint64_t>(s.hply)};
}

// The search begun: its limits, and whether a depth has been completed yet.
struct SkillSearch {
    bool active = false;
    bool depth_done = false;
    std::int32_t depth = 0;  // of the last depth completed
    SkillLimits limits{};
};
SkillSearch current;

// 2^(-loss / half_life) in 1/65536, the fraction by a straight line between powers of two.
std::uint32_t weight(std::int32_t loss, std::int32_t half_life) {
    const std::int64_t n = static_cast<std::int64_t>(loss) * 256 / std::max(half_life, 1);
    if (n >= 16 * 256) return 1;
    const std::uint32_t whole = 65536u >> (n / 256);
    return std::max<std::uint32_t>(1, whole - whole * static_cast<std::uint32_t>(n % 256) / 512);
}

// The line to play: each within max_loss of the best is misjudged by up to weakness, then one
// is drawn with a chance that halves for every half_life it lies below the best so judged.
int choose_line(const PvLine* lines, int n, const SkillLimits& k, Random& rng) {
    std::int32_t judged[MAX_MULTI_PV];
    std::int32_t top = INT32_MIN;
    for (int i = 0; i < n; ++i) {
        const bool eligible = i == 0 || lines[0].score - lines[i].score <= k.max_loss;
        judged[i] = eligible ? lines[i].score + rng.below(k.weakness + 1) : INT32_MIN;
        top = std::max(top, judged[i]);
    }
    std::uint32_t w[MAX_MULTI_PV];
    std::uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        w[i] = judged[i] == INT32_MIN ? 0 : weight(top - judged[i], k.half_life);
        total += w[i];
    }
    auto pick = static_cast<std::int64_t>(rng.next() % total);
    for (int i = 0; i < n; ++i) {
        pick -= w[i];
        if (pick < 0) return i;
    }
    return 0;
}

void play_line(Searcher& s, const PvLine& line) {
    StackEntry& r = s.stack[0];
    r.best_score = line.score;
    r.best_move = line.moves[0];
    r.pv_length = line.length;
    std::copy(line.moves, line.moves + line.length, r.pv);
    if (!chess_clock.infinite && !chess_clock.ponder_phase)
        game_progress.last_root_score = line.score;
}

void show_line(const Searcher& s, const PvLine& line) {
    const std::int32_t stopped_at = search_control.search_depth;
    search_control.search_depth = current.depth;
    print_variation(s, line.score, line.moves, line.length, 1);
    search_control.search_depth = stopped_at;
}

// One move clearly ahead of the rest (a recapture) is answered at once, as a person would.
bool is_trivial(const PvLine* lines, int n) {
    return n < 2 || lines[0].score - lines[1].score > TRIVIAL_GAP;
}

// The move goes out after a share of the soft target: a weak level that answers at once feels
// like a machine. Input is heard meanwhile as during the search ("?" ends the wait), and the
// hard limit, above the soft target, is never reached.
void take_natural_time(Searcher& s, Random& rng) {
    if (chess_clock.infinite || chess_clock.ponder_phase) return;
    if (chess_clock.search_time >= NO_FIXED_TIME || chess_clock.search_time <= 0) return;
    const std::int64_t share = MIN_TIME_SHARE + rng.below(TIME_SHARE_SPREAD + 1);
    // UCI's movetime asks for that time exactly, at every level.
    const std::int64_t target =
        chess_clock.exact_time ? chess_clock.search_time : chess_clock.search_time * share / 100;
    // The stop that ended the search (its node budget, the time for another depth) must not
    // end the wait; it is raised again afterwards for those who read it.
    const bool was_stopped = aborted();
    search_signals.abort_search.clear();
    while (now_ms() - search_control.search_start < target && !aborted() &&
           !search_requests.quit_requested) {
        std::this_thread::sleep_for(WAIT_STEP);
        poll_input(s);
    }
    if (was_stopped) stop_search();
}

}  // namespace

std::int32_t skill_strength() {
    if (skill_settings.limit_strength) return strength_of_elo(skill_settings.elo);
    return 100 * std::clamp(skill_settings.level, 0, MAX_SKILL_LEVEL);
}

SkillLimits skill_limits(std::int32_t strength) {
    strength = std::clamp(strength, 0, FULL_STRENGTH);
    const int level = std::min(strength / 100, MAX_SKILL_LEVEL - 1);
    const std::int32_t part = strength - 100 * level;
    const SkillLimits& a = LEVELS[level];
    const SkillLimits& b = LEVELS[level + 1];
    const auto mix = [part](std::int64_t x, std::int64_t y) {
        return interpolate(x, y, part, 100);
    };
    return SkillLimits{static_cast<std::int32_t>(mix(a.depth, b.depth)),
                       static_cast<std::uint64_t>(mix(static_cast<std::int64_t>(a.nodes),
                                                      static_cast<std::int64_t>(b.nodes))),
                       static_cast<std::int32_t>(mix(a.half_life, b.half_life)),
                       static_cast<std::int32_t>(mix(a.weakness, b.weakness)),
                       static_cast<std::int32_t>(mix(a.max_loss, b.max_loss)),
                       static_cast<std::int32_t>(mix(a.lines, b.lines))};
}

int begin_skill_search(int root_moves) {
    const std::int32_t strength = skill_strength();
    current = SkillSearch{};
    // Analysis is what a user asks of the full engine, whatever level it plays at.
    if (strength >= FULL_STRENGTH || chess_clock.analysing) return 1;
    current.active = true;
    current.limits = skill_limits(strength);
    return std::min(current.limits.lines, root_moves);
}

std::int32_t skill_depth_limit(std::int32_t depth_limit) {
    return current.active ? std::min(depth_limit, current.limits.depth) : depth_limit;
}

std::int32_t skill_first_depth() {
    return current.active && current.limits.depth < 2 ? 1 : 2;
}

void note_skill_depth_done() {
    current.depth_done = true;
    current.depth = search_control.search_depth;
}

std::uint64_t skill_node_limit() {
    return current.active && current.depth_done ? current.limits.nodes : 0;
}

void end_skill_search(Searcher& s, int lines) {
    if (!current.active) return;
    // The budget ends with the search; the wait below must not stop at it.
    current.active = false;
    if (!current.depth_done) return;
    lines = std::min(lines, current.limits.lines);
    Random rng = random_for(s);
    const int chosen = choose_line(pv_lines, lines, current.limits, rng);
    if (chosen != 0) {
        play_line(s, pv_lines[chosen]);
        // The front end shows the line played as the engine's last word, in the form and with
        // the depth of the lines before it; one that shows several lines has it among them.
        if (search_settings.multi_pv == 1) show_line(s, pv_lines[chosen]);
    }
    if (chess_clock.exact_time || !is_trivial(pv_lines, lines)) take_natural_time(s, rng);
}
