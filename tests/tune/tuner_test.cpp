// The tuner on small data sets made from known weights: the scale of the curve and planted
// weights come back, and the data file is read as documented.
#include "tuner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "data_set.h"
#include "eval/classic_weights.h"
#include "eval/eval_fixture.h"
#include "eval/position_text.h"
#include "game_positions.h"

namespace {

// Quiet positions of random games (no capture or promotion to play, not in check), so that
// each is its own quiet leaf whatever the weights.
std::vector<std::string> quiet_positions(int wanted, unsigned seed) {
    static const std::unique_ptr<Searcher> game = std::make_unique<Searcher>();
    Searcher& s = *game;
    std::mt19937 rng(seed);
    std::vector<std::string> fens;
    while (static_cast<int>(fens.size()) < wanted) {
        set_start_position(s);
        for (int ply = 0; ply < 120; ++ply) {
            const std::vector<Move> moves = test_oracle::legal_moves(s);
            if (moves.empty()) break;
            do_game_move(s, moves[rng() % moves.size()]);
            bool quiet = !s.in_check();
            for (Move m : test_oracle::legal_moves(s))
                quiet = quiet && move_captured(m) == 0 && move_promote(m) == 0;
            if (quiet && ply > 10 && rng() % 4 == 0) fens.push_back(eval_test::fen_of(s));
        }
    }
    return fens;
}

// Each position labelled with the result the weights predict on the curve of scale k.
std::vector<LabelledPosition> labelled(const std::vector<std::string>& fens, const EvalWeights& w,
                                       double k) {
    set_eval_weights(w);
    std::vector<LabelledPosition> data;
    for (std::size_t i = 0; i < fens.size(); ++i) {
        eval_test::fresh_tables();
        Searcher& s = eval_test::setup(fens[i]);
        const int score = evaluate(s, EvalMode::full) * (s.player == WHITE ? 1 : -1);
        const double r = 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0));
        data.push_back({fens[i], r, i % 10 == 0});
    }
    set_eval_weights(CLASSIC_WEIGHTS);
    return data;
}

TuneOptions quiet_options() {
    TuneOptions o;
    o.threads = 2;
    o.progress = nullptr;
    return o;
}

TEST(Tuner, FitsTheScaleOfTheCurve) {
    const std::vector<LabelledPosition> data =
        labelled(quiet_positions(300, 1), CLASSIC_WEIGHTS, 1.3);
    TuneOptions o = quiet_options();
    o.passes = 0;
    TuneResult r;
    std::string why;
    ASSERT_TRUE(tune(data, CLASSIC_WEIGHTS, o, r, why)) << why;
    EXPECT_NEAR(r.k, 1.3, 0.02);
    EXPECT_LT(r.start_loss, 1e-4);
    EXPECT_EQ(r.positions, 300);
    EXPECT_EQ(r.held_out, 30);
}

// A material weight (counted from the board) and a mobility weight (found by difference),
// planted in the data and started from their classic values.
TEST(Tuner, PlantedWeightsComeBack) {
    EvalWeights planted = CLASSIC_WEIGHTS;
    planted.knight_value = 400;
    planted.rook_mobility.end = 7;
    const std::vector<LabelledPosition> data = labelled(quiet_positions(600, 2), planted, 1.0);
    TuneOptions o = quiet_options();
    o.k = 1.0;
    o.passes = 400;
    o.learning_rate = 1.0;
    o.only = {"knight_value", "rook_mobility_end"};
    TuneResult r;
    std::string why;
    ASSERT_TRUE(tune(data, CLASSIC_WEIGHTS, o, r, why)) << why;
    EXPECT_NEAR(r.weights.knight_value, 400, 6);
    EXPECT_NEAR(r.weights.rook_mobility.end, 7, 1);
    EXPECT_EQ(r.weights.bishop_value, CLASSIC_WEIGHTS.bishop_value);
    EXPECT_LT(r.end_loss, r.start_loss);
    EXPECT_LT(r.end_held_loss, r.start_held_loss);
}

