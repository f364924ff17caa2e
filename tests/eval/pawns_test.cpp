// Pawn structure, king shelter and the pawn hash.
#include "eval/pawns.h"

#include <cstring>

#include "eval_fixture.h"

namespace {

using eval_test::setup;

ScorePair pawns_of(const std::string& fen, bool white_attack = false, bool black_attack = false) {
    eval_test::fresh_tables();
    Searcher& s = setup(fen);
    return eval_pawns(s, white_attack, black_attack, pawn_files_of(s));
}

struct PawnCase {
    const char* what;
    const char* fen;
    ScorePair expected;  // White minus Black
};

// Totals of all pawns; the comments give each pawn's terms.
const PawnCase pawn_cases[] = {
    // e4 backward, nothing ahead (-12, -8); d6 and f6 can be joined by e4 via e5, and are passed.
    {"backward pawn, open file", "7k/8/3P1P2/8/4P3/8/8/K7 w - - 0 1", {-12, -8}},
    // e4 backward with e6 ahead (-6, -6); black e6 isolated with e4 ahead: +10, +10.
    {"backward pawn, pawn ahead", "7k/8/3PpP2/8/4P3/8/8/K7 w - - 0 1", {4, 4}},
    {"isolated pawn, open file", "7k/8/8/8/8/8/P7/K7 w - - 0 1", {-15, -20}},
    // a2: doubled and isolated with a5 ahead; a5: doubled and isolated, open.
    {"doubled isolated pawns", "7k/8/8/P7/8/8/P7/K7 w - - 0 1", {-41, -50}},
    {"side by side", "7k/8/8/8/3PP3/8/8/K7 w - - 0 1", {4, 8}},
    // d5 isolated (-15, -20) and a candidate (+15, +22); black e6 isolated (+15, +20) and a
    // candidate of its own rank 3 (-4, -7).
    {"candidate pawn", "7k/8/4p3/3P4/8/8/8/K7 w - - 0 1", {11, 15}},
    // Black mirror of the backward case.
    {"black backward pawn", "k7/8/8/4p3/8/3p1p2/8/7K b - - 0 1", {12, 8}},
};

TEST(PawnStructure, WorkedCases) {
    for (const PawnCase& c : pawn_cases) EXPECT_EQ(pawns_of(c.fen), c.expected) << c.what;
}

TEST(PawnStructure, PassedAndPawnFiles) {
    pawns_of("7k/8/4p3/3P4/8/8/8/K7 w - - 0 1");
    const PawnInfo& candidate = eval_test::searcher().pawn_info;
    EXPECT_EQ(candidate.passed_files[WHITE], 0);
    EXPECT_EQ(candidate.passed_files[BLACK], 0);
    EXPECT_EQ(candidate.pawn_files[WHITE], 1 << 3);
    EXPECT_EQ(candidate.pawn_files[BLACK], 1 << 4);

    pawns_of("k7/6P1/8/2p5/8/1P6/P7/7K w - - 0 1");
    const PawnInfo& info = eval_test::searcher().pawn_info;
    EXPECT_EQ(info.passed_files[WHITE], (1 << 0) | (1 << 6));  // a2 and g7; b3 faces c5
    EXPECT_EQ(info.passed_files[BLACK], 0);                    // c5 faces b3
}

struct ShelterCase {
    const char* what;
    const char* fen;
    int shelter;   // Black's middle-game bonus against White's king
    int exposure;  // attack units White's king adds
};

const ShelterCase shelter_cases[] = {
    {"f2 g2 h2", "k7/8/8/8/8/8/5PPP/6K1 w - - 0 1", -90, 0},
    // g4 and h4 storm (8 x 4 each); none of them attacks a square next to g1.
    {"storm on g and h", "k7/8/8/8/6pp/8/5PPP/6K1 w - - 0 1", -26, 0},
    {"no storm with kings close", "5k2/8/8/8/6pp/8/5PPP/6K1 w - - 0 1", -90, 0},
    // s = -4 (nothing on g2, f2 or f3): +40, and three open files; all shelter files missing.
    {"bare king", "k7/8/8/8/8/8/8/6K1 w - - 0 1", 40 + 20 + 10 + 10, 0 + 0 + 7},
    // Centre king: no shelter count; the e-file is open.
    {"centre king", "k7/8/8/8/8/8/3P1P2/4K3 w - - 0 1", 20, 0 + 4 + 0},
    // c2 b3 a2: 2 + 2 + 3, and -1 for c2 without b2; b4 storms (8 x 4).
    {"queen side", "7k/8/8/8/1p6/1P6/P1P5/1K6 w - - 0 1", -60 + 32, 1},
    // g2 and h3: 4 + 2, the f-file empty (mask 1); f4 attacks g3 next to the king on h2.
    {"attacked square next to the king", "k7/8/8/8/5p2/7P/6P1/7K w - - 0 1", -60, 1 + 1},
    {"king on the second rank", "k7/8/8/8/5p2/7P/6PK/8 w - - 0 1", -60, 1 + 1 + 1 + 1},
};

TEST(KingShelter, ShelterStormAndExposure) {
    for (const ShelterCase& c : shelter_cases) {
        pawns_of(c.fen, false, true);
        const PawnInfo& info = eval_test::searcher().pawn_info;
        EXPECT_EQ(info.shelter[BLACK], c.shelter) << c.what;
        EXPECT_EQ(info.exposure[BLACK], c.exposure) << c.what;
        EXPECT_EQ(info.king_done[BLACK], 1) << c.what;
        EXPECT_EQ(info.king_done[WHITE], 0) << c.what;
    }
}

TEST(KingShelter, FarAdvancedStormKeepsItsTrueSum) {
    // No shelter pawns (+40), three black pawns on the third rank (3 x 40), files closed.
    pawns_of("7k/8/8/8/8/ppp5/8/1K6 w - - 0 1", false, true);
    EXPECT_EQ(eval_test::searcher().pawn_info.shelter[BLACK], 160);
}

TEST(PawnHash, HitWithMovedKingRecomputesAndLeavesTheEntry) {
    eval_test::fresh_tables();
    Searcher& s = setup("6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1");
    const ScorePair first = eval_pawns(s, true, true, pawn_files_of(s));
    PawnHashEntry& entry = main_thread_tables.pawn_hash[pawn_hash_index(s.pawn_hash_key)];
    PawnHashEntry saved;
    std::memcpy(&saved, &entry, sizeof entry);
    EXPECT_EQ(entry.info.king_square[WHITE], G1);
    EXPECT_EQ(entry.info.shelter[BLACK], -90);

    Searcher& moved = setup("6k1/5ppp/8/8/8/8/5PPP/3K4 w - - 0 1");
    EXPECT_EQ(eval_pawns(moved, true, true, pawn_files_of(moved)), first);
    EXPECT_EQ(moved.pawn_info.king_square[WHITE], D1);
    // A d-file king has no shelter count; the c-, d- and e-files are open.
    EXPECT_EQ(moved.pawn_info.shelter[BLACK], 40);
    EXPECT_EQ(std::memcmp(&saved, &entry, sizeof entry), 0);
}

TEST(PawnHash, KingFieldsOfTheOtherSideAreComputedOnALaterHit) {
    eval_test::fresh_tables();
    Searcher& s = setup("6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1");
    (void)eval_pawns(s, false, true, pawn_files_of(s));  // White's king only
    const PawnHashEntry& entry = main_thread_tables.pawn_hash[pawn_hash_index(s.pawn_hash_key)];
    EXPECT_EQ(entry.info.king_done[BLACK], 1);
    EXPECT_EQ(entry.info.king_done[WHITE], 0);

    (void)eval_pawns(s, true, false, pawn_files_of(s));  // now Black's king
    EXPECT_EQ(s.pawn_info.king_done[WHITE], 1);
    EXPECT_EQ(s.pawn_info.shelter[WHITE], -90);
    EXPECT_EQ(entry.info.king_done[WHITE], 0);  // not written back
}

TEST(PawnHash, HitAndMissAgree) {
    eval_test::fresh_tables();
    Searcher& s = setup("r1bq1rk1/pp3ppp/2n1p3/2ppP3/3P4/2P2N2/P4PPP/R2QKB1R w KQ - 0 1");
    const ScorePair miss = eval_pawns(s, true, true, pawn_files_of(s));
    const PawnInfo from_miss = s.pawn_info;
    const ScorePair hit = eval_pawns(s, true, true, pawn_files_of(s));
    EXPECT_EQ(miss, hit);
    EXPECT_EQ(std::memcmp(&from_miss, &s.pawn_info, sizeof from_miss), 0);
}

}  // namespace
