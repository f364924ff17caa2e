// The picker and the stored-move test against brute force over random games, with hash
// moves and killers remembered from other positions.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "board/legal_moves.h"
#include "board/random_games.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/move_validity.h"
#include "support/board_fixture.h"

namespace {

// Works on a copy, so the caller's order survives: got.front() is still read after this.
std::vector<Move> sorted(std::vector<Move> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Moves of earlier positions, as a transposition table or a sibling would hand them over.
struct Remembered {
    std::vector<Move> moves;
    // A fixed seed, so a failing position comes up again on the next run.
    std::mt19937 rng{12345};
    Move any() { return moves.empty() ? NO_MOVE : moves[rng() % moves.size()]; }
    void add(const std::vector<Move>& m) {
        // Once 4000 moves are held, later ones are dropped and the pool stays with the earliest
        // positions.
        for (Move x : m)
            if (moves.size() < 4000) moves.push_back(x);
    }
};

TEST(PickerOracle, EveryLegalMoveOnceWhateverTheRememberedMoves) {
    static Searcher s;
    Remembered memory;
    int positions = 0;
    test_oracle::play_random_games(s, 77, 60, 40, [&](Searcher& p) {
        const std::vector<Move> pseudo = test_oracle::pseudo_legal(p);
        const std::vector<Move> legal = test_oracle::legal_moves(p);
        const std::set<Move> pseudo_set(pseudo.begin(), pseudo.end());
        for (int i = 0; i < 20; ++i) {
            const Move m = memory.any();
            if (m != NO_MOVE) {
                ASSERT_EQ(is_playable(p, m), pseudo_set.count(m) == 1) << std::hex << m;
            }
        }
        Move hash = memory.any();
        if (memory.rng() % 3 == 0 && !legal.empty()) hash = legal[memory.rng() % legal.size()];
        // The hash move must be playable before the picker sees it. The killers below go in
        // unchecked, so next_move has to sort out stale ones itself.
        if (hash != NO_MOVE && !is_playable(p, hash)) hash = NO_MOVE;
        StackEntry& e = *p.current_entry;
        e.gen_stage = 0;
        e.hash_move = hash;
        e.killers[0] = memory.any();
        e.killers[1] = memory.any();
        // The picker is only ever given two different killers here.
        if (e.killers[1] == e.killers[0]) e.killers[1] = NO_MOVE;
        std::vector<Move> got;
        for (Move m; (m = next_move(p)) != NO_MOVE;) got.push_back(m);
        // Sorted lists rather than sets, so a move handed out twice fails too.
        ASSERT_EQ(sorted(got), sorted(legal)) << "position " << positions;
        // A playable hash move may still leave its own king in check; only a legal one has to come
        // first.
        if (hash != NO_MOVE && std::count(legal.begin(), legal.end(), hash) == 1) {
            EXPECT_EQ(got.front(), hash);
        }
        memory.add(pseudo);
        ++positions;
    });
    // Keeps the test from passing after looking at hardly any positions.
    EXPECT_GT(positions, 1000);
}

}  // namespace
