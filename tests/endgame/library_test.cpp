#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "endgame_positions.h"
#include "table_value.h"

namespace {

using endgame_test::material;
using endgame_test::TABLE_DIR;

struct Probe {
    int player, wk, bk;
    int pieces[3];
    int squares[3];
};

// The arguments the engine passes for a position: the men after the kings, empty slots 0/0.
Probe probe_of(const egbb::Position& p) {
    Probe q{p.side, p.sq[0], p.sq[1], {0, 0, 0}, {0, 0, 0}};
    for (int i = 2; i < p.count; ++i) {
        q.pieces[i - 2] = p.code[i];
        q.squares[i - 2] = p.sq[i];
    }
    return q;
}

int probe(egbb::TableSet& set, const Probe& q) {
    return set.probe(q.player, q.wk, q.bk, q.pieces, q.squares);
}

egbb::Position flip_colours(const egbb::Position& p) {
    egbb::Position f = p;
    f.side = 1 - p.side;
    f.sq[0] = static_cast<std::int8_t>(p.sq[1] ^ 56);
    f.sq[1] = static_cast<std::int8_t>(p.sq[0] ^ 56);
    for (int i = 2; i < p.count; ++i) {
        f.code[i] = static_cast<std::int8_t>(egbb::flip_code(p.code[i]));
        f.sq[i] = static_cast<std::int8_t>(p.sq[i] ^ 56);
    }
    return f;
}

TEST(Library, AnswersAsTheTablesSayForEitherColour) {
    egbb::TableSet set;
    ASSERT_GE(set.load(TABLE_DIR, 1 << 20, 1), 7);
    std::mt19937 rng(9);
    for (const char* name : {"KQK", "KPK", "KBNK"}) {
        const egbb::Material m = material(name);
        const std::vector<std::uint8_t> values = endgame_test::table_values(name);
        for (int n = 0; n < 500; ++n) {
            const egbb::Position p = endgame_test::random_position(m, rng);
            std::uint64_t index = 0;
            ASSERT_TRUE(egbb::encode(egbb::layout_of(m), p, index));
            const int expected = egbb::score_of(values[index]);
            EXPECT_EQ(probe(set, probe_of(p)), expected) << endgame_test::fen_of(p);
            EXPECT_EQ(probe(set, probe_of(flip_colours(p))), expected) << endgame_test::fen_of(p);
            EXPECT_LT(std::abs(expected), 3000);
        }
    }
}

TEST(Library, ScoreScale) {
    EXPECT_EQ(egbb::score_of(egbb::DRAW), 0);
    EXPECT_EQ(egbb::score_of(egbb::win_in(1)), 2950);
    EXPECT_EQ(egbb::score_of(egbb::loss_in(0)), -2990);
    // Sooner mates score higher, all of them inside the evaluation's range.
    for (int n = 1; n < egbb::MAX_WIN; ++n) {
        EXPECT_GT(egbb::score_of(egbb::win_in(n)), egbb::score_of(egbb::win_in(n + 1)));
        EXPECT_LT(egbb::score_of(egbb::loss_in(n - 1)), egbb::score_of(egbb::loss_in(n)));
        EXPECT_GT(egbb::score_of(egbb::win_in(n)), 900);
    }
    // A position scores minus the score after its best move, a ply (40) nearer to zero.
    EXPECT_EQ(egbb::score_of(egbb::win_in(5)), -egbb::score_of(egbb::loss_in(4)) - 40);
    EXPECT_EQ(egbb::score_of(egbb::loss_in(5)), -egbb::score_of(egbb::win_in(5)) + 40);
}

TEST(Library, PositionsItCannotAnswer) {
    egbb::TableSet set;
    ASSERT_GE(set.load(TABLE_DIR, 1 << 20, 1), 7);
    const Probe cases[] = {
        {0, 4, 4, {2, 0, 0}, {10, 0, 0}},    // kings on one square
        {0, 4, 12, {2, 0, 0}, {30, 0, 0}},   // kings side by side
        {0, 4, 60, {2, 0, 0}, {60, 0, 0}},   // queen on the king's square
        {0, 4, 60, {2, 0, 0}, {52, 0, 0}},   // the side not to move is in check
        {0, 4, 60, {6, 0, 0}, {58, 0, 0}},   // pawn on the last rank
        {0, 4, 60, {6, 0, 0}, {2, 0, 0}},    // pawn on the first rank
        {0, 4, 60, {2, 0, 0}, {64, 0, 0}},   // off the board
        {0, 64, 60, {2, 0, 0}, {9, 0, 0}},   // king off the board
        {2, 4, 60, {2, 0, 0}, {9, 0, 0}},    // no such side
        {0, 4, 60, {1, 0, 0}, {9, 0, 0}},    // a third king
        {0, 4, 60, {13, 0, 0}, {9, 0, 0}},   // no such piece
        {0, 4, 60, {2, 3, 8}, {9, 10, 11}},  // five men, not loaded
        {0, 4, 60, {2, 9, 0}, {9, 10, 0}},   // a table not made (KQKR is not a test table)
    };
    for (const Probe& q : cases) EXPECT_EQ(probe(set, q), egbb::NO_ANSWER) << q.pieces[0];
    // Bare kings are a draw; an empty slot may come anywhere.
    EXPECT_EQ(probe(set, {1, 4, 60, {0, 0, 0}, {0, 0, 0}}), 0);
    EXPECT_EQ(probe(set, {1, 4, 60, {0, 0, 4}, {0, 0, 9}}),
              probe(set, {1, 4, 60, {4, 0, 0}, {9, 0, 0}}));
}

TEST(Library, LoadTypeZeroLoadsNothing) {
    egbb::TableSet set;
    EXPECT_EQ(set.load(TABLE_DIR, 1 << 20, 0), 0);
    EXPECT_EQ(probe(set, {0, 4, 60, {2, 0, 0}, {9, 0, 0}}), egbb::NO_ANSWER);
}

class DamagedTable : public ::testing::Test {
   protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("egbb_damaged_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "kbnk.tvb";
        std::filesystem::copy_file(std::filesystem::path(TABLE_DIR) / "kbnk.tvb", file_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Every probe answers the true score or 99999, and the damage shows somewhere.
    void expect_only_true_answers_or_none(bool damage_seen) {
        egbb::TableSet set;
        (void)set.load(dir_.string(), 1 << 16, 1);
        egbb::TableSet good;
        ASSERT_GE(good.load(TABLE_DIR, 1 << 22, 1), 7);
        std::mt19937 rng(1);
        int unanswered = 0;
        for (int n = 0; n < 3000; ++n) {
            const Probe q = probe_of(endgame_test::random_position(material("KBNK"), rng));
            const int got = probe(set, q);
            if (got == egbb::NO_ANSWER) {
                ++unanswered;
            } else {
                EXPECT_EQ(got, probe(good, q));
            }
        }
        if (damage_seen) {
            EXPECT_GT(unanswered, 0);
        }
    }

    std::filesystem::path dir_, file_;
};

TEST_F(DamagedTable, TruncatedFileIsNotUsed) {
    std::filesystem::resize_file(file_, std::filesystem::file_size(file_) - 100);
    expect_only_true_answers_or_none(true);
}

TEST_F(DamagedTable, OverwrittenBlocksAnswerNothing) {
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(file_));
    for (std::streamoff at = size / 3; at < size; at += size / 7) {
        f.seekp(at);
        f.write("garbage!", 8);
    }
    f.close();
    expect_only_true_answers_or_none(true);
}

TEST_F(DamagedTable, DamagedOffsetsAreRefused) {
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(40 + 8 * 3);  // the fourth block's offset
    const char big[8] = {'\xff', '\xff', '\xff', '\x7f', 0, 0, 0, 0};
    f.write(big, 8);
    f.close();
    expect_only_true_answers_or_none(true);
}

TEST_F(DamagedTable, FifoInItsPlaceIsSkippedAtOnce) {
    std::filesystem::remove(file_);
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    egbb::TableSet set;
    EXPECT_EQ(set.load(dir_.string(), 1 << 16, 1), 0);
    expect_only_true_answers_or_none(true);
}

// What a killed run leaves beside a table (here a FIFO, which a plain open for writing would
// wait on) does not stop the next write; the table reads back whole and the leftover is gone.
TEST_F(DamagedTable, WriteReplacesWhatAKilledRunLeft) {
    const std::vector<std::uint8_t> values = endgame_test::table_values("KBNK");
    const std::filesystem::path target = dir_ / "kbnk2.tvb";
    const std::filesystem::path part = dir_ / "kbnk2.tvb.part";
    ASSERT_EQ(::mkfifo(part.c_str(), 0644), 0);
    std::uint64_t bytes = 0;
    std::string error;
    ASSERT_TRUE(egbb::write_table_file(target.string(), "KBNK", values, bytes, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(std::filesystem::file_size(target), bytes);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(egbb::read_table_file(target.string(), "KBNK", values.size(), back));
    EXPECT_EQ(back, values);
}

TEST(Library, ConcurrentProbesAgreeWithSingleOnes) {
    egbb::TableSet set;
    // A cache of a few blocks, so that the threads keep replacing each other's blocks.
    ASSERT_GE(set.load(TABLE_DIR, 0, 1), 5);
    egbb::TableSet reference;
    ASSERT_GE(reference.load(TABLE_DIR, 1 << 24, 1), 5);
    std::vector<Probe> probes;
    std::mt19937 rng(4);
    for (int n = 0; n < 2000; ++n) {
        probes.push_back(
            probe_of(endgame_test::random_position(material(n % 2 ? "KQK" : "KPK"), rng)));
    }
    std::vector<int> expected;
    for (const Probe& q : probes) expected.push_back(probe(reference, q));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < probes.size() * 3; i += 5) {
                const std::size_t k = i % probes.size();
                if (probe(set, probes[k]) != expected[k]) ++wrong;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, 0);
}

// The shared library itself, through its C entry points, as the engine calls them.
TEST(Library, SharedLibraryEntryPoints) {
    const std::string path = TABLE_DIR + "/" + (sizeof(void*) == 8 ? "endtbl64.so" : "endtbl.so");
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Load = int (*)(const char*, std::int32_t, std::int32_t);
    using Probe9 = int (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    auto load = reinterpret_cast<Load>(dlsym(library, "load_egbb_5men"));
    auto probe9 = reinterpret_cast<Probe9>(dlsym(library, "probe_egbb_5men"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(probe9, nullptr);
    // Before loading nothing is answered.
    EXPECT_EQ(probe9(0, 0, 63, 3, 7, 0, 0, 0, 0), egbb::NO_ANSWER);
    EXPECT_GE(load(TABLE_DIR.c_str(), 4 << 20, 1), 7);
    // White Kb6, Rh1 against Kb8 (squares a1 = 0 ... h8 = 63): White to move mates with Rh8;
    // Black to move is lost.
    EXPECT_EQ(probe9(0, 41, 57, 3, 7, 0, 0, 0, 0), egbb::score_of(egbb::win_in(1)));
    EXPECT_LT(probe9(1, 41, 57, 3, 7, 0, 0, 0, 0), -1000);
    // The same with the colours turned: Black's rook, Black to move.
    EXPECT_EQ(probe9(1, 1, 17, 9, 63, 0, 0, 0, 0), egbb::score_of(egbb::win_in(1)));
    // A second load keeps the first one's tables.
    EXPECT_EQ(load("/nonexistent", 0, 1), -1);
    EXPECT_EQ(probe9(0, 41, 57, 3, 7, 0, 0, 0, 0), egbb::score_of(egbb::win_in(1)));
}

}  // namespace
