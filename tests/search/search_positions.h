// Small helpers of the search tests: positions from FEN, moves from coordinate text.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "board/fen.h"
#include "board/notation.h"
#include "core/searcher.h"

namespace search_test {

inline Searcher& board() {
    static Searcher s;
    return s;
}

inline Searcher& at(const char* fen) {
    Searcher& s = board();
    EXPECT_EQ(set_position(s, fen), SetupResult::ok) << fen;
    return s;
}

// The full move word of a legal move named like e2e4 or b7b8q.
inline Move named(Searcher& s, std::string_view text) {
    Move m = parse_coord_move(text);
    EXPECT_TRUE(match_move(s, m)) << text;
    return m;
}

}  // namespace search_test