// The guards for weights the data says little about: a pull toward the start stops the planted
// value short of its mark, and a weight with a share in too few leaves is not fitted at all.
TEST(Tuner, GuardsHoldWeightsNearTheStart) {
    EvalWeights planted = CLASSIC_WEIGHTS;
    planted.knight_value = 400;
    const std::vector<LabelledPosition> data = labelled(quiet_positions(600, 2), planted, 1.0);
    TuneOptions o = quiet_options();
    o.k = 1.0;
    o.passes = 400;
    o.only = {"knight_value", "rook_mobility_end"};
    o.l2 = 0.003;
    TuneResult r;
    std::string why;
    ASSERT_TRUE(tune(data, CLASSIC_WEIGHTS, o, r, why)) << why;
    EXPECT_GT(r.weights.knight_value, CLASSIC_WEIGHTS.knight_value + 10);
    EXPECT_LT(r.weights.knight_value, 385) << "the pull did not hold it back";
    EXPECT_EQ(r.rare_kept, 0);
    o.l2 = 0;
    o.min_leaves = 541;  // more than the training leaves
    ASSERT_TRUE(tune(data, CLASSIC_WEIGHTS, o, r, why)) << why;
    EXPECT_EQ(r.weights.knight_value, CLASSIC_WEIGHTS.knight_value);
    EXPECT_EQ(r.rare_kept, 2);
}

TEST(DataSet, ReadsResultsGamesAndSkipsBadLines) {
    const DataSet d = parse_data_set(
        "# comment\n"
        "8/8/8/8/8/8/8/K1k5 w - - 0 1;1-0;game 1\n"
        "\n"
        "8/8/8/8/8/8/8/K1k5 b - - 0 1; 0.5 ;game 1\n"
        "8/8/8/8/8/8/8/K1k5 w - - 0 1;0-1\n"
        "8/8/8/8/8/8/8/K1k5 w - - 0 1;0.25\n"
        "8/8/8/8/8/8/8/K1k5 w - - 0 1;2\n"
        "no result here\n");
    ASSERT_EQ(d.positions.size(), 4u);
    EXPECT_EQ(d.positions[0].result, 1.0);
    EXPECT_EQ(d.positions[1].result, 0.5);
    EXPECT_EQ(d.positions[2].result, 0.0);
    EXPECT_EQ(d.positions[3].result, 0.25);
    EXPECT_EQ(d.positions[0].held_out, d.positions[1].held_out);
    EXPECT_EQ(d.positions[0].fen, "8/8/8/8/8/8/8/K1k5 w - - 0 1");
    EXPECT_EQ(d.bad_lines, 2);
    EXPECT_EQ(d.first_bad, 7);
    int held = 0;
    for (int g = 0; g < 1000; ++g) held += held_out_game("game " + std::to_string(g));
    EXPECT_NEAR(held, 100, 30);
}

}  // namespace

namespace {

// Two games as the referee writes them: one ended on the board, one by a time forfeit.
const char* const TWO_GAMES =
    "[Event \"soak\"]\n[Round \"1\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"0-1\"]\n"
    "[Termination \"checkmate\"]\n\n1. f2f3 e7e5 2. g2g4 d8h4 0-1\n\n"
    "[Event \"soak\"]\n[Round \"2\"]\n[White \"b\"]\n[Black \"a\"]\n[Result \"1-0\"]\n"
    "[Termination \"time forfeit\"]\n\n1. e2e4 e7e5 1-0\n\n";

std::string positions_of(const char* pgn, const SampleRules& rules, SampleCount& count) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    count = write_game_positions(pgn, "g.pgn", rules, out);
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
}

TEST(GamePositions, AfterTheOpeningNotInCheckWithTheResult) {
    SampleCount count;
    SampleRules rules;
    rules.skip_plies = 2;
    const std::string lines = positions_of(TWO_GAMES, rules, count);
    // After 1. f3 e5 and 2. g4; the mate leaves the last position in check.
    EXPECT_EQ(lines,
              "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq e6 0 1;0;g.pgn 1\n"
              "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 1;0;g.pgn 1\n");
    EXPECT_EQ(count.games, 1);
    EXPECT_EQ(count.skipped, 1);
    EXPECT_EQ(count.positions, 2);
    rules.every = 2;
    (void)positions_of(TWO_GAMES, rules, count);
    EXPECT_EQ(count.positions, 1);
    // Named by the opening, games of one opening share a name and so their held-out fate.
    rules.every = 1;
    rules.opening_plies = 3;
    EXPECT_EQ(positions_of(TWO_GAMES, rules, count),
              "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq e6 0 1;0;f2f3 e7e5 g2g4\n"
              "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 1;0;f2f3 e7e5 g2g4\n");
    const DataSet d = parse_data_set(lines);
    ASSERT_EQ(d.positions.size(), 2u);
    EXPECT_EQ(d.positions[0].result, 0.0);
    EXPECT_EQ(d.positions[0].held_out, d.positions[1].held_out);
}

}  // namespace
