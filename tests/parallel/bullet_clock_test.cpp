// Bullet with more threads than cores, through the real binary: eight threads squeezed onto
// two cores at 1 s + 0.01 s. Each move must come within the hard limit the engine announced
// for it, by the engine's own count of the time it took (its statistics line), so that a
// thread waiting for a core can never make it lose on time.
#include <sched.h>

#include <regex>
#include <string>

#include "support/engine_session.h"

namespace {

using engine_session::Session;

// Runs the engine (started meanwhile, it inherits this thread's cores) on at most two of the
// cores the test may use; the old set is restored at the end.
class TwoCores {
   public:
    TwoCores() {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        int taken = 0;
        for (int c = 0; c < CPU_SETSIZE && taken < 2; ++c)
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &two);
                ++taken;
            }
        restore_ = sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoCores() {
        if (restore_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

   private:
    cpu_set_t saved_;
    bool restore_ = false;
};

std::string seen(const Session& s) {
    std::string text;
    for (const std::string& l : s.lines()) text += "  |" + l + "\n";
    return text;
}

bool ends_the_turn(const std::string& l) {
    return l.rfind("move ", 0) == 0 || l.rfind("1-0", 0) == 0 || l.rfind("0-1", 0) == 0 ||
           l.rfind("1/2-1/2", 0) == 0 || l.rfind("resign", 0) == 0;
}

// The engine plays both sides, each with its own clock kept here from the engine's reports.
// A move answered at once (a single reply) announces no limit and is not measured; a finished
// game ends the test early.
TEST(BulletClock, EightThreadsOnTwoCoresMoveWithinTheHardLimit) {
    constexpr int MOVES = 24;
    constexpr int INCREMENT_MS = 10;
    // A poll comes at least every 5000 nodes; a slow build (a sanitizer's) may need that long
    // past the limit to notice it, but never a meaningful share of the clock.
    constexpr int SLACK_MS = 60;
    const TwoCores cores;
    Session e;
    e.send("mt 8");
    e.send("new");
    e.send("force");
    e.send("level 0 0:01 0.01");
    int clock_ms[2] = {1000, 1000};
    const std::regex limit_line(R"(\[st = (\d+)ms, mt = (\d+)ms .*)");
    const std::regex stats_line(R"(nodes = \d+ <\d+ qnodes> time = (\d+)ms nps = \d+)");
    for (int ply = 0; ply < MOVES; ++ply) {
        const int side = ply % 2;
        e.send("time " + std::to_string(clock_ms[side] / 10));
        e.send("otim " + std::to_string(clock_ms[1 - side] / 10));
        const std::size_t from = e.position();
        e.send("go");
        const std::string last = e.wait_for(ends_the_turn);
        ASSERT_NE(last, "") << "move " << ply + 1 << "\n" << seen(e);
        if (last.rfind("move ", 0) != 0) break;
        int hard_limit = -1, used = 0;
        std::smatch m;
        for (std::size_t i = from; i < e.position(); ++i) {
            const std::string& l = e.lines()[i];
            if (std::regex_match(l, m, limit_line)) hard_limit = std::stoi(m[2]);
            if (std::regex_match(l, m, stats_line)) used = std::stoi(m[1]);
        }
        e.send("force");
        if (hard_limit < 0) continue;
        EXPECT_LE(used, hard_limit + SLACK_MS) << "move " << ply + 1 << "\n" << seen(e);
        EXPECT_LT(used, clock_ms[side]) << "move " << ply + 1 << " lost on time\n" << seen(e);
        clock_ms[side] += INCREMENT_MS - used;
        if (clock_ms[side] <= 0) break;
    }
    e.send("quit");
}

}  // namespace
