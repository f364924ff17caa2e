// Boards of queens: each side has so many captures that the quiescence search alone would
// take hours. The clock and the front end must still stop the search, through the real
// binary (the session gives up after 30 s; the engine has one second, or none at all).
#include <string>

#include "support/engine_session.h"

namespace {

using engine_session::Session;

struct StopCase {
    const char* name;
    const char* fen;
    const char* limit;  // the line that sets the search's limit
    bool move_now;      // "?" right after "go"
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

// Nine queens a side, as many as promotions allow, and a full side's worth of officers; then
// eight queens a side on the squares of one colour.
constexpr const char* QUEENS_AND_OFFICERS =
    "rnb1kbnr/qqqqqqqq/q7/8/8/Q7/QQQQQQQQ/RNB1KBNR w - - 0 1";
constexpr const char* CHEQUERED_QUEENS = "k7/1q1q1q1q/q1q1q1q1/8/8/1Q1Q1Q1Q/Q1Q1Q1Q1/7K w - - 0 1";

const StopCase CASES[] = {
    {"OneSecondWithOfficers", QUEENS_AND_OFFICERS, "st 1", false},
    {"OneSecondChequered", CHEQUERED_QUEENS, "st 1", false},
    {"MoveNowAtDepthLimit", QUEENS_AND_OFFICERS, "sd 6", true},
};

class QuiescenceStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(QuiescenceStop, TheSearchStillMoves) {
    const StopCase& c = GetParam();
    Session e;
    e.send("xboard");
    e.send("new");
    e.send(std::string("setboard ") + c.fen);
    e.send(c.limit);
    e.send("go");
    if (c.move_now) e.send("?");
    EXPECT_NE(e.wait_for_prefix("move ", 30000), "");
    e.send("quit");
}

INSTANTIATE_TEST_SUITE_P(Boards, QuiescenceStop, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
