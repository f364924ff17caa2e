/*
 * Runs next_move over hand-picked positions until it returns NO_MOVE and checks which moves come
 * out, in what order, with what score and from which stage. A test sets up a position, resets the
 * node's stack entry with fresh_node, adds history if it needs any, and then picks. The picker
 * keeps its progress in that entry (stage, index, move and score lists), so the helpers read it
 * there after a pick. No move is played on the board in between.
 */
#include "search/move_picker.h"

#include <algorithm>
#include <set>
#include <vector>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/position.h"
#include "search/history.h"
#include "search/move_validity.h"
#include "search_positions.h"
#include "support/board_fixture.h"

namespace {

using search_test::at;
using search_test::named;

// A copy of what the stack entry showed at the pick, taken at once because later picks change the
// entry.
struct Picked {
    Move move;
    int score;  // scores[current_index - 1] right after the pick
    int stage;
};

// A fresh node: no hash move, no killers, empty history.
void fresh_node(Searcher& s, Move hash = NO_MOVE, Move k0 = NO_MOVE, Move k1 = NO_MOVE) {
    // This wipes the global table, so a test that wants history scores must call history_update
    // after fresh_node, not before.
    history_clear();
    StackEntry& e = *s.current_entry;
    // next_move goes on from the stage stored here; 0 makes it start the node from the beginning.
    e.gen_stage = 0;
    e.hash_move = hash;
    e.killers[0] = k0;
    e.killers[1] = k1;
}

std::vector<Picked> pick_all(Searcher& s) {
    std::vector<Picked> out;
    StackEntry& e = *s.current_entry;
    for (Move m; (m = next_move(s)) != NO_MOVE;) {
        EXPECT_EQ(e.current_move, m);
        // The index has already moved past the move just handed out, hence the - 1.
        out.push_back({m, e.scores[e.current_index - 1], e.gen_stage});
    }
    return out;
}

std::vector<Move> moves_of(const std::vector<Picked>& p) {
    std::vector<Move> out;
    for (const Picked& x : p) out.push_back(x.move);
    return out;
}

std::size_t index_of(const std::vector<Picked>& p, Move m) {
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].move == m) return i;
    ADD_FAILURE() << "move not handed out";
    return p.size();
}

void expect_no_repeats(const std::vector<Picked>& p) {
    const std::vector<Move> m = moves_of(p);
    // A set drops duplicates, so a move handed out twice makes it smaller than the list.
    EXPECT_EQ(std::set<Move>(m.begin(), m.end()).size(), m.size());
}

// White has 48 legal moves here, among them captures and both castlings, so several stages have
// something to hand out.
const char* const kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(MovePicker, HashMoveFirstAndNeverAgain) {
    // A bishop capture, a castling, a quiet move and a pawn capture: without the hash move they
    // would come from different batches, and each batch has to leave it out.
    for (const char* text : {"e2a6", "e1g1", "a2a3", "d5e6"}) {
        Searcher& s = at(kiwipete);
        const Move hash = named(s, text);
        fresh_node(s, hash);
        const auto picked = pick_all(s);
        ASSERT_EQ(picked.size(), 48u) << text;
        EXPECT_EQ(picked[0].move, hash);
        EXPECT_EQ(picked[0].score, HASH_MOVE_SCORE);
        EXPECT_EQ(picked[0].stage, STAGE_HASH);
        expect_no_repeats(picked);
    }
}

TEST(MovePicker, HandsOutEveryLegalMoveOnceInStageOrder) {
    Searcher& s = at(kiwipete);
    fresh_node(s, NO_MOVE, named(s, "a2a3"), named(s, "g2g3"));
    const auto picked = pick_all(s);
    ASSERT_EQ(picked.size(), 48u);
    expect_no_repeats(picked);
    // The stage constants rise in the order the stages run, so the stage may stay or grow from one
    // pick to the next but not fall.
    for (std::size_t i = 1; i < picked.size(); ++i) EXPECT_LE(picked[i - 1].stage, picked[i].stage);
    EXPECT_EQ(picked[index_of(picked, named(s, "a2a3"))].score, 2000);
    EXPECT_EQ(picked[index_of(picked, named(s, "g2g3"))].score, 1000);
    EXPECT_EQ(picked[index_of(picked, named(s, "a2a3"))].stage, STAGE_KILLERS);
}

