/*
 * Changes the number of worker threads and checks what each slot holds afterwards. The fixture
 * starts every one of its tests from one thread and fresh slots, and puts the forced count back at
 * the end. Tests then move workers by hand between PARKED and IDLE and poll the shared counters
 * idle_count and dozing_count, since the workers count themselves in and out on their own threads.
 * The last two tests start the real binary instead and read the thread messages it prints, once
 * normally and once under a memory limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "parallel/pool.h"
#include "parallel/processor.h"
#include "support/test_threads.h"
#include "support/transcript.h"

namespace {

class Slots : public ::testing::Test {
   protected:
    void SetUp() override {
        set_thread_count(1);
        ASSERT_TRUE(init_slots());
    }
    void TearDown() override { set_thread_count(test_threads::forced()); }

    // Valid only while the workers rest, as it wants no searcher in any slot above 0. in_use
    // includes slot 0: with 4, slots 1 to 3 must be PARKED with their own tables and the others
    // STOPPED without.
    static void expect_states(int in_use) {
        for (int i = 1; i < MAX_SLOTS; ++i) {
            const bool used = i < in_use;
            EXPECT_EQ(processors[i].get_state(), used ? PARKED : STOPPED) << "slot " << i;
            EXPECT_EQ(processors[i].own_tables.eval_hash != nullptr, used) << "slot " << i;
            EXPECT_EQ(processors[i].own_tables.pawn_hash != nullptr, used) << "slot " << i;
            EXPECT_EQ(processors[i].searcher, nullptr) << "slot " << i;
        }
        EXPECT_EQ(n_processors, in_use);
    }

    // Idle workers spin, then doze once the spin runs out: both count them in.
    static int counted_in() { return idle_count.load() + dozing_count.load(); }

    // What the driver does around a search: wake the workers and wait for all to count in.
    static bool all_idle_within(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        // This only waits, so the caller must have set the workers IDLE first. Slot 0 is not
        // counted in, hence the minus one.
        while (counted_in() != n_processors - 1) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(Slots, StartUpHasOnlyTheMainSlotWorkingOnTheRoot) {
    EXPECT_EQ(n_processors, 1);
    EXPECT_EQ(processors[0].get_state(), WORKING);
    EXPECT_EQ(processors[0].searcher, &root_searcher());
    EXPECT_EQ(processors[0].tables, &main_thread_tables);
    EXPECT_EQ(root_searcher().tables, &main_thread_tables);
    EXPECT_NE(main_thread_tables.eval_hash, nullptr);
    EXPECT_NE(main_thread_tables.pawn_hash, nullptr);
    EXPECT_EQ(root_searcher().in_use, 1);
    // The root searcher occupies one pool entry itself.
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
    expect_states(1);
}

TEST_F(Slots, ThreadCountsStartAndStopTheHighestSlotsFirst) {
    // 12 lies above the limit, 0 and -5 below it, and the second 3 asks for no change. Going from
    // 4 to 2 must leave slot 1 parked and stop slots 2 and 3.
    const int steps[] = {4, 2, 12, 0, 3, 3, -5};
    for (int n : steps) {
        set_thread_count(n);
        expect_states(n < 1 ? 1 : (n > MAX_SLOTS ? MAX_SLOTS : n));
    }
}

// Voluntary context switches of the process's threads, by thread id.
std::map<std::string, long> voluntary_switches() {
    std::map<std::string, long> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        // The prefix is matched at column 0, which keeps out the nonvoluntary_ctxt_switches line.
        // It is 24 characters long, and atol skips the blank before the number.
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                out[task.path().filename().string()] = std::atol(line.c_str() + 24);
    }
    return out;
}

// Parked workers sleep until their state changes: an engine with nothing to do wakes nobody.
TEST_F(Slots, ParkedWorkersDoNotWake) {
    // Threads that exist already, such as the one running the test, are left out of the
    // measurement by this snapshot.
    const std::map<std::string, long> before_start = voluntary_switches();
    set_thread_count(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into their sleep
    const std::map<std::string, long> before = voluntary_switches();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::map<std::string, long> after = voluntary_switches();
    int workers = 0;
    for (const auto& [tid, n] : before) {
        if (before_start.count(tid) != 0 || after.count(tid) == 0) continue;
        ++workers;
        // One spurious wake-up is the kernel's business; a nap a millisecond would be 200.
        EXPECT_LE(after.at(tid) - n, 2) << "thread " << tid;
    }
    // Without this count the test would pass even if the loop had skipped every thread.
    EXPECT_EQ(workers, 3);
    expect_states(4);
}

TEST_F(Slots, WorkersCountThemselvesIdleUntilParkedAgain) {
    set_thread_count(4);
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < n_processors; ++i) processors[i].set_state(IDLE);
        EXPECT_TRUE(all_idle_within(std::chrono::seconds(20)));
        for (int i = 1; i < n_processors; ++i) processors[i].set_state(PARKED);
        // Parking is a request: each worker takes itself out of the counters later, so the zero
        // has to be waited for. A count left over would spoil the sum in the next round.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (counted_in() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        EXPECT_EQ(counted_in(), 0);
    }
    set_thread_count(1);
    expect_states(1);
}

TEST_F(Slots, AStoppedIdleWorkerEndsAndLeavesTheCountClean) {
    set_thread_count(3);
    for (int i = 1; i < n_processors; ++i) processors[i].set_state(IDLE);
    ASSERT_TRUE(all_idle_within(std::chrono::seconds(20)));
    set_thread_count(1);
    // Read without waiting: the counters must be back at zero by the time set_thread_count
    // returns, though the workers were stopped from IDLE and not parked first.
    EXPECT_EQ(counted_in(), 0);
    expect_states(1);
}

// Workers whose spin has run out doze; a split that finds none spinning gets one back.
TEST_F(Slots, DozingWorkersSpinAgainWhenHelpersAreWanted) {
    set_thread_count(3);
    // With no spin time the workers doze at once. It is set before they are made IDLE, so that
    // none starts on a longer spin.
    idle_spin_ns.store(0);
    for (int i = 1; i < n_processors; ++i) processors[i].set_state(IDLE);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dozing_count.load() != 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(dozing_count.load(), 2);
    // Stored before helpers are asked for. 60 seconds outlast the 20-second deadline, so the woken
    // worker cannot doze again before it is counted.
    idle_spin_ns.store(60'000'000'000ULL);  // the next one to spin stays spinning
    helpers_wanted.store(true);
    while (idle_count.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One request brings back one worker, not both, and the flag is down again by then.
    EXPECT_EQ(idle_count.load(), 1);
    EXPECT_FALSE(helpers_wanted.load());
    for (int i = 1; i < n_processors; ++i) processors[i].set_state(PARKED);
    while (counted_in() != 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_EQ(counted_in(), 0);
    set_thread_count(1);
    expect_states(1);
}

TEST(ThreadMessages, ThroughTheBinary) {
    if (test_threads::forced() != 0) GTEST_SKIP() << "the forced thread count adds its own lines";
    using transcript::Lines;
    // Workers start in rising order and stop in falling order, and each command ends with the
    // total including the main thread. "mt 12" goes from 2 to 8 by starting 2 to 7, the repeated
    // "mt 1" prints the total alone, and quitting prints no terminated lines.
    const Lines expected = {"+ Thread 1 started.",    "+ Thread 2 started.",
                            "+ Thread 3 started.",    "processors [4]",
                            "- Thread 3 terminated.", "- Thread 2 terminated.",
                            "processors [2]",         "+ Thread 2 started.",
                            "+ Thread 3 started.",    "+ Thread 4 started.",
                            "+ Thread 5 started.",    "+ Thread 6 started.",
                            "+ Thread 7 started.",    "processors [8]",
                            "- Thread 7 terminated.", "- Thread 6 terminated.",
                            "- Thread 5 terminated.", "- Thread 4 terminated.",
                            "- Thread 3 terminated.", "- Thread 2 terminated.",
                            "- Thread 1 terminated.", "processors [1]",
                            "processors [1]",         "+ Thread 1 started.",
                            "processors [2]",         "Bye Bye"};
    EXPECT_TRUE(transcript::conversation_is(
        expected, transcript::talk("mt 4\nmt 2\nmt 12\nmt 1\nmt 1\ncores 2\nquit\n")));
}

// Thread stacks of 1 GB in 1.6 GB of address space: the second worker cannot be had. The
// slots that started keep working, and the program goes on.
TEST(ThreadMessages, AThreadThatCannotStartIsReportedAndTheOthersKept) {
#ifdef TAVORIN_SANITIZED
    GTEST_SKIP() << "a sanitized program does not run under a memory limit";
#endif
    if (test_threads::forced() != 0) GTEST_SKIP() << "the forced thread count adds its own lines";
    engine_run::EngineDir dir;
    // ulimit counts in KiB and acts on the shell, so the engine in the pipeline inherits both
    // limits. glibc takes the stack limit as the default stack size of new threads.
    const std::string command =
        "cd " + engine_run::quoted(dir.path().string()) +
        " && ulimit -s 1048576 && ulimit -v 1677721 && printf 'mt 8\\nmt 1\\nquit\\n' | " +
        engine_run::quoted(TAVORIN_BINARY) + " > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const transcript::Lines lines = transcript::protocol_lines(dir.read("out.txt"));
    int started = 0, errors = 0, reported = -1;
    for (const std::string& line : lines) {
        started += line.rfind("+ Thread ", 0) == 0 ? 1 : 0;
        errors += line.rfind("Error (", 0) == 0 ? 1 : 0;
        // Only the first total is kept, the answer to "mt 8"; the later one belongs to "mt 1". The
        // number begins after the 12 characters of the prefix.
        if (reported < 0 && line.rfind("processors [", 0) == 0)
            reported = std::atoi(line.c_str() + 12);
    }
    // Exactly one error means that starting stops at the first failure instead of trying the
    // remaining slots.
    EXPECT_EQ(errors, 1);
    EXPECT_LT(started, 7);
    // The total must count what really runs: with one worker started it reads 2, not the 8 asked
    // for.
    EXPECT_EQ(reported, started + 1);
    EXPECT_EQ(lines.back(), "Bye Bye");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "processors [1]"), lines.end());
}

}  // namespace
