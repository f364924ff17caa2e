/*
 * Walks the move tree of each published position to successive depths and compares the leaf
 * counts, which exercises generation, making and unmaking of moves together.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "legal_moves.h"
#include "published_perft.h"
#include "support/board_fixture.h"

namespace {

using test_oracle::PERFT_LEAF_LIMIT;
using test_oracle::PerftCase;

class Perft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(Perft, PublishedCounts) {
    static Searcher s;
    const PerftCase& c = GetParam();
    ASSERT_EQ(set_position(s, c.fen), SetupResult::ok);
    // counts[d] belongs to depth d + 1. The counts grow with depth, so the first one over the
    // limit ends the case.
    for (std::size_t d = 0; d < c.counts.size(); ++d) {
        if (c.counts[d] > PERFT_LEAF_LIMIT) break;
        EXPECT_EQ(test_oracle::perft(s, static_cast<int>(d + 1)), c.counts[d])
            << c.fen << " depth " << d + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(test_oracle::published_perft),
                         [](const ::testing::TestParamInfo<PerftCase>& p) { return p.param.name; });

}  // namespace