TEST(MovePicker, PawnTakesQueenWithoutExchangeEvaluation) {
    // The queen on d5 is defended, so an exchange evaluation would give 800.
    Searcher& s = at("4k3/8/2p5/3q4/4P3/8/8/6K1 w - - 0 1");
    fresh_node(s);
    const auto picked = pick_all(s);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].move, named(s, "e4d5"));
    // Victim times 16 less the attacker: 900 * 16 - 100 = 14300.
    EXPECT_EQ(picked[0].score, 900 * 16 - 100);
}

TEST(MovePicker, LosingCaptureComesAfterAllQuietMoves) {
    // Qd2xd5 loses the queen to the pawn on e6.
    Searcher& s = at("4k3/8/4p3/3p4/8/8/3Q4/4K3 w - - 0 1");
    fresh_node(s);
    const auto picked = pick_all(s);
    const Move bad = named(s, "d2d5");
    ASSERT_EQ(picked.back().move, bad);
    EXPECT_EQ(picked.back().stage, STAGE_BAD_CAPTURES);
    // A capture put aside comes out with score 0, not with its negative exchange result.
    EXPECT_EQ(picked.back().score, 0);
    for (std::size_t i = 0; i + 1 < picked.size(); ++i)
        EXPECT_EQ(picked[i].stage, STAGE_QUIETS) << i;
}

// The batch score of a move not yet handed out, read after a pick.
int remaining_score(Searcher& s, Move m) {
    // Works only for a batch already generated and still being handed out: entries from
    // current_index up to count are the ones left.
    const StackEntry& e = *s.current_entry;
    for (int i = e.current_index; i < e.count; ++i)
        if (e.moves[i] == m) return e.scores[i];
    ADD_FAILURE() << "move not among the remaining ones";
    return 0;
}

