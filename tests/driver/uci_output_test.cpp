// UCI notation of moves and scores, and which output lines are UCI messages as they stand.
#include "driver/uci_output.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "board/notation.h"
#include "control/search_control.h"
#include "core/output.h"
#include "parallel/pool.h"

namespace {

// With p = (19960 - |score|) / 40, 19840 gives ply 3 and 19800 ply 4, both mate 2; -19880 gives
// ply 2, mate -1. A score of 17200 would be ply 69 but still prints as centipawns.
TEST(UciScore, CentipawnsAndMatesInMoves) {
    struct Row {
        int score;
        const char* text;
    };
    // A side mated at ply p scores 40 * p - 19960.
    const Row rows[] = {
        {35, "cp 35"},         {-120, "cp -120"},   {0, "cp 0"},         {17200, "cp 17200"},
        {-17200, "cp -17200"}, {19920, "mate 1"},   {19840, "mate 2"},   {19800, "mate 2"},
        {-19880, "mate -1"},   {-19800, "mate -2"}, {-19720, "mate -3"},
    };
    for (const Row& r : rows) EXPECT_STREQ(uci_score(r.score).c_str(), r.text) << r.score;
}

TEST(UciMove, CoordinatesWithALowerCasePromotion) {
    for (const char* text : {"e2e4", "e7e8q", "a2a1n", "e1g1"})
        EXPECT_STREQ(uci_move(parse_coord_move(text)).c_str(), text);
    // NO_MOVE has no squares to print; UCI writes the null move as 0000.
    EXPECT_STREQ(uci_move(NO_MOVE).c_str(), "0000");
}

TEST(UciMessage, OnlyUciAnswersGoOutAsTheyStand) {
    for (const char* line : {"id name x", "option name Hash", "uciok", "readyok", "bestmove e2e4",
                             "info depth 3", "info string x"})
        EXPECT_TRUE(is_uci_message(line)) << line;
    // "information" and "bestmoves" merely begin like UCI words, so a bare prefix test would let
    // them through.
    for (const char* line : {"ht 16384 X 64 = 1MB", "processors [1]", "Error (x): y", "idle",
                             "information", "bestmoves", "7 35 412 1203456  e2-e4", ""})
        EXPECT_FALSE(is_uci_message(line)) << line;
}

TEST(UciInfo, OneLineWithTheVariationInUciNotation) {
    Searcher& root = root_searcher();
    StackEntry& e = root.stack[0];
    // The entry belongs to a searcher returned by reference, so the length is put back once the
    // output is captured.
    const int saved_length = e.pv_length;
    e.pv[0] = parse_coord_move("e2e4");
    e.pv[1] = parse_coord_move("e7e5");
    e.pv[2] = parse_coord_move("g1f3");
    e.pv_length = 3;
    root.nodes = 123456;
    search_control.search_depth = 7;
    // Backdating the start yields about 2000 ms without waiting: 123456 nodes in 2 s is 61728 per
    // second.
    search_control.search_start = now_ms() - 2000;
    ::testing::internal::CaptureStdout();
    print_uci_info(root, 19920, e.pv, e.pv_length, 0);
    // Skipping the first move leaves e7e5 g1f3; the last argument, 3, adds the multipv rank that 0
    // left out above.
    print_uci_info(root, -35, e.pv + 1, 2, 3);
    const std::string lines = ::testing::internal::GetCapturedStdout();
    e.pv_length = saved_length;
    // 2000 ms or a little more on a slow machine.
    const std::regex expected(
        "info depth 7 score mate 1 time 20[0-9][0-9] nodes 123456 nps 6[0-9]+ pv e2e4 e7e5 g1f3\n"
        "info multipv 3 depth 7 score cp -35 time 20[0-9][0-9] nodes 123456 nps 6[0-9]+ pv e7e5 "
        "g1f3\n");
    EXPECT_TRUE(std::regex_match(lines, expected)) << lines;
}

}  // namespace
