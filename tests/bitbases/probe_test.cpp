#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "bitbases/bitbase_probe.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "support/board_fixture.h"
#include "support/engine_run.h"

namespace {

// The library and tables the test fixture makes.
const std::string TABLES = EGBB_TEST_DIR "/";

std::unique_ptr<Searcher> position(const char* fen) {
    auto s = std::make_unique<Searcher>();
    EXPECT_EQ(set_position(*s, fen), SetupResult::ok) << fen;
    s->current_entry = &s->stack[0];
    s->ply = 0;
    return s;
}

void load_test_tables() {
    testing::internal::CaptureStdout();
    egbb_loaded = open_bitbase_library(TABLES.c_str(), 1 << 20, 1);
    (void)testing::internal::GetCapturedStdout();
    ASSERT_TRUE(egbb_loaded);
}

TEST(BitbaseProbe, SlotsGoPawnsKnightsBishopsRooksQueensWhiteFirst) {
    // King, rook and pawn against king and rook.
    auto s = position("8/3k4/6r1/8/2P5/8/4R3/4K3 w - - 0 1");
    std::int32_t piece[3], square[3];
    EXPECT_EQ(bitbase_slots(*s, piece, square), 3);
    EXPECT_EQ(piece[0], 6);  // c4
    EXPECT_EQ(square[0], 26);
    EXPECT_EQ(piece[1], 3);  // e2
    EXPECT_EQ(square[1], 12);
    EXPECT_EQ(piece[2], 9);  // g6
    EXPECT_EQ(square[2], 46);

    auto q = position("8/3k4/8/1n6/8/8/4B3/4K2Q b - - 0 1");
    EXPECT_EQ(bitbase_slots(*q, piece, square), 3);
    EXPECT_EQ(piece[0], 4);
    EXPECT_EQ(piece[1], 2);
    EXPECT_EQ(piece[2], 11);
    EXPECT_EQ(square[2], 33);

    auto bare = position("8/3k4/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(bitbase_slots(*bare, piece, square), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(piece[i] + square[i], 0);
}

TEST(BitbaseProbe, ScoreMovesTowardZeroByTheDistance) {
    EXPECT_EQ(bitbase_score_at_ply(500, 3), 340);
    EXPECT_EQ(bitbase_score_at_ply(-500, 3), -340);
    EXPECT_EQ(bitbase_score_at_ply(0, 3), 0);
    EXPECT_EQ(bitbase_score_at_ply(2990, 0), 2950);
}

// Which nodes probe: by ply against the probe depth, the move that led there and the load type.
TEST(BitbaseProbe, ProbeRuleByPlyAndLoadType) {
    egbb_loaded = true;
    const int saved_type = egbb_load_type;
    struct Case {
        const char* fen;
        Move move;  // the move that leads to the node at ply 1
        int probe_depth;
        int load_type;
        bool wanted;
        int depth = 8;  // of the node: 0 and below for a leaf (quiescence)
    };
    const char* five = "8/3k4/6r1/8/2P5/8/4R3/4K3 w - - 0 1";
    const char* four = "8/3k4/6r1/8/8/8/4R3/4K3 w - - 0 1";
    const char* six = "8/3k4/6r1/8/2P5/8/4RN2/4K3 w - - 0 1";
    const Case cases[] = {
        {five, make_move(E2, E3, WROOK), 0, 1, false},  // deeper, five men, type 1
        {five, make_move(E2, E3, WROOK), 0, 3, true},   // deeper, five men, type 3
        {four, make_move(E2, E3, WROOK), 0, 1, true},   // deeper, four men
        {four, make_move(E2, E3, WROOK), 0, 0, false},  // deeper, load type 0
        {four, make_move(E2, E3, WROOK), 1, 0, true},   // at the probe depth: always
        {five, make_move(E2, E3, WROOK), 1, 1, true},
        {four, make_move(E2, E3, WROOK), 2, 1, false},  // shallower: a quiet piece move
        {five, make_move(C4, C5, WPAWN), 2, 1, true},   // shallower: a pawn move
        {four, make_move(E2, G2, WROOK), 2, 1, false},
        {"8/3k4/6r1/8/8/8/6R1/4K3 w - - 0 1", make_move(G2, G6, WROOK, BROOK), 2, 1, true},
        {six, make_move(E2, E3, WROOK), 1, 3, false},  // six men never
        // A leaf inside the probe depth: probed after a quiet move too.
        {four, make_move(E2, G2, WROOK), 2, 1, true, 0},
        {five, make_move(E2, G2, WROOK), 3, 1, true, -8},
        {six, make_move(E2, G2, WROOK), 3, 3, false, 0},
    };
    for (const Case& c : cases) {
        auto s = position(c.fen);
        egbb_load_type = c.load_type;
        egbb_probe_depth = c.probe_depth;
        s->current_entry->current_move = c.move;
        do_move(*s, c.move);
        s->current_entry->depth = c.depth;
        EXPECT_EQ(bitbase_probe_wanted(*s), c.wanted)
            << c.fen << " depth " << c.probe_depth << " type " << c.load_type;
        undo_move(*s);
    }
    egbb_load_type = saved_type;
    egbb_loaded = false;
    auto s = position(four);
    EXPECT_FALSE(bitbase_probe_wanted(*s));
}

TEST(BitbaseProbe, NoProbeWithCastlingRightsOrEnPassant) {
    load_test_tables();
    std::int32_t score = 0;
    // King and rook against king: answered without castling rights, not with them.
    auto plain = position("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    EXPECT_TRUE(probe_bitbase(*plain, score));
    EXPECT_GT(score, 1000);
    auto castling = position("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_FALSE(bitbase_describable(*castling));
    EXPECT_FALSE(probe_bitbase(*castling, score));
    EXPECT_EQ(score, 99999);
    // A double step that a pawn can take en passant; the same step with no pawn beside it.
    auto ep = position("8/8/8/8/3pP3/8/8/K6k b - e3 0 1");
    EXPECT_FALSE(bitbase_describable(*ep));
    auto no_ep = position("8/8/8/8/4P1p1/8/8/K6k b - e3 0 1");
    EXPECT_TRUE(bitbase_describable(*no_ep));
}

TEST(BitbaseProbe, CutoffStoresTheAdjustedScoreAndCounts) {
    load_test_tables();
    egbb_load_type = 1;
    egbb_probe_depth = 0;
    // White to move mates at once (Rh8); after a quiet king move of Black's the node is at
    // ply 1 with White to move.
    auto s = position("1k6/8/1K6/8/8/8/8/7R b - - 0 1");
    const Move m = make_move(B8, A8, BKING);
    s->current_entry->current_move = m;
    do_move(*s, m);
    ASSERT_EQ(s->ply, 1);
    std::int32_t raw = 0;
    ASSERT_TRUE(probe_bitbase(*s, raw));
    const int probes = s->egbb_probes;
    EXPECT_TRUE(bitbase_cutoff(*s));
    EXPECT_EQ(s->current_entry->best_score, raw - 80);
    EXPECT_EQ(s->egbb_probes, probes + 1);
}

// "score" through the program: the probe's value, 99999 when it has none.
TEST(BitbaseProbe, ScoreCommandPrintsTheBitbaseScore) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "egbb_path " + TABLES + "\n");
    const auto r = dir.run(
        "setboard 1k6/8/1K6/8/8/8/8/7R w - - 0 1\nscore\n"
        "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1\nscore\n"
        "setboard 4k3/8/8/8/8/8/8/R3K2R w - - 0 1\nscore\n"
        "setboard 4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1\nscore\nquit\n");
    const std::string out = r.out;
    EXPECT_NE(out.find("bitbase_score = 2950\n"), std::string::npos) << out;
    EXPECT_NE(out.find("bitbase_score = 99999\n"), std::string::npos) << out;
    // Castling rights, and four men without a table among the test tables: 99999 both; ten
    // men are evaluated.
    std::size_t unanswered = 0;
    for (std::size_t at = out.find("bitbase_score = 99999\n"); at != std::string::npos;
         at = out.find("bitbase_score = 99999\n", at + 1)) {
        ++unanswered;
    }
    EXPECT_EQ(unanswered, 2u) << out;
    EXPECT_NE(out.find("\nscore = "), std::string::npos) << out;
}

}  // namespace
