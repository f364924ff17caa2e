// Reading positions from FEN text.
#pragma once

#include <string>
#include <string_view>

#include "core/searcher.h"

inline constexpr char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum class SetupResult {
    ok,
    move_number_clamped,  // position set, but the full-move number was cut to fit the history
    illegal,              // the position cannot be held; the previous one stays
};

// What set-up refused, and what it corrected in a position it took: each correction one
// sentence for the user (a front end shows it as the engine's remark).
struct SetupNotes {
    static constexpr int MAX_NOTES = 8;
    static constexpr int NOTE_SIZE = 96;
    int count = 0;
    char note[MAX_NOTES][NOTE_SIZE] = {};
    char refusal[NOTE_SIZE] = "";  // why an illegal text was refused
};

// The placement and the side to move are read strictly: a board of other than eight ranks of
// eight squares, a character that is no piece, digit 1-8 or '/', or a missing or unknown side
// to move is refused, as is a position that board code cannot hold. Castling rights, the
// en-passant square and the counters that are malformed or impossible are corrected, each
// correction noted. A refused text leaves s untouched.
[[nodiscard]] SetupResult set_position(Searcher& s, std::string_view text, SetupNotes& notes);
[[nodiscard]] SetupResult set_position(Searcher& s, std::string_view text);
void set_start_position(Searcher& s);

// FEN text of the position, with the counters written as "0 1".
[[nodiscard]] std::string fen_text(const Searcher& s);

// The last FEN text passed to set_position (at most 255 characters).
[[nodiscard]] const char* last_fen();

// Highest hply a set-up may produce: room for a long game and the deepest search.
inline constexpr int MAX_SETUP_HPLY = MAX_HISTORY - 200 - MAX_PLY;
