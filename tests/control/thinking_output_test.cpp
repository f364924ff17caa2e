// Thinking lines: the mate display and the line's layout.
#include "control/thinking_output.h"

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "core/output.h"
#include "support/board_fixture.h"

namespace {

// The mate pairs fit a step of 40 points below 20000: 19920 is 80 short, two steps, so it shows as
// 9998, and -19880 is 120 short, so -9997. A score of 17200 is no mate and passes unchanged, with
// either sign.
TEST(DisplayedScore, MatesAsDistanceFromTenThousand) {
    EXPECT_EQ(displayed_score(19920), 9998);
    EXPECT_EQ(displayed_score(-19880), -9997);
    EXPECT_EQ(displayed_score(19840), 9996);
    EXPECT_EQ(displayed_score(17200), 17200);
    EXPECT_EQ(displayed_score(-17200), -17200);
    EXPECT_EQ(displayed_score(35), 35);
}

Searcher& line_searcher() {
    static Searcher s;
    return s;
}

std::string printed(Searcher& s, int score) {
    ::testing::internal::CaptureStdout();
    print_pv(s, score);
    return ::testing::internal::GetCapturedStdout();
}

TEST(PrintPv, DepthScoreTimeNodesAndTheLongMoves) {
    Searcher& s = line_searcher();
    ASSERT_EQ(set_position(s, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
              SetupResult::ok);
    const char* line[] = {"e2e4", "e7e5", "g1f3"};
    StackEntry& e = s.stack[0];
    for (int i = 0; i < 3; ++i) {
        // Each move is matched in the position the moves before it lead to, so it has to be made
        // on the board before the next one is read.
        Move m = parse_coord_move(line[i]);
        ASSERT_TRUE(match_move(s, m));
        e.pv[i] = m;
        do_game_move(s, m);
    }
    // The line starts at the root, so the board goes back there before printing.
    for (int i = 0; i < 3; ++i) undo_game_move(s);
    e.pv_length = 3;
    s.nodes = 1203456;
    search_control.search_depth = 7;
    search_control.search_start = now_ms();
    search_settings.pv_style = 0;
    const std::string out = printed(s, 19920);
    // The time between these two matched parts varies and is left unchecked.
    EXPECT_EQ(out.rfind("7 9998 ", 0), 0u) << out;
    EXPECT_NE(out.find(" 1203456  e2-e4 e7-e5 Ng1-f3\n"), std::string::npos) << out;

    e.pv_length = 0;
    // Restarted because the whole line is compared next, with its time field of 0.
    search_control.search_start = now_ms();
    const std::string empty = printed(s, 12);
    EXPECT_EQ(empty, "7 12 0 1203456 \n");

    search_settings.pv_style = 1;
    EXPECT_EQ(printed(s, 12), "");
    // The setting is global, so the default style is put back for later tests.
    search_settings.pv_style = 0;
}

}  // namespace
