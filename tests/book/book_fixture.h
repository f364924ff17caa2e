// Helpers of the book tests: scratch books written from records, books read back, moves
// played by their text, and printed output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "book/book_entry.h"
#include "book/san.h"
#include "support/board_fixture.h"
#include "support/engine_run.h"

namespace book_test {

// The Searcher the tests of this program work on.
inline Searcher& board() {
    static Searcher s;
    return s;
}

struct BookImage {
    std::uint32_t white_count = 0;
    std::uint32_t black_count = 0;
    std::vector<BookEntry> white;
    std::vector<BookEntry> black;
};

inline std::string bytes_of(const BookImage& b) {
    std::string out(BOOK_HEADER_BYTES, '\0');
    encode_u32(b.white_count, reinterpret_cast<unsigned char*>(&out[0]));
    encode_u32(b.black_count, reinterpret_cast<unsigned char*>(&out[4]));
    for (const auto* group : {&b.white, &b.black})
        for (const BookEntry& e : *group) {
            unsigned char rec[BOOK_RECORD_BYTES];
            encode_entry(e, rec);
            out.append(reinterpret_cast<const char*>(rec), BOOK_RECORD_BYTES);
        }
    return out;
}

// A well-formed book: counts from the groups, each group sorted.
inline BookImage image(std::vector<BookEntry> white, std::vector<BookEntry> black) {
    auto by_key = [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; };
    std::sort(white.begin(), white.end(), by_key);
    std::sort(black.begin(), black.end(), by_key);
    BookImage b;
    b.white_count = static_cast<std::uint32_t>(white.size());
    b.black_count = static_cast<std::uint32_t>(black.size());
    b.white = std::move(white);
    b.black = std::move(black);
    return b;
}

inline BookImage read_image(const std::string& bytes) {
    BookImage b;
    if (bytes.size() < BOOK_HEADER_BYTES) return b;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    b.white_count = decode_u32(p);
    b.black_count = decode_u32(p + 4);
    const std::size_t records = (bytes.size() - BOOK_HEADER_BYTES) / BOOK_RECORD_BYTES;
    for (std::size_t i = 0; i < records; ++i) {
        const BookEntry e = decode_entry(p + BOOK_HEADER_BYTES + BOOK_RECORD_BYTES * i);
        (i < b.white_count ? b.white : b.black).push_back(e);
    }
    return b;
}

inline BookEntry entry(std::uint64_t key, int wins, int losses, int draws, int learn = 100) {
    BookEntry e;
    e.key = key;
    e.wins = static_cast<std::uint16_t>(wins);
    e.losses = static_cast<std::uint16_t>(losses);
    e.draws = static_cast<std::uint16_t>(draws);
    e.learn = static_cast<std::uint16_t>(learn);
    return e;
}

// Plays SAN moves from the start position; fails the test on a move that does not parse.
inline void play(Searcher& s, const std::vector<std::string>& moves, const char* fen = START_FEN) {
    ASSERT_NE(set_position(s, fen), SetupResult::illegal);
    for (const std::string& m : moves) {
        const Move move = parse_san(s, m);
        ASSERT_NE(move, NO_MOVE) << m;
        do_game_move(s, move);
    }
}

// The key after the moves.
inline std::uint64_t key_after(Searcher& s, const std::vector<std::string>& moves) {
    play(s, moves);
    return s.hash_key;
}

// Puts the legal moves of the position in the current list, as the search driver does.
inline void list_legal_moves(Searcher& s) {
    const std::vector<Move> legal = test_oracle::legal_moves(s);
    StackEntry& e = *s.current_entry;
    e.count = 0;
    for (Move m : legal) {
        e.moves[e.count] = m;
        e.scores[e.count++] = 0;
    }
}

inline std::string captured(const std::function<void()>& f) {
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}

inline bool file_exists(const std::filesystem::path& p) {
    return std::filesystem::exists(p);
}

// The column titles above the book's table of moves.
inline constexpr const char* TABLE_HEADER =
    "  Move   Played     +        -        =     Learn  Sortv";

// A small book: e2-e4 is its move at the start (d2-d4 never won), c7-c5 its reply.
inline std::string small_book() {
    Searcher& s = board();
    return bytes_of(
        image({entry(key_after(s, {"e4"}), 6, 2, 2), entry(key_after(s, {"d4"}), 0, 3, 0)},
              {entry(key_after(s, {"e4", "c5"}), 1, 0, 0)}));
}

}  // namespace book_test