TEST(MovePicker, QueenPromotionScoresFromItsBatch) {
    Searcher& s = at("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    fresh_node(s);
    EXPECT_EQ(next_move(s), named(s, "b7a8q"));
    // The promoted piece counts 32 times, less the pawn: 900 * 32 - 100. A capture adds 16 times
    // its victim, so b7a8q gets 8000 more and comes first.
    EXPECT_EQ(remaining_score(s, named(s, "b7b8q")), 28700);
    EXPECT_EQ(remaining_score(s, named(s, "b7a8n")), 300 * 32 + 500 * 16 - 100);
}

TEST(MovePicker, CastlingScoresAThousandAmongQuietMoves) {
    Searcher& s = at("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    fresh_node(s);
    const Move favourite = named(s, "a1a5");
    // A thousand whole plies squared. Even this much history must not lift a quiet move above
    // castling.
    history_update(WHITE, favourite, 8 * 1000);  // a million
    const auto picked = pick_all(s);
    ASSERT_GE(picked.size(), 3u);
    EXPECT_EQ(picked[0].move, named(s, "e1g1"));
    EXPECT_EQ(picked[1].move, named(s, "e1c1"));
    EXPECT_EQ(picked[0].score, CASTLE_SCORE);
    EXPECT_EQ(picked[1].score, CASTLE_SCORE);
    EXPECT_EQ(picked[2].move, favourite);
    // History plus twice the gain in piece-square value, less the offset that keeps quiet moves
    // below castling.
    EXPECT_EQ(picked[2].score, 1000000 + 2 * (pst[WROOK][A5] - pst[WROOK][A1]) - QUIET_OFFSET);
}

TEST(MovePicker, EqualScoresInListOrder) {
    Searcher& s = at("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
    fresh_node(s);
    const auto picked = pick_all(s);
    // h2 comes before a2 in the pawn list; both single pushes score alike.
    const Move h3 = named(s, "h2h3"), a3 = named(s, "a2a3");
    ASSERT_EQ(picked[index_of(picked, h3)].score, picked[index_of(picked, a3)].score);
    EXPECT_LT(index_of(picked, h3), index_of(picked, a3));
}

TEST(MovePicker, KillersThatDoNotFitAreLeftOut) {
    Searcher& s = at(kiwipete);
    const Move hash = named(s, "a2a3");
    // A killer equal to the hash move, and one whose target square is occupied.
    fresh_node(s, hash, hash, make_move(G2, H3, WPAWN));
    const auto picked = pick_all(s);
    ASSERT_EQ(picked.size(), 48u);
    expect_no_repeats(picked);
    for (const Picked& p : picked) EXPECT_NE(p.stage, STAGE_KILLERS);
}

TEST(MovePicker, EvasionsInScoreOrder) {
    // The rook on e5 checks; the pawn on d6 guards it.
    Searcher& s = at("1k6/8/3p4/4r2Q/8/3N4/R7/4K3 w - - 0 1");
    ASSERT_TRUE(s.in_check());
    fresh_node(s, named(s, "e1d2"), named(s, "e1f1"), named(s, "e1d1"));
    history_update(WHITE, named(s, "a2e2"), 8 * 3);
    const auto picked = pick_all(s);
    // In check there is one stage for everything, so even the hash move and the killers report it
    // and only the score decides the order.
    for (const Picked& p : picked) EXPECT_EQ(p.stage, STAGE_EVASIONS);
    const std::vector<std::pair<const char*, int>> want = {
        {"e1d2", HASH_MOVE_SCORE},       // hash move
        {"d3e5", 300},                   // knight takes rook, pawn takes knight, queen takes pawn
        {"e1f1", 90},                    // killers
        {"e1d1", 80},                    //
        {"a2e2", 9 - LOSING_OFFSET},     // quiet, with history
        {"e1f2", -LOSING_OFFSET},        // quiet, in list order
        {"h5e2", -LOSING_OFFSET},        //
        {"h5e5", -300 - LOSING_OFFSET},  // losing capture
    };
    ASSERT_EQ(picked.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(picked[i].move, named(s, want[i].first)) << i;
        EXPECT_EQ(picked[i].score, want[i].second) << want[i].first;
    }
}

// More losing captures than the aside list holds (no legal position has as many): the
// surplus is handed out at once, and no move is lost.
TEST(MovePicker, SurplusLosingCapturesAreStillHandedOut) {
    Searcher& s = search_test::board();
    // Every square is filled first and white pieces then replace some of the black ones. With no
    // empty square left, each white move is a capture, many of them of defended pawns.
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq)) s.board[sq] = rank_of(sq) == 7 ? BROOK : BPAWN;
    s.board[H8] = BKING;
    s.board[A1] = WKING;
    for (int sq : {A2, B1, B2, B3, C4, F4, G4}) s.board[sq] = WKNIGHT;
    for (int sq : {D1, E1, F1, E3, D4, H4, F5, D6, H6, A7, E7}) s.board[sq] = WQUEEN;
    s.player = WHITE;
    s.opponent = BLACK;
    s.castle = 0;
    s.ep_square = 0;
    s.fifty = 0;
    s.hply = 0;
    init_position(s);
    // White's king on a1 is shut in by its own knights and not in check, so the capture stages run
    // rather than the evasions.
    s.hist[-1].checks = 0;
    fresh_node(s);
    const auto picked = pick_all(s);
    std::vector<Move> got = moves_of(picked), want = test_oracle::legal_moves(s);
    // The picker's order differs from the generator's, so both lists are sorted to compare just
    // their contents.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    int aside = 0, losing_at_once = 0;
    for (const Picked& p : picked) {
        aside += p.stage == STAGE_BAD_CAPTURES;
        // Captures put aside show score 0 in a later stage, so a negative score in this stage
        // marks one that found the aside list full.
        losing_at_once += p.stage == STAGE_CAPTURES && p.score < 0;
    }
    EXPECT_EQ(aside, MAX_BAD_CAPTURES);
    EXPECT_GT(losing_at_once, 0);
}

}  // namespace
