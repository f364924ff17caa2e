// The engine's own perft: the search stack walked through the staged move picker.
#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "legal_moves.h"
#include "position_snapshot.h"
#include "published_perft.h"
#include "search/perft.h"
#include "support/board_fixture.h"

namespace {

using test_oracle::PERFT_LEAF_LIMIT;
using test_oracle::PerftCase;

// Quiet perft: the dots go to standard output, which the tests that want them capture.
std::uint64_t counted(Searcher& s, int depth) {
    ::testing::internal::CaptureStdout();
    const std::uint64_t n = perft(s, depth);
    (void)::testing::internal::GetCapturedStdout();
    return n;
}

// Copies hply + 1 records, from the one just before hist up to the last one played. hist must
// therefore point at least one record into its array.
std::vector<HistRecord> records_below(const Searcher& s) {
    return {s.hist - 1, s.hist + s.hply};
}

// The sizes differ when hply has changed between the two copies, so that is caught before any
// record is compared.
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
    // counts[d] belongs to depth d + 1. The loop ends at the first count above the limit, which
    // keeps the run short. Position and history are compared after every depth, because perft
    // plays its moves on this same board and must take all of them back.
    for (std::size_t d = 0; d < c.counts.size(); ++d) {
        if (c.counts[d] > PERFT_LEAF_LIMIT) break;
        EXPECT_EQ(counted(s, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
        EXPECT_TRUE(test_oracle::same_position(test_oracle::snapshot(s), before));
        EXPECT_TRUE(same_records(records_below(s), history));
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PublishedPerft,
                         ::testing::ValuesIn(test_oracle::published_perft),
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
    // Guards the list itself: a position that is not in check would leave the check evasions
    // untested.
    ASSERT_TRUE(s.in_check()) << GetParam();
    for (int depth = 1; depth <= 4; ++depth) {
        const std::uint64_t want = test_oracle::perft(s, depth);
        EXPECT_EQ(counted(s, depth), want) << GetParam() << " depth " << depth;
        // One more ply can multiply the count many times over, so the loop stops well before the
        // limit is reached.
        if (want > PERFT_LEAF_LIMIT / 10) break;
    }
}

// Numbered names are used because a FEN holds characters that are not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Positions, InCheckPerft, ::testing::ValuesIn(in_check),
                         [](const auto& p) { return "Check" + std::to_string(p.index); });

TEST(Perft, DepthZeroCountsLikeDepthOne) {
    static Searcher s;
    set_start_position(s);
    // Depth 0 yields the 20 legal moves, not the single node that perft often counts there.
    EXPECT_EQ(counted(s, 0), 20u);
    EXPECT_EQ(counted(s, 1), 20u);
}

TEST(Perft, OneDotPerRootMoveSearchedBelowTheFirstPly) {
    static Searcher s;
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    // Each of the 20 root moves has 20 replies, hence 400 leaves and 20 dots. At depth 1 the root
    // moves are the leaves themselves, so no dot is printed.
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
    // White is already mated, so no line reaches the asked depth. A line that ends early adds
    // nothing, and the stalemate below gives 0 in the same way.
    EXPECT_EQ(counted(s, 3), 0u);
    ASSERT_EQ(set_position(s, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), SetupResult::ok);
    EXPECT_EQ(counted(s, 2), 0u);
}

// A move left in the stack by an earlier search must not be handed out as a hash move.
TEST(Perft, IgnoresMovesLeftInTheStack) {
    static Searcher s;
    set_start_position(s);
    for (StackEntry& e : s.stack) {
        // The pawn cannot go from e2 to e5 and the queen is shut in behind d2, so handing out
        // either would play an illegal move. The knight move is legal at the root and could be
        // counted twice. The right count for three plies is 8902.
        e.hash_move = make_move(E2, E5, WPAWN);
        e.killers[0] = make_move(G1, F3, WKNIGHT);
        e.killers[1] = make_move(D1, D4, WQUEEN);
    }
    EXPECT_EQ(counted(s, 3), 8902u);
}

TEST(Perft, CountsFromAPlyInsideTheStack) {
    static Searcher s;
    set_start_position(s);
    // Black's 20 replies are now the root moves, so the dots follow the position perft is called
    // on and not ply 0. White has 30 answers on average, which makes 600.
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
    // The greatest depth is only asked about and never counted, as such a count would not end in
    // any useful time.
    EXPECT_TRUE(perft_depth_ok(s, MAX_PERFT_DEPTH));
    // A refused depth gives 0 and leaves the position as it was.
    EXPECT_EQ(counted(s, -1), 0u);
    EXPECT_EQ(counted(s, MAX_PERFT_DEPTH + 1), 0u);
    EXPECT_TRUE(test_oracle::same_position(test_oracle::snapshot(s), before));
}

TEST(Perft, StaysInsideTheHistoryRecords) {
    static Searcher s;
    set_start_position(s);
    // Two records are left, so depth 2 just fits and depth 3 does not. With none left even depth 0
    // is refused, since it plays the root moves like depth 1.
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
    // The time varies from run to run, so only the text before it and the unit after it are
    // compared. Stopping here on a mismatch also ensures that the output is long enough for the
    // substr below.
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - 5), " sec\n");
}

TEST(PerftCommand, AnswersAnImpossibleDepthWithAnError) {
    static Searcher s;
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    perft_command(s, -3);
    perft_command(s, 100);
    // The whole output is compared, so a refused depth must print its error alone, with no count
    // or time. The bound 68 is written out here and has to follow any change of the limit.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error (perft depth must be 0 to 68): -3\n"
              "Error (perft depth must be 0 to 68): 100\n");
}

}  // namespace
