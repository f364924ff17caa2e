// The engine's own perft: the search stack walked through the staged move picker.
#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/perft.h"
#include "legal_moves.h"
#include "position_snapshot.h"
#include "support/board_fixture.h"

namespace {

// Sanitizer builds leave out the counts that run into the millions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::uint64_t LEAF_LIMIT = 500000;
#else
constexpr std::uint64_t LEAF_LIMIT = 5000000;
#endif

struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

const PerftCase published[] = {
    {"Start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609}},
    {"Kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603}},
    {"Endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"Promotions",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333}},
    {"Middlegame",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487}},
    {"Symmetric",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
};

// Quiet perft: the dots go to standard output, which the tests that want them capture.
std::uint64_t counted(Searcher& s, int depth) {
    ::testing::internal::CaptureStdout();
    const std::uint64_t n = perft(s, depth);
    (void)::testing::internal::GetCapturedStdout();
    return n;
}

std::vector<HistRecord> records_below(const Searcher& s) {
    return {s.hist - 1, s.hist + s.hply};
}

bool same_records(const std::vector<HistRecord>& a, const std::vector<HistRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].move != b[i].move || a[i].hash_key != b[i].hash_key ||
            a[i].checks != b[i].checks || a[i].castle != b[i].castle)
            return false;
    return true;
}

class PublishedPerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PublishedPerft, CountsAndLeavesThePositionAlone) {
    static Searcher s;
    const PerftCase& c = GetParam();
    ASSERT_EQ(set_position(s, c.fen), SetupResult::ok);
    const auto before = test_oracle::snapshot(s);
    const auto history = records_below(s);
    for (std::size_t d = 0; d < c.counts.size(); ++d) {
        if (c.counts[d] > LEAF_LIMIT) break;
        EXPECT_EQ(counted(s, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
        EXPECT_TRUE(test_oracle::same_position(test_oracle::snapshot(s), before));
        EXPECT_TRUE(same_records(records_below(s), history));
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PublishedPerft, ::testing::ValuesIn(published),
                         [](const auto& p) { return std::string(p.param.name); });

// Set up in check (single, double, by a slider, by a knight or pawn, with an en-passant
// answer, with promotions among the answers): counted against the brute-force oracle.
const char* const in_check[] = {
    "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1",
    "4k3/8/8/8/1b6/8/8/4K2R w K - 0 1",
    "r3k2r/8/8/8/8/5n2/8/R3K2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1",
    "4k3/8/8/2pP4/1K6/8/8/8 w - c6 0 1",
    "4k3/8/8/8/7q/8/4n3/4K3 w - - 0 1",
    "1r2k3/P7/8/8/8/8/8/1K6 w - - 0 1",
    "r3k2r/p1ppqpb1/bn1Npnp1/3P4/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/8/8/2k5/3Pp3/8/8/3K4 b - d3 0 1",
    "3k4/8/8/8/8/8/8/R2K3q w - - 0 1",
};

class InCheckPerft : public ::testing::TestWithParam<const char*> {};

TEST_P(InCheckPerft, MatchesTheOracle) {
    static Searcher s;
    ASSERT_EQ(set_position(s, GetParam()), SetupResult::ok);
    ASSERT_TRUE(s.in_check()) << GetParam();
    for (int depth = 1; depth <= 4; ++depth) {
        const std::uint64_t want = test_oracle::perft(s, depth);
        EXPECT_EQ(counted(s, depth), want) << GetParam() << " depth " << depth;
        if (want > LEAF_LIMIT / 10) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, InCheckPerft, ::testing::ValuesIn(in_check),
                         [](const auto& p) { return "Check" + std::to_string(p.index); });

TEST(Perft, DepthZeroCountsLikeDepthOne) {
    static Searcher s;
    set_start_position(s);
    EXPECT_EQ(counted(s, 0), 20u);
    EXPECT_EQ(counted(s, 1), 20u);
}

TEST(Perft, OneDotPerRootMoveSearchedBelowTheFirstPly) {
    static Searcher s;
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(perft(s, 2), 400u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(20, '.'));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(perft(s, 1), 20u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Perft, CheckmateAndStalemateHaveNoLeaves) {
    static Searcher s;
    ASSERT_EQ(set_position(s, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"),
              SetupResult::ok);
    EXPECT_EQ(counted(s, 3), 0u);
    ASSERT_EQ(set_position(s, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), SetupResult::ok);
    EXPECT_EQ(counted(s, 2), 0u);
}

// A move left in the stack by an earlier search must not be handed out as a hash move.
TEST(Perft, IgnoresMovesLeftInTheStack) {
    static Searcher s;
    set_start_position(s);
    for (StackEntry& e : s.stack) {
        e.hash_move = make_move(E2, E5, WPAWN);
        e.killers[0] = make_move(G1, F3, WKNIGHT);
        e.killers[1] = make_move(D1, D4, WQUEEN);
    }
    EXPECT_EQ(counted(s, 3), 8902u);
}

TEST(Perft, CountsFromAPlyInsideTheStack) {
    static Searcher s;
    set_start_position(s);
    do_move(s, make_move(E2, E4, WPAWN));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(perft(s, 2), 600u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(20, '.'));
    EXPECT_EQ(s.ply, 1);
    undo_move(s);
}

TEST(Perft, RefusesDepthsItCannotCount) {
    static Searcher s;
    set_start_position(s);
    const auto before = test_oracle::snapshot(s);
    EXPECT_FALSE(perft_depth_ok(s, -1));
    EXPECT_FALSE(perft_depth_ok(s, MAX_PERFT_DEPTH + 1));
    EXPECT_TRUE(perft_depth_ok(s, MAX_PERFT_DEPTH));
    EXPECT_EQ(counted(s, -1), 0u);
    EXPECT_EQ(counted(s, MAX_PERFT_DEPTH + 1), 0u);
    EXPECT_TRUE(test_oracle::same_position(test_oracle::snapshot(s), before));
}

TEST(Perft, StaysInsideTheHistoryRecords) {
    static Searcher s;
    set_start_position(s);
    s.hply = MAX_HISTORY - 2;  // as after a long game
    EXPECT_TRUE(perft_depth_ok(s, 2));
    EXPECT_FALSE(perft_depth_ok(s, 3));
    s.hply = MAX_HISTORY;
    EXPECT_FALSE(perft_depth_ok(s, 0));
    EXPECT_FALSE(perft_depth_ok(s, 1));
    EXPECT_EQ(counted(s, 1), 0u);
    set_start_position(s);
}

TEST(PerftCommand, PrintsCountAndTime) {
    static Searcher s;
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    perft_command(s, 2);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string head = std::string(20, '.') + "\nnodes 400\ntime ";
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - 5), " sec\n");
}

TEST(PerftCommand, AnswersAnImpossibleDepthWithAnError) {
    static Searcher s;
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    perft_command(s, -3);
    perft_command(s, 100);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error (perft depth must be 0 to 68): -3\n"
              "Error (perft depth must be 0 to 68): 100\n");
}

}  // namespace
