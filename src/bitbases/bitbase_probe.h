// Probing the endgame bitbases from the search and the driver.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/searcher.h"

// The library has no word for castling rights or en passant: positions with either are not
// asked about (an answer would be for another position).
[[nodiscard]] bool bitbase_describable(const Searcher& s);

// Describes the position to the library: the men other than the kings in three (piece, square)
// slots, White's pawns, knights, bishops, rooks, queens, then Black's; unused slots (0, 0).
// Returns the count of men put into slots (at most 3 are written).
int bitbase_slots(const Searcher& s, std::int32_t (&piece)[3], std::int32_t (&square)[3]);

// Asks the library. score gets its answer, or 99999 when it cannot answer or is not asked
// (not loaded, more than five men, castling rights or en passant). True for an answer.
[[nodiscard]] bool probe_bitbase(const Searcher& s, std::int32_t& score);

// Plies from the root within which the search always probes; set by search control per
// iteration.
extern std::int32_t egbb_probe_depth;

// Set by search control for a search that must not probe in the tree (a mate search, which a
// bitbase win would keep from seeing the mate). Written between searches, read by every thread.
extern std::atomic<bool> egbb_search_off;

// The search's rule for probing at the current node, by ply against egbb_probe_depth and the
// load type: deeper nodes by the load type, the probe depth always, shallower interior nodes
// after a capture or pawn move, shallower leaves (no depth left) always.
[[nodiscard]] bool bitbase_probe_wanted(const Searcher& s);

// A bitbase score seen at a ply: wins and losses move toward 0 by 40 per ply (ply + 1).
[[nodiscard]] constexpr std::int32_t bitbase_score_at_ply(std::int32_t score, std::int32_t ply) {
    if (score > 0) return score - 40 * (ply + 1);
    if (score < 0) return score + 40 * (ply + 1);
    return 0;
}

// At an interior or quiescence node: when the rule says to probe and the probe answers, the
// node's best_score becomes the probe score moved toward 0 by the distance, and true.
[[nodiscard]] bool bitbase_cutoff(Searcher& s);
