// FEN text of a Searcher's position, for the tests that need to mirror a position reached by
// moves.
#pragma once

#include <string>

#include "board/fen.h"
#include "core/searcher.h"

namespace eval_test {

inline std::string fen_of(const Searcher& s) {
    return fen_text(s);
}

}  // namespace eval_test
