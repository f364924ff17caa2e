/*
 * Turns PGN text into per-position counts and hands them on as a sorted book. The text narrows on
 * its way down: read_games takes lines, read_line splits off tags and words, read_token drops what
 * is not a move, and play_token plays the rest on the searcher. They share one Build, whose result
 * and ply count belong to the current game while its tables gather over the whole file. A false
 * from one of these steps ends the reading, and then no output is opened.
 */
#include "book/book_build.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board_print.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "book/book_output.h"
#include "book/position_table.h"
#include "book/san.h"
#include "core/output.h"
#include "core/regular_file.h"

namespace {

// A factor this large already lifts any learn value to the 16-bit maximum.
constexpr std::int64_t MAX_FACTOR = 1 << 20;

enum class GameResult { none, white_won, black_won, draw };

struct Build {
    Searcher& s;
    std::int32_t half_plies;
    int colour;
    PositionTable tables[2];  // by mover
    GameResult result = GameResult::none;
    int game = 0;
    int line = 0;
    int comment_depth = 0;
    int game_ply = 0;            // moves made in the current game
    bool skipping_game = false;  // the game outgrew the history; its remaining moves are skipped
};

bool contains(const char* token, char ch) {
    return std::strchr(token, ch) != nullptr;
}

GameResult result_of_tag(const char* line) {
    // [Result "1-0"]: the value starts at the tenth character.
    if (std::strlen(line) < 9) return GameResult::none;
    const char* value = line + 9;
    if (std::strncmp(value, "1-0", 3) == 0) return GameResult::white_won;
    if (std::strncmp(value, "0-1", 3) == 0) return GameResult::black_won;
    if (std::strncmp(value, "1/2-1/2", 7) == 0) return GameResult::draw;
    return GameResult::none;
}

// The Result tag is what separates games here: other tags leave the board, the ply count and the
// skipping flag alone.
void start_game(Build& b, const char* line) {
    b.result = result_of_tag(line);
    b.game += 1;
    print_out("Game %d\t\r", b.game);
    set_start_position(b.s);
    b.game_ply = 0;
    b.skipping_game = false;
}

// Cuts the annotation off a move token; returns the factor for its learn weight.
std::int64_t take_annotation(char* token) {
    // The '?' is handled first, so a question mark wins: "e4!?" is cut to "e4!" with factor 0, and
    // the multiplying below leaves it 0. "e4!" gives 4 and "e4!!" gives 16.
    std::int64_t f = 1;
    if (char* q = std::strchr(token, '?')) {
        *q = '\0';
        f = 0;
    }
    if (char* x = std::strchr(token, '!')) {
        // Growth stops at 4^10 = 1 << 20, so a long run of marks cannot overflow, nor can the
        // product with a 16-bit learn value.
        for (const char* p = x; *p == '!'; ++p)
            if (f < MAX_FACTOR) f *= 4;
        *x = '\0';
    }
    return f;
}

bool records(const Build& b, int mover) {
    // game_ply already includes the move just made: with half_plies 3, moves 1 and 2 pass and move
    // 3 is refused.
    if (b.result == GameResult::none || b.game_ply >= b.half_plies) return false;
    return b.colour == BUILD_BOTH || (b.colour == BUILD_WHITE && mover == WHITE) ||
           (b.colour == BUILD_BLACK && mover == BLACK);
}

bool record_position(Build& b, int mover, std::int64_t factor) {
    BookEntry* e = find_or_add(b.tables[mover], b.s.hash_key);
    if (e == nullptr) {
        print_out("Book buffer overflow\n");
        return false;
    }
    const bool draw = b.result == GameResult::draw;
    // Means nothing for a draw, where it comes out true for Black, so draw is tested first below.
    // For 0-1 with Black moving both comparisons are false, hence won.
    const bool won = (b.result == GameResult::white_won) == (mover == WHITE);
    std::uint16_t& count = draw ? e->draws : won ? e->wins : e->losses;
    count = saturate_u16(count + 1);
    // The factor builds up over games: from 100 one '!' gives 400 and a second 1600, while a '?'
    // gives 0, which no later factor can raise.
    e->learn = saturate_u16(e->learn * factor);
    return true;
}

bool play_token(Build& b, char* token) {
    if (b.skipping_game) return true;
    // Checked before the move is made, so there is still room for it in the history; returning
    // true lets the next games be read.
    if (b.s.hply >= MAX_HISTORY - 1) {
        print_out("Game %d is longer than %d half-moves: the rest of it is skipped\n", b.game,
                  MAX_HISTORY - 1);
        b.skipping_game = true;
        return true;
    }
    const std::int64_t factor = take_annotation(token);
    const Move m = parse_san(b.s, token);
    if (m == NO_MOVE) {
        print_out("Incorrect move %s at game %d line %d\n", token, b.game, b.line);
        print_board(b.s);
        return false;
    }
    // Taken before the move, because the counts belong to the side that made it.
    const int mover = b.s.player;
    do_game_move(b.s, m);
    b.game_ply += 1;
    return !records(b, mover) || record_position(b, mover, factor);
}

bool read_token(Build& b, char* token) {
    // A word such as "{good}" goes up and down again, and is dropped with its closing brace.
    if (contains(token, '{')) b.comment_depth += 1;
    if (contains(token, '}')) {
        b.comment_depth -= 1;
        return true;
    }
    // Castling written O-O has a dash but no 1, so it goes on to be played.
    if (b.comment_depth > 0 || contains(token, '.') || contains(token, '*') ||
        (contains(token, '-') && contains(token, '1')))
        return true;  // comments, move numbers and results
    return play_token(b, token);
}

bool read_line(Build& b, char* line) {
    if (line[0] == '[' && b.comment_depth == 0) {
        if (std::strncmp(line + 1, "Result ", 7) == 0) start_game(b, line);
        return true;
    }
    if (line[0] == ' ' || line[0] == '\t' || line[0] == '\r' || line[0] == '\n' || line[0] == '\0')
        return true;
    // Every word of the line is read, however many there are (movetext on one line).
    char* rest = nullptr;
    for (char* t = strtok_r(line, " \t\r\n", &rest); t != nullptr;
         t = strtok_r(nullptr, " \t\r\n", &rest))
        if (!read_token(b, t)) return false;
    return true;
}

// Whole lines, however long: a move cut in two at a buffer's end would read as two wrong
// moves. The buffer grows to the longest line.
bool read_games(Build& b, std::FILE* pgn) {
    char* line = nullptr;
    std::size_t capacity = 0;
    bool ok = true;
    while (ok && ::getline(&line, &capacity, pgn) != -1) {
        b.line += 1;
        ok = read_line(b, line);
    }
    std::free(line);
    // getline also stops on a read error or when a line outgrows memory: no book from half a file.
    if (ok && std::feof(pgn) == 0) {
        print_out("Error (cannot read the games after line %d)\n", b.line);
        return false;
    }
    return ok;
}

bool write_book(Build& b, const char* book_name) {
    BookOutput out;
    if (!open_output(out, book_name)) {
        print_out("Error (cannot create book file): %s\n", book_name);
        return false;
    }
    print_out("\nw_positions %d\nb_positions %d\n", static_cast<int>(b.tables[WHITE].count),
              static_cast<int>(b.tables[BLACK].count));
    print_out("Sorting...\n");
    sort_entries(b.tables[WHITE]);
    sort_entries(b.tables[BLACK]);
    print_out("Writing...\n");
    unsigned char bytes[BOOK_RECORD_BYTES];
    encode_u32(static_cast<std::uint32_t>(b.tables[WHITE].count), bytes);
    encode_u32(static_cast<std::uint32_t>(b.tables[BLACK].count), bytes + 4);
    write_bytes(out, bytes, BOOK_HEADER_BYTES);
    // Table 0 goes out first, so the White-first file layout depends on WHITE being 0.
    for (const PositionTable& t : b.tables)
        for (std::int64_t i = 0; i < t.count; ++i) {
            encode_entry(t.entries[i], bytes);
            write_bytes(out, bytes, BOOK_RECORD_BYTES);
        }
    // write_bytes only remembers a failure; it surfaces here.
    if (!commit_output(out)) {
        print_out("Error (cannot write book file): %s\n", book_name);
        return false;
    }
    print_out("Finished\n");
    return true;
}

bool allocate_tables(Build& b, std::int32_t size) {
    if (size < 0) {
        print_out("Error (book size must not be negative): %d\n", size);
        return false;
    }
    if (!allocate_table(b.tables[WHITE], size) || !allocate_table(b.tables[BLACK], size)) {
        // The || stops at the first failure, so White's table is the only one that can be held
        // here.
        release_table(b.tables[WHITE]);
        print_out("Error (out of memory): no room for %d book entries\n", size);
        return false;
    }
    return true;
}

}  // namespace

bool build_book(Searcher& s, const char* pgn_name, const char* book_name, std::int32_t size,
                std::int32_t half_plies, int colour) {
    std::FILE* pgn = open_regular_file(pgn_name);
    if (pgn == nullptr) return false;
    Build b{s, half_plies, colour, {}};
    if (!allocate_tables(b, size)) {
        std::fclose(pgn);
        return false;
    }
    set_start_position(s);
    const bool read = read_games(b, pgn);
    std::fclose(pgn);
    // A failed read short-circuits, so an existing book of that name stays as it was.
    const bool written = read && write_book(b, book_name);
    release_table(b.tables[WHITE]);
    release_table(b.tables[BLACK]);
    return written;
}
