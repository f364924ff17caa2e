// The evaluation of a position equals that of its colour-flipped mirror, over random
// placements of every kind of ending and over positions of random games.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "eval_fixture.h"
#include "position_text.h"
#include "weight_sets.h"

namespace {

using eval_test::eval_fen;
using eval_test::mirror_fen;

// Letter case carries the colour through to the FEN, and a pawn is recognised only as 'P' in
// `white` and 'p' in `black`. The kings are added by `make`, so "" stands for a bare king.
struct Placement {
    const char* name;
    const char* white;  // men besides the king, as FEN letters
    const char* black;
    bool rook_files;  // pawns only on the a- and h-files
};

// Material of the endings the draw rules cover, and fuller positions for the piece terms.
const Placement placements[] = {
    {"KNNK", "NN", "", false},
    {"KRK", "R", "", false},
    {"KQK", "Q", "", false},
    {"KBK", "B", "", false},
    {"KPK", "P", "", false},
    {"KBPK rook pawn", "BP", "", true},
    {"KPPK rook pawns", "PP", "p", true},
    {"KBBKN", "BB", "n", false},
    {"KRKB", "R", "b", false},
    {"KRBKR", "RB", "r", false},
    {"KQKR", "Q", "r", false},
    {"KBPKB", "BPPP", "bpp", false},
    {"KBKB pawns", "BPPPP", "bppp", false},
    {"KNPK", "NP", "", false},
    {"KPPKN", "PP", "n", false},
    {"pawn ending", "PPPP", "ppp", false},
    {"rook ending", "RPPP", "rppp", false},
    {"queen and rook", "QRPPPPP", "qrpppppp", false},
    {"KQQ vs KRR", "QQPPP", "rrpppp", false},
    {"middle game", "QRRBNPPPPPPP", "qrrbnnpppppp", false},
    {"full army", "QRRBBNNPPPPPPPP", "qrrbbnnpppppppp", false},
};

// One generator feeds every placement in turn, so adding or reordering table rows changes all
// positions drawn after them. Plain remainders of mt19937 output give the same positions with any
// standard library.
class RandomPositions {
   public:
    explicit RandomPositions(unsigned seed) : rng_(seed) {}

    // Nothing here checks legality: the kings may touch, or the side not to move may stand in
    // check. The caller has to drop such positions.
    std::string make(const Placement& p) {
        char board[64];
        std::fill(board, board + 64, '.');
        put('K', false, p.rook_files, board);
        put('k', false, p.rook_files, board);
        for (const char* c = p.white; *c; ++c) put(*c, *c == 'P', p.rook_files, board);
        for (const char* c = p.black; *c; ++c) put(*c, *c == 'p', p.rook_files, board);
        std::string fen;
        // FEN starts with the eighth rank, while square 0 is a1, hence the downward loop over r.
        for (int r = 7; r >= 0; --r) {
            int empty = 0;
            for (int f = 0; f < 8; ++f) {
                const char c = board[r * 8 + f];
                if (c == '.') {
                    ++empty;
                    continue;
                }
                if (empty) fen += static_cast<char>('0' + empty);
                empty = 0;
                fen += c;
            }
            // Writes the run that reaches the h-file; a rank without men becomes "8".
            if (empty) fen += static_cast<char>('0' + empty);
            if (r) fen += '/';
        }
        return fen + (rng_() % 2 ? " w - - 0 1" : " b - - 0 1");
    }

