// The search by either set of rules: the same mates at their depth, and the rules in force
// are the ones the search started with.
#include <gtest/gtest.h>

#include "search/fixed_depth.h"
#include "search/search_fixture.h"
#include "search/search_rules.h"

namespace {

using search_test::fresh_root;

// The rules for one test; classic again afterwards, as every other test expects.
class ByRules : public ::testing::TestWithParam<SearchRules> {
   protected:
    void SetUp() override { rules_setting = GetParam(); }
    void TearDown() override { rules_setting = SearchRules::classic; }
};

struct Mate {
    const char* fen;
    int depth;  // plies of the mate: the iteration that must see it
    int score;  // the mate's score for the side to move
};

// Mates in 2 and 3: whatever a set of rules prunes or reduces, a forced mate is found by the
// iteration as deep as the mate.
constexpr Mate MATES[] = {
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 5, 19760},
    {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 0", 5, 19760},
    {"2k5/8/1K6/8/8/8/8/1R6 w - - 0 1", 3, 19840},
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 3, 19840},
};

TEST_P(ByRules, FindsMatesInTwoAndThreeAtTheirDepth) {
    for (const Mate& m : MATES) {
        Searcher& s = fresh_root(m.fen);
        const FixedDepthResult r = search_to_depth(s, m.depth);
        EXPECT_EQ(r.score, m.score) << m.fen;
    }
}

TEST_P(ByRules, TheSearchPlaysByTheRulesItStartedWith) {
    Searcher& s = fresh_root("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
    EXPECT_EQ(search_signals.rules.load(), GetParam());
    rules_setting = GetParam() == SearchRules::classic ? SearchRules::modern : SearchRules::classic;
    (void)search_to_depth(s, 2);
    // Bound anew by the next search.
    EXPECT_NE(search_signals.rules.load(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Search, ByRules,
                         ::testing::Values(SearchRules::classic, SearchRules::modern),
                         [](const ::testing::TestParamInfo<SearchRules>& i) {
                             return std::string(rules_name(i.param));
                         });

}  // namespace
