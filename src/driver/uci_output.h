// What the UCI front end prints: moves in UCI notation, scores, the thinking line, and the
// marking of the engine's other messages as "info string".
#pragma once

#include <cstdint>

#include "board/notation.h"
#include "core/move.h"
#include "core/searcher.h"

// e2e4, e7e8q (lower-case promotion piece), e1g1 for castling; "0000" for no move.
[[nodiscard]] MoveText uci_move(Move m);

// "cp 35", or "mate 3" / "mate -2" (moves, not plies) for mate scores.
struct ScoreText {
    char text[24];
    [[nodiscard]] const char* c_str() const { return text; }
};
[[nodiscard]] ScoreText uci_score(std::int32_t score);

// "info depth .. score .. time .. nodes .. nps .. pv ..." for the root Searcher's variation.
// The variation is pv, of length moves; line is its rank ("multipv N") when several lines are
// searched, 0 when only one is.
void print_uci_info(const Searcher& root, std::int32_t score, const Move* pv, int length, int line);

// True when an output line starting with text is a UCI message as it stands; every other line
// of the engine's is sent as "info string <line>" while UCI is spoken.
[[nodiscard]] bool is_uci_message(const char* text);

// True when a remark starting with text is meant for the user (an error, a setting that
// changes nothing until the next start): it reaches the front end without "debug on".
[[nodiscard]] bool is_user_message(const char* text);
