// Shared helpers of the evaluation tests: a Searcher with the main thread's fresh tables, set-up by
// FEN, and an independent colour-flip of FEN text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "eval/eval_hash.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "support/board_fixture.h"

namespace eval_test {

// Slot 0 gets its tables once per test program, at the default sizes.
inline bool tables_ready() {
    static const bool ready = [] {
        eval_hash_mask = 255;
        pawn_hash_mask = 255;
        return init_eval_tables();
    }();
    return ready;
}

// Both tables empty.
inline void fresh_tables() {
    ASSERT_TRUE(tables_ready());
    clear_eval_tables();
}

inline void clear_eval_hash() {
    std::memset(static_cast<void*>(main_thread_tables.eval_hash), 0,
                (eval_hash_mask + 1) * sizeof(EvalHashEntry));
}

// One Searcher per test program is enough and keeps the large record off the stack.
inline Searcher& searcher() {
    static const std::unique_ptr<Searcher> s = std::make_unique<Searcher>();
    return *s;
}

inline Searcher& setup(const std::string& fen) {
    EXPECT_TRUE(tables_ready());
    Searcher& s = searcher();
    const SetupResult r = set_position(s, fen);
    EXPECT_NE(r, SetupResult::illegal) << fen;
    return s;
}

inline int eval_fen(const std::string& fen) {
    return evaluate(setup(fen), EvalMode::full);
}

// Ranks reversed, colours swapped, side to move swapped, castling and en passant mirrored.
inline std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castle, ep, rest;
    in >> placement >> side >> castle >> ep;
    std::getline(in, rest);
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else
            ranks[r] += c;
    }
    std::string out;
    for (int i = 7; i >= 0; --i) {
        for (char c : ranks[i])
            out += std::isalpha(static_cast<unsigned char>(c))
                       ? static_cast<char>(std::islower(static_cast<unsigned char>(c))
                                               ? std::toupper(static_cast<unsigned char>(c))
                                               : std::tolower(static_cast<unsigned char>(c)))
                       : c;
        if (i > 0) out += '/';
    }
    std::string flipped_castle;
    for (char want : std::string("KQkq"))
        for (char c : castle)
            if (c != '-' && c == (std::isupper(static_cast<unsigned char>(want))
                                      ? std::tolower(static_cast<unsigned char>(want))
                                      : std::toupper(static_cast<unsigned char>(want))))
                flipped_castle += want;
    if (flipped_castle.empty()) flipped_castle = "-";
    std::string flipped_ep = ep;
    if (ep.size() == 2) flipped_ep[1] = static_cast<char>('1' + ('8' - ep[1]));
    return out + (side == "w" ? " b " : " w ") + flipped_castle + " " + flipped_ep + rest;
}

}  // namespace eval_test
