#include "board/make_move.h"

#include <algorithm>
#include <array>
#include <vector>

#include "board/fen.h"
#include "board/keys.h"
#include "legal_moves.h"
#include "position_snapshot.h"
#include "random_games.h"
#include "support/board_fixture.h"

namespace {

using test_oracle::attackers;
using test_oracle::matches_rebuild;
using test_oracle::same_position;
using test_oracle::snapshot;

Searcher& game() {
    static Searcher s;
    return s;
}

// The check status a make records must match the attackers found by brute force.
::testing::AssertionResult check_status_exact(const Searcher& s) {
    const HistRecord& r = s.hist[s.hply - 1];
    const std::vector<int> att = attackers(s, s.opponent, s.king_square(s.player));
    const auto has = [&](int sq) {
        for (int a : att)
            if (a == sq) return true;
        return false;
    };
    const int to = move_to(r.move);
    bool ok;
    switch (r.checks) {
        case 0:
            ok = att.empty() && r.check_sq == 0;
            break;
        case 1:
            ok = att.size() == 1 && att[0] == to && r.check_sq == 0;
            break;
        case 2:
            ok = att.size() == 1 && att[0] == r.check_sq;
            break;
        case 3:
            ok = att.size() == 2 && has(to) && has(r.check_sq);
            break;
        case 4:
            ok = att.size() == 2 && !has(to) && has(r.check_sq);
            break;
        default:
            ok = false;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "checks " << r.checks << " check_sq " << r.check_sq << " attackers " << att.size()
           << " move " << std::hex << r.move;
}

// Lists after a make: every surviving man keeps its place, a captured man leaves its
// list, a promoted piece joins the head of its new list.
std::array<std::vector<int>, 14> lists_after(const test_oracle::Snapshot& before, Move m,
                                             int player) {
    auto lists = before.lists;
    const auto replace = [&](int code, int from, int to) {
        for (int& sq : lists[code])
            if (sq == from) sq = to;
    };
    const auto erase = [&](int code, int sq) {
        auto& l = lists[code];
        l.erase(std::find(l.begin(), l.end(), sq));
    };
    const int f = move_from(m), t = move_to(m), p = move_piece(m);
    if (move_captured(m) != 0) erase(move_captured(m), is_ep(m) ? t - pawn_dir[player] : t);
    if (move_promote(m) != 0) {
        erase(p, f);
        lists[move_promote(m)].insert(lists[move_promote(m)].begin(), t);
    } else {
        replace(p, f, t);
    }
    if (is_castle(m)) {
        const int rook = ROOK + 6 * player;
        if (t > f)
            replace(rook, t + 1, t - 1);
        else
            replace(rook, t - 2, t + 1);
    }
    return lists;
}

struct MoveTally {
    long made = 0, checks = 0, double_checks = 0, ep = 0, castles = 0, promotions = 0;
};

// Every pseudo-legal move of pos: after make the derived state equals a rebuild, the
// lists keep their order and the check status is exact; unmake restores everything.
void check_every_move(Searcher& pos, MoveTally& n) {
    ASSERT_TRUE(matches_rebuild(pos));
    const test_oracle::Snapshot before = snapshot(pos);
    for (Move m : test_oracle::pseudo_legal(pos)) {
        do_move(pos, m);
        ++n.made;
        ASSERT_TRUE(matches_rebuild(pos)) << std::hex << m;
        ASSERT_EQ(snapshot(pos).lists, lists_after(before, m, pos.opponent)) << std::hex << m;
        ASSERT_TRUE(check_status_exact(pos)) << last_fen();
        const int c = pos.hist[pos.hply - 1].checks;
        n.checks += c != 0;
        n.double_checks += c >= 3;
        n.ep += is_ep(m);
        n.castles += is_castle(m);
        n.promotions += move_promote(m) != 0;
        undo_move(pos);
        ASSERT_TRUE(same_position(snapshot(pos), before)) << std::hex << m;
    }
}

TEST(MakeUnmake, MatchesRebuildAlongRandomGames) {
    MoveTally n;
    test_oracle::play_random_games(game(), 12345, 120, 120,
                                   [&](Searcher& pos) { check_every_move(pos, n); });
    // The games must actually exercise the special moves.
    EXPECT_GT(n.made, 60000);
    EXPECT_GT(n.checks, 3000);
    EXPECT_GT(n.double_checks, 8);
    EXPECT_GT(n.ep, 25);
    EXPECT_GT(n.castles, 150);
    EXPECT_GT(n.promotions, 600);
}

TEST(MakeUnmake, MatchesRebuildOnRandomPlacements) {
    Searcher& s = game();
    std::mt19937 rng(4242);
    MoveTally n;
    for (int i = 0; i < 1500; ++i) {
        if (set_position(s, test_oracle::random_placement_fen(rng, 1 + i % 20)) != SetupResult::ok)
            continue;
        check_every_move(s, n);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(n.made, 10000);
    EXPECT_GT(n.ep, 20);
    EXPECT_GT(n.castles, 20);
    EXPECT_GT(n.checks, 500);
}

// Game moves nest as deep as a game goes; undoing them all returns the start exactly.
TEST(MakeUnmake, LongGameUndoneRestoresStart) {
    Searcher& s = game();
    ASSERT_EQ(set_position(s, test_oracle::varied_fens()[1]), SetupResult::ok);
    const test_oracle::Snapshot start = snapshot(s);
    std::vector<test_oracle::Snapshot> line;
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        const std::vector<Move> legal = test_oracle::legal_moves(s);
        if (legal.empty()) break;
        line.push_back(snapshot(s));
        do_game_move(s, legal[rng() % legal.size()]);
        ASSERT_TRUE(matches_rebuild(s));
    }
    while (!line.empty()) {
        undo_game_move(s);
        ASSERT_TRUE(same_position(snapshot(s), line.back()));
        line.pop_back();
    }
    EXPECT_TRUE(same_position(snapshot(s), start));
}

Move find_move(Searcher& s, int from, int to, int promote = 0) {
    for (Move m : test_oracle::pseudo_legal(s))
        if (move_from(m) == from && move_to(m) == to && move_promote(m) == promote) return m;
    ADD_FAILURE() << "no move " << from << "-" << to;
    return NO_MOVE;
}

struct CheckCase {
    const char* fen;
    int from, to, promote;
    int checks, check_sq;
};

TEST(CheckStatus, EdgeCases) {
    const CheckCase cases[] = {
        // Castling rook checks up the f-file.
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", E1, G1, 0, 2, F1},
        // Black king on the first rank left of e1: the line runs through e1.
        {"8/8/8/8/8/8/8/2k1K2R w K - 0 1", E1, G1, 0, 2, F1},
        {"8/8/8/8/8/8/8/1k1NK2R w K - 0 1", E1, G1, 0, 0, 0},
        // The promoting pawn stands on e7 while the line from e1 is tested.
        {"8/4P3/8/8/8/8/8/K3k3 w - - 0 1", E7, E8, WQUEEN, 1, 0},
        {"8/4P3/8/8/8/8/4n3/K3k3 w - - 0 1", E7, E8, WQUEEN, 0, 0},
        {"8/4P3/8/8/8/8/8/K3k3 w - - 0 1", E7, E8, WKNIGHT, 0, 0},
        // Promotion checking along the last rank.
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", E7, E8, WROOK, 1, 0},
        // En passant opening the fifth rank.
        {"8/8/8/k2Pp2R/8/8/8/4K3 w - e6 0 1", D5, E6, 0, 2, H5},
        // En passant opening a diagonal through the captured pawn.
        {"k7/8/8/3pP3/8/8/8/4K2B w - d6 0 1", E5, D6, 0, 2, H1},
        // En passant opening two lines at once: through d5 and through e5.
        {"3R3B/8/8/3Pp3/3k4/8/8/K7 w - e6 0 1", D5, E6, 0, 4, H8},
        // Discovered check by a knight, and a double check.
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", E4, F6, 0, 3, E1},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", E4, C3, 0, 2, E1},
        // A man moving along the line keeps blocking it.
        {"4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1", E4, E5, 0, 0, 0},
        // Direct checks by pawn, knight, bishop through a just-vacated square.
        {"8/8/3k4/8/4P3/8/8/K7 w - - 0 1", E4, E5, 0, 1, 0},
        {"8/8/3k4/8/8/8/8/K5N1 w - - 0 1", G1, F3, 0, 0, 0},
        {"8/8/3k4/8/8/6N1/8/K7 w - - 0 1", G3, F5, 0, 1, 0},
    };
    Searcher& s = game();
    for (const CheckCase& c : cases) {
        ASSERT_EQ(set_position(s, c.fen), SetupResult::ok) << c.fen;
        do_game_move(s, find_move(s, c.from, c.to, c.promote));
        EXPECT_EQ(s.hist[s.hply - 1].checks, c.checks) << c.fen;
        EXPECT_EQ(s.hist[s.hply - 1].check_sq, c.check_sq) << c.fen;
        EXPECT_EQ(s.in_check(), c.checks != 0) << c.fen;
        EXPECT_TRUE(check_status_exact(s)) << c.fen;
    }
}

TEST(MakeUnmake, EnPassantSquareAndClock) {
    Searcher& s = game();
    set_start_position(s);
    do_game_move(s, find_move(s, H2, H4));
    EXPECT_EQ(s.ep_square, H3);
    EXPECT_EQ(s.fifty, 0);
    EXPECT_NE(s.hash_key, s.hist[0].hash_key);
    EXPECT_TRUE(matches_rebuild(s));  // the rebuild adds ep_key[7] too
    do_game_move(s, find_move(s, G8, F6));
    EXPECT_EQ(s.ep_square, 0);
    EXPECT_EQ(s.fifty, 1);
    EXPECT_TRUE(matches_rebuild(s));
}

TEST(MakeUnmake, CastlingRights) {
    Searcher& s = game();
    ASSERT_EQ(set_position(s, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), SetupResult::ok);
    const std::uint64_t before = s.hash_key;
    do_game_move(s, find_move(s, H1, H8));
    EXPECT_EQ(s.castle, CASTLE_WQ | CASTLE_BQ);  // both h-file rooks are gone from home
    EXPECT_EQ(s.hash_key ^ before, castle_key[15] ^ castle_key[10] ^ piece_key[WROOK][sq64(H1)] ^
                                       piece_key[WROOK][sq64(H8)] ^ piece_key[BROOK][sq64(H8)]);
    undo_game_move(s);
    do_game_move(s, find_move(s, E1, F1));
    EXPECT_EQ(s.castle, CASTLE_BK | CASTLE_BQ);
    undo_game_move(s);
    do_game_move(s, find_move(s, A1, B1));
    EXPECT_EQ(s.castle, CASTLE_WK | CASTLE_BK | CASTLE_BQ);
    // No rights change: no castle_key toggles.
    const std::uint64_t k = s.hash_key;
    do_game_move(s, find_move(s, E8, F8));
    do_game_move(s, find_move(s, B1, C1));
    EXPECT_EQ(s.castle, CASTLE_WK);
    const std::uint64_t k2 = s.hash_key;
    do_game_move(s, find_move(s, F8, G8));
    EXPECT_EQ(s.hash_key ^ k2, piece_key[BKING][sq64(F8)] ^ piece_key[BKING][sq64(G8)]);
    (void)k;
}

TEST(NullMove, PassesTheTurn) {
    Searcher& s = game();
    ASSERT_EQ(set_position(s, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1"), SetupResult::ok);
    const test_oracle::Snapshot before = snapshot(s);
    const std::uint64_t key = s.hash_key;
    do_null_move(s);
    EXPECT_EQ(s.player, BLACK);
    EXPECT_EQ(s.castle, 15);
    EXPECT_EQ(s.fifty, 4);
    EXPECT_EQ(s.hash_key, key);
    EXPECT_EQ(s.ply, 1);
    EXPECT_EQ(s.current_entry, &s.stack[1]);
    EXPECT_FALSE(s.in_check());
    EXPECT_EQ(s.hist[s.hply - 1].move, NO_MOVE);
    EXPECT_TRUE(matches_rebuild(s));
    undo_null_move(s);
    EXPECT_TRUE(same_position(snapshot(s), before));

    set_start_position(s);
    do_game_move(s, find_move(s, E2, E4));
    const test_oracle::Snapshot after_e4 = snapshot(s);
    do_null_move(s);
    EXPECT_EQ(s.ep_square, 0);
    EXPECT_EQ(s.hash_key, after_e4.hash_key ^ ep_key[4]);
    EXPECT_TRUE(matches_rebuild(s));
    undo_null_move(s);
    EXPECT_TRUE(same_position(snapshot(s), after_e4));
}

TEST(MoveWord, DocumentedEncodings) {
    EXPECT_EQ(make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), 0x20010604u);
    EXPECT_EQ(make_move(E1, C1, WKING, 0, 0, CASTLE_FLAG), 0x20010204u);
    EXPECT_EQ(make_move(E8, G8, BKING, 0, 0, CASTLE_FLAG), 0x20077674u);
    EXPECT_EQ(make_move(E8, C8, BKING, 0, 0, CASTLE_FLAG), 0x20077274u);
    EXPECT_EQ(make_move(E5, D6, WPAWN, BPAWN, 0, EP_FLAG), 0x10C65344u);
    EXPECT_EQ(make_move(E7, E8, WPAWN, 0, WQUEEN), 0x02067464u);
}

}  // namespace