   private:
    // Redraws until a square fits, so it ends only while one is free. The rook-file placements
    // have twelve pawn squares for at most three pawns.
    void put(char c, bool pawn, bool rook_files, char* board) {
        for (;;) {
            int sq = static_cast<int>(rng_() % 64);
            // Keeps the rank and replaces the file: 29 (f4) becomes 24 (a4) or 31 (h4).
            if (pawn && rook_files) sq = (sq & ~7) | (rng_() % 2 ? 7 : 0);
            if (pawn && (sq < 8 || sq >= 56)) continue;
            if (board[sq] != '.') continue;
            board[sq] = c;
            return;
        }
    }
    std::mt19937 rng_;
};

// Both sides of the board agree, cold and with the tables warm.
void expect_symmetric(const std::string& fen, const char* what) {
    eval_test::clear_eval_hash();
    const int cold = eval_fen(fen);
    const int warm = eval_fen(fen);  // eval hash hit
    // Without this second clear the next call would return the stored score and compute nothing.
    eval_test::clear_eval_hash();
    const int pawn_hit = eval_fen(fen);  // pawn hash hit
    const int mirrored = eval_fen(mirror_fen(fen));
    EXPECT_EQ(cold, warm) << what << ": " << fen;
    EXPECT_EQ(cold, pawn_hit) << what << ": " << fen;
    // No sign change is needed, because the mirror also swaps the side to move and the score is
    // relative to that side.
    EXPECT_EQ(cold, mirrored) << what << ": " << fen << " / " << mirror_fen(fen);
}

// Ranks reverse and letters swap case, but files stay: the rook on g1 must land on g8, not b8. The
// castling letters still come out with White's first.
TEST(Symmetry, MirrorOfFenText) {
    EXPECT_EQ(mirror_fen("r3k2r/pp6/8/3Pp3/8/8/8/R3K1R1 w KQkq e6 0 1"),
              "r3k1r1/8/8/8/3pP3/8/PP6/R3K2R b KQkq e3 0 1");
    EXPECT_EQ(mirror_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1"), "4k2r/8/8/8/8/8/8/4K3 b k - 0 1");
}

// Every weights file the tests load keeps the evaluation symmetric, as the classic weights do.
class SymmetryOf : public ::testing::TestWithParam<std::string> {
   protected:
    // "classic" names no file and leaves the weights as they are. A failed read returns from here
    // at the ASSERT, and gtest then skips the test body.
    void SetUp() override {
        if (GetParam() == "classic") return;
        EvalWeights w{};
        WeightsFileError err;
        ASSERT_TRUE(read_weights_file(GetParam().c_str(), w, err)) << err.line << ": " << err.what;
        in_force_ = std::make_unique<eval_test::WeightsInForce>(w);
    }
    void TearDown() override { in_force_.reset(); }

   private:
    std::unique_ptr<eval_test::WeightsInForce> in_force_;
};

// Runs while gtest registers the tests, before any fixture exists. "classic" keeps the list from
// being empty when no weights file is found.
std::vector<std::string> weight_sets() {
    std::vector<std::string> sets = {"classic"};
    for (const std::string& f : eval_test::weights_files()) sets.push_back(f);
    return sets;
}

INSTANTIATE_TEST_SUITE_P(Weights, SymmetryOf, ::testing::ValuesIn(weight_sets()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // gtest accepts only letters, digits and underscores here, and names
                             // must be unique: files a-b and a_b would collide.
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_P(SymmetryOf, RandomPlacementsOfEveryEnding) {
    // The tables outlive a test, so entries computed under another parameter's weights must not
    // answer here.
    eval_test::fresh_tables();
    RandomPositions gen(20261222);
    int checked = 0;
    for (const Placement& p : placements) {
        for (int i = 0; i < 300; ++i) {
            const std::string fen = gen.make(p);
            // Serves as the legality filter for the generator's unchecked positions.
            if (set_position(eval_test::searcher(), fen) == SetupResult::illegal) continue;
            expect_symmetric(fen, p.name);
            ++checked;
        }
    }
    // Of 21 x 300 = 6300 draws, enough must survive the filter for the test to mean something.
    EXPECT_GT(checked, 4000);
}

// Random games, preferring captures and promotions so that they reach endings of all kinds.
// A position reached by moves also evaluates as its own set-up from text does.
TEST_P(SymmetryOf, PositionsOfRandomGames) {
    eval_test::fresh_tables();
    std::mt19937 rng(6);
    // The game needs its own Searcher, since setting up each FEN for comparison would overwrite
    // the position being played.
    static const std::unique_ptr<Searcher> game = std::make_unique<Searcher>();
    Searcher& s = *game;
    int checked = 0;
    int promotions = 0;
    for (int g = 0; g < 120; ++g) {
        set_start_position(s);
        for (int ply = 0; ply < 300 && s.hply < MAX_SETUP_HPLY; ++ply) {
            const std::vector<Move> moves = test_oracle::legal_moves(s);
            if (moves.empty()) break;
            std::vector<Move> forcing;
            for (Move m : moves)
                if (move_captured(m) != 0 || move_promote(m) != 0) forcing.push_back(m);
            // Captures and promotions are forced about one time in three; otherwise the full list
            // is used, which may still yield one. The generator is not advanced when nothing is
            // forcing.
            const bool force = !forcing.empty() && rng() % 3 == 0;
            const std::vector<Move>& pool = force ? forcing : moves;
            const Move m = pool[rng() % pool.size()];
            promotions += move_promote(m) != 0;
            do_game_move(s, m);
            const std::string fen = eval_test::fen_of(s);
            eval_test::clear_eval_hash();
            const int by_moves = evaluate(s, EvalMode::full);
            // Both evaluations concern the same position, so without this clear the second could
            // merely read back the first one's score.
            eval_test::clear_eval_hash();
            EXPECT_EQ(by_moves, eval_fen(fen)) << fen;
            expect_symmetric(fen, "random game");
            ++checked;
            if (s.total_men <= 2) break;
        }
    }
    // The seed is fixed, but the games also depend on the order in which `legal_moves` lists
    // moves; a new order can shift both counts.
    EXPECT_GT(checked, 5000);
    EXPECT_GT(promotions, 20);
}

}  // namespace
