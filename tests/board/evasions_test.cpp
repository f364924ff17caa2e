#include "board/evasions.h"

#include <algorithm>
#include <set>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "legal_moves.h"
#include "random_games.h"
#include "support/board_fixture.h"

namespace {

using test_oracle::is_quiet;

Searcher& board() {
    static Searcher s;
    return s;
}

std::vector<Move> generate(Searcher& s, void (*gen)(Searcher&)) {
    return test_oracle::generated(s, gen);
}

Searcher& at(const char* fen) {
    Searcher& s = board();
    EXPECT_EQ(set_position(s, fen), SetupResult::ok) << fen;
    return s;
}

bool gives_check(Searcher& s, Move m) {
    do_move(s, m);
    const bool check = is_attacked(s, s.opponent, s.king_square(s.player)) != 0;
    undo_move(s);
    return check;
}

// The one kind of emitted push that does not check: the pawn keeps shielding the enemy
// king standing behind it on its file.
bool documented_non_check(const Searcher& s, Move m) {
    const int e = s.king_square(s.opponent), f = move_from(m);
    return is_pawn(move_piece(m)) && file_of(f) == file_of(e) &&
           (s.player == WHITE ? rank_of(e) < rank_of(f) : rank_of(e) > rank_of(f));
}

::testing::AssertionResult evasions_exact(Searcher& s) {
    const std::vector<Move> got = generate(s, gen_evasions);
    const std::set<Move> got_set(got.begin(), got.end());
    if (got_set.size() != got.size()) return ::testing::AssertionFailure() << "duplicate evasion";
    const std::vector<Move> legal = test_oracle::legal_moves(s);
    const std::set<Move> legal_set(legal.begin(), legal.end());
    if (got_set == legal_set) return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << std::hex;
    for (Move m : got_set)
        if (!legal_set.count(m)) r << " illegal " << m;
    for (Move m : legal_set)
        if (!got_set.count(m)) r << " missing " << m;
    return r;
}

::testing::AssertionResult checks_exact(Searcher& s) {
    const std::vector<Move> got = generate(s, gen_checks);
    const std::set<Move> got_set(got.begin(), got.end());
    if (got_set.size() != got.size()) return ::testing::AssertionFailure() << "duplicate";
    std::set<Move> quiet_moves, checking, required;
    for (Move m : test_oracle::pseudo_legal(s)) {
        if (!is_quiet(m) || is_castle(m)) continue;
        quiet_moves.insert(m);
        if (!gives_check(s, m)) continue;
        checking.insert(m);
        // Required are all checks but those of a king stepping next to the other king,
        // which "checks" only by moving into check itself.
        if (piece_type[move_piece(m)] != KING || test_oracle::legal_by_making(s, m))
            required.insert(m);
    }
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << std::hex;
    bool ok = true;
    for (Move m : got_set) {
        if (!quiet_moves.count(m)) {
            r << " not a quiet move " << m;
            ok = false;
        } else if (!checking.count(m) && !documented_non_check(s, m)) {
            r << " no check " << m;
            ok = false;
        }
    }
    for (Move m : required) {
        if (!got_set.count(m)) {
            r << " missing " << m;
            ok = false;
        }
    }
    return ok ? ::testing::AssertionSuccess() : r;
}

TEST(Evasions, ExactlyTheLegalMovesAlongRandomGames) {
    Searcher& s = board();
    long in_check = 0, double_check = 0, quiet_positions = 0;
    test_oracle::play_random_games(s, 2024, 300, 120, [&](Searcher& pos) {
        if (pos.in_check()) {
            ++in_check;
            double_check += pos.hist[pos.hply - 1].checks >= 3;
            ASSERT_TRUE(evasions_exact(pos)) << last_fen() << " hply " << pos.hply;
        } else {
            ++quiet_positions;
            ASSERT_TRUE(checks_exact(pos)) << last_fen() << " hply " << pos.hply;
        }
    });
    EXPECT_GT(in_check, 1500);
    EXPECT_GT(double_check, 10);
    EXPECT_GT(quiet_positions, 6000);
}

// Every node of shallow trees below positions full of pins, en passant and checks.
void walk(Searcher& s, int depth) {
    if (s.in_check())
        ASSERT_TRUE(evasions_exact(s)) << last_fen();
    else
        ASSERT_TRUE(checks_exact(s)) << last_fen();
    if (depth == 0) return;
    for (Move m : test_oracle::legal_moves(s)) {
        do_move(s, m);
        walk(s, depth - 1);
        undo_move(s);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Evasions, ExactInShallowTrees) {
    for (const char* fen : test_oracle::varied_fens()) {
        walk(at(fen), 2);
        if (HasFatalFailure()) return;
    }
}

// Random placements reach set-up positions no game from the usual openings shows:
// checks recorded by set-up, odd en-passant squares, many queens.
TEST(Evasions, ExactOnRandomPlacements) {
    Searcher& s = board();
    std::mt19937 rng(31337);
    int accepted = 0, in_check = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string fen = test_oracle::random_placement_fen(rng, 1 + i % 20);
        if (set_position(s, fen) != SetupResult::ok) continue;
        ++accepted;
        in_check += s.in_check();
        walk(s, 1);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(accepted, 1500);
    EXPECT_GT(in_check, 300);
}

TEST(Evasions, DocumentedOrder) {
    // King steps first in the fixed step order (e2 stays attacked), then the knight.
    EXPECT_EQ(generate(at("4r2k/8/8/8/8/2N5/8/4K3 w - - 0 1"), gen_evasions),
              (std::vector<Move>{make_move(E1, F2, WKING), make_move(E1, D2, WKING),
                                 make_move(E1, F1, WKING), make_move(E1, D1, WKING),
                                 make_move(C3, E2, WKNIGHT), make_move(C3, E4, WKNIGHT)}));
}

TEST(Evasions, DoubleCheckAllowsKingMovesOnly) {
    const std::vector<Move> moves =
        generate(at("4k3/8/8/8/8/3n4/1Q6/4K2r w - - 0 1"), gen_evasions);
    EXPECT_FALSE(moves.empty());
    for (Move m : moves) EXPECT_EQ(move_piece(m), WKING) << std::hex << m;
    Searcher& s = board();
    EXPECT_TRUE(evasions_exact(s));
}

TEST(Evasions, EnPassantReplies) {
    // The pawn that just double-stepped gives check and can be taken en passant.
    Searcher& s = at("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
    EXPECT_TRUE(evasions_exact(s));
    const std::vector<Move> moves = generate(s, gen_evasions);
    EXPECT_NE(std::find(moves.begin(), moves.end(), make_move(E4, D3, BPAWN, WPAWN, 0, EP_FLAG)),
              moves.end());
    // Blocking a diagonal check en passant would open the king's rank to the rook.
    Searcher& t = at("3b3k/8/8/KpP4r/8/8/8/8 w - b6 0 1");
    EXPECT_TRUE(evasions_exact(t));
    const std::vector<Move> replies = generate(t, gen_evasions);
    EXPECT_EQ(
        std::find(replies.begin(), replies.end(), make_move(C5, B6, WPAWN, BPAWN, 0, EP_FLAG)),
        replies.end());
}

TEST(Evasions, PawnBlocksAndPinnedMen) {
    struct Case {
        const char* fen;
        std::vector<Move> must, must_not;
    };
    const Case cases[] = {
        // Single and double pushes onto the checking line, promotion onto it.
        {"4k3/8/8/8/r3K3/8/2P5/8 w - - 0 1", {make_move(C2, C4, WPAWN)}, {}},
        {"4k3/8/8/b7/8/8/1PP5/4K3 w - - 0 1",
         {make_move(C2, C3, WPAWN), make_move(B2, B4, WPAWN)},
         {make_move(B2, B3, WPAWN)}},
        {"r3K3/1P6/8/8/8/8/8/4k3 w - - 0 1",
         {make_move(B7, B8, WPAWN, 0, WQUEEN), make_move(B7, B8, WPAWN, 0, WKNIGHT),
          make_move(B7, B8, WPAWN, 0, WROOK), make_move(B7, B8, WPAWN, 0, WBISHOP)},
         {}},
        // A pinned knight cannot block.
        {"4k3/4r3/8/8/b7/8/2N5/4K3 w - - 0 1", {}, {make_move(C2, D4, WKNIGHT)}},
    };
    for (const Case& c : cases) {
        Searcher& s = at(c.fen);
        ASSERT_TRUE(s.in_check()) << c.fen;
        EXPECT_TRUE(evasions_exact(s)) << c.fen;
        const std::vector<Move> moves = generate(s, gen_evasions);
        for (Move m : c.must)
            EXPECT_NE(std::find(moves.begin(), moves.end(), m), moves.end())
                << c.fen << std::hex << m;
        for (Move m : c.must_not)
            EXPECT_EQ(std::find(moves.begin(), moves.end(), m), moves.end())
                << c.fen << std::hex << m;
    }
}

// Sets a placement directly, for positions that set-up refuses (the enemy king already
// attacked) but that gen_checks must still handle as documented.
Searcher& placed(std::initializer_list<std::pair<int, int>> men, int player) {
    Searcher& s = board();
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq)) s.board[sq] = EMPTY;
    for (auto [sq, code] : men) s.board[sq] = code;
    s.player = player;
    s.opponent = 1 - player;
    s.castle = s.ep_square = s.fifty = 0;
    s.hply = 0;
    s.hist[-1] = HistRecord{};
    init_position(s);
    return s;
}

bool has(const std::vector<Move>& list, Move m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

TEST(CheckingMoves, PawnPushes) {
    EXPECT_TRUE(
        has(generate(at("8/8/8/4k3/8/3P4/8/K7 w - - 0 1"), gen_checks), make_move(D3, D4, WPAWN)));
    EXPECT_TRUE(
        has(generate(at("8/8/8/5p2/8/4K3/8/k7 b - - 0 1"), gen_checks), make_move(F5, F4, BPAWN)));
    const std::vector<Move> none = generate(at("8/8/8/8/4K3/8/3p4/k7 b - - 0 1"), gen_checks);
    for (Move m : none) EXPECT_NE(move_piece(m), BPAWN) << std::hex << m;
    // Double push onto a checking square.
    EXPECT_TRUE(has(generate(at("8/8/8/8/4k3/8/3P4/K7 w - - 0 1"), gen_checks),
                    make_move(D2, D4, WPAWN)) == false);
    EXPECT_TRUE(
        has(generate(at("8/8/8/4k3/8/8/3P4/K7 w - - 0 1"), gen_checks), make_move(D2, D4, WPAWN)));
}

TEST(CheckingMoves, Discoverers) {
    // A rook between the black king e8 and the white queen e1: every move is emitted.
    Searcher& s = placed({{E8, BKING}, {E4, WROOK}, {E1, WQUEEN}, {A1, WKING}}, WHITE);
    const std::vector<Move> rook_moves = generate(s, gen_checks);
    int n = 0;
    for (Move m : rook_moves) n += move_piece(m) == WROOK;
    EXPECT_EQ(n, 3 + 2 + 7);  // e5-e7, e3-e2, the rank
    // A pawn with the black king behind it on its file still counts as a discoverer.
    Searcher& t = placed({{E2, BKING}, {E4, WPAWN}, {E8, WROOK}, {A1, WKING}}, WHITE);
    EXPECT_TRUE(has(generate(t, gen_checks), make_move(E4, E5, WPAWN)));
    EXPECT_FALSE(gives_check(t, make_move(E4, E5, WPAWN)));
    // With the king in front of the pawn it is left out.
    Searcher& u = at("4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1");
    EXPECT_FALSE(has(generate(u, gen_checks), make_move(E4, E5, WPAWN)));
    EXPECT_TRUE(checks_exact(u));
    // A discovering king steps off the line, never along it.
    Searcher& k = at("4k3/8/8/8/4K3/8/8/4R3 w - - 0 1");
    const std::vector<Move> king_moves = generate(k, gen_checks);
    EXPECT_TRUE(has(king_moves, make_move(E4, D4, WKING)));
    EXPECT_FALSE(has(king_moves, make_move(E4, E5, WKING)));
    EXPECT_FALSE(has(king_moves, make_move(E4, E3, WKING)));
    EXPECT_TRUE(checks_exact(k));
}

}  // namespace
