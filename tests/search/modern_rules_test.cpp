// The modern rules at their fixed points: what each prunes, and what it must never prune.
#include "search/modern_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "search/classic_rules.h"
#include "search/move_picker.h"
#include "search/search_fixture.h"

namespace {

using search_test::fresh_root;

// Quiet moves of a node one ply from the horizon, the node's move count at `legal_moves`:
// how many ModernRules::set_up_child prunes, and how many of them give check.
struct Pruned {
    int pruned = 0;
    int checks_pruned = 0;
    int best_score = 0;  // the node's afterwards
};

Pruned prune_quiet_moves(const char* fen, int node_type, int stage, int legal_moves) {
    Searcher& s = fresh_root(fen);
    StackEntry& parent = *s.current_entry;
    parent.node_type = node_type;
    parent.depth = 8;
    parent.gen_stage = stage;
    parent.legal_moves = legal_moves;
    parent.mate_threat = 0;
    parent.alpha = 0;
    parent.beta = 1;
    parent.best_score = -50;
    Pruned p;
    search_test::for_each_quiet_child(s, [&](Move m) {
        if (!ModernRules::set_up_child(s, m)) {
            ++p.pruned;
            p.checks_pruned += s.in_check() ? 1 : 0;
        }
    });
    p.best_score = parent.best_score;
    return p;
}

// Late quiet moves go, but never a check, a move of a node in check, a move within the count,
// or one at a PV node; a pruned move leaves the node's bound at alpha at least.
TEST(ModernRules, LateMovePruningSparesChecksEvasionsAndEarlyMoves) {
    // White to move, Bb5+ its one quiet check.
    const char* quiet = "rnbqkbnr/ppp2ppp/8/3pp3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3";
    const Pruned late = prune_quiet_moves(quiet, CUT_NODE, STAGE_QUIETS, 10);
    EXPECT_GT(late.pruned, 10);
    EXPECT_EQ(late.checks_pruned, 0);
    EXPECT_GE(late.best_score, 0);                                             // alpha
    EXPECT_EQ(prune_quiet_moves(quiet, CUT_NODE, STAGE_QUIETS, 1).pruned, 0);  // the only move
    EXPECT_EQ(prune_quiet_moves(quiet, CUT_NODE, STAGE_QUIETS, 4).pruned, 0);  // within the count
    EXPECT_EQ(prune_quiet_moves(quiet, PV_NODE, STAGE_QUIETS, 10).pruned, 0);
    const char* in_check = "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5P2/PPPP2PP/RNBQKBNR w KQkq - 1 3";
    EXPECT_EQ(prune_quiet_moves(in_check, CUT_NODE, STAGE_EVASIONS, 10).pruned, 0);
}

// The depth ModernRules::set_up_child gives each quiet check of a node five plies from the horizon
// (its plain depth four plies), by the move's text; the node is far above alpha, its first move.
template <class R>
std::map<std::string, int> check_depths(const char* fen, int node_type) {
    Searcher& s = fresh_root(fen);
    StackEntry& parent = *s.current_entry;
    parent.node_type = node_type;
    parent.depth = 40;
    parent.gen_stage = STAGE_QUIETS;
    parent.legal_moves = 1;
    parent.mate_threat = 0;
    parent.alpha = -1000;
    parent.beta = node_type == PV_NODE ? 1000 : -999;
    parent.best_score = NO_SCORE;
    std::map<std::string, int> depths;
    search_test::for_each_quiet_child(s, [&](Move m) {
        if (s.in_check() && R::set_up_child(s, m))
            depths[move_to_coord(m).c_str()] = s.current_entry->depth;
    });
    return depths;
}

// Off the PV a check is extended only when its man is safe on its square; on the PV every check
// is, and the classic rules extend every check.
TEST(ModernRules, LosingChecksAreNotExtendedOffThePv) {
    // Qh5+ and Qe4+ lose the queen to the knight; Qh8+, Qa8+ and Qc6+ are safe.
    const char* fen = "4k3/8/5n2/8/8/8/8/4K2Q w - - 0 1";
    const std::map<std::string, int> off_pv = {
        {"h1h5", 32}, {"h1e4", 32}, {"h1h8", 36}, {"h1a8", 36}, {"h1c6", 36}};
    EXPECT_EQ(check_depths<ModernRules>(fen, CUT_NODE), off_pv);
    const std::map<std::string, int> on_pv = {
        {"h1h5", 40}, {"h1e4", 40}, {"h1h8", 40}, {"h1a8", 40}, {"h1c6", 40}};
    EXPECT_EQ(check_depths<ModernRules>(fen, PV_NODE), on_pv);
    const std::map<std::string, int> classic = {
        {"h1h5", 36}, {"h1e4", 36}, {"h1h8", 36}, {"h1a8", 36}, {"h1c6", 36}};
    EXPECT_EQ(check_depths<ClassicRules>(fen, CUT_NODE), classic);
}

}  // namespace
