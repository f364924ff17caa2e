/*
 * Carries out the evaluation's table-size and test commands. A size command goes through a range
 * check, the conversion of megabytes to entries, the resize and the report line; a refused size or
 * a failed resize prints an error and ends it there. Scoring takes the position as it stands. The
 * EPD run instead loads position after position into the shared game_searcher, compares each score
 * with that of the mirrored board, and puts the start position back at the end.
 */
#include "driver/eval_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bitbases/bitbase_loader.h"
#include "bitbases/bitbase_probe.h"
#include "board/fen.h"
#include "board/mirror.h"
#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"
#include "core/regular_file.h"
#include "driver/epd_file.h"
#include "driver/settings_commands.h"
#include "driver/tokenize.h"
#include "eval/eval_hash.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"

namespace {

// 64 bits wide, so that products with a megabyte count are not computed in int, where 2048 MB
// would already overflow.
constexpr std::int64_t MB = 1 << 20;

bool table_size_ok(const char* name, int megabytes) {
    if (megabytes >= 0 && megabytes <= MAX_SLOT_TABLE_MB) return true;
    print_out("Error (out of range): %s %d\n", name, megabytes);
    return false;
}

// The byte count is rounded up before the division, so a table can be larger than asked: 3 MB
// becomes 4194304 bytes, which at 16 bytes an entry is 262144 entries.
std::uint32_t table_entries(int megabytes, int entry_bytes) {
    return round_up_pow2(static_cast<std::uint32_t>(megabytes * MB)) / entry_bytes;
}

// Resizes, or says that the old tables stay when the memory is not there.
bool resize_or_report(const char* name, std::uint32_t entries, bool (*resize)(std::uint32_t),
                      std::uint32_t kept) {
    // With zero entries, as for a size of 0, resize is not called: the tables stay as they are and
    // the caller still prints its line.
    if (entries == 0 || resize(entries)) return true;
    print_out("Error (out of memory): %s keeps %u entries\n", name, kept);
    return false;
}

// Both scores are from the side to move's view, so a colour-flipped position must score the same.
// The game is left mirrored; the caller sets up a new position before using it again.
void compare_with_mirror(Searcher& game, int counter, const char* fen) {
    const int s1 = evaluate(game, EvalMode::full);
    mirror_board(game);
    const int s2 = evaluate(game, EvalMode::full);
    if (s1 == s2) {
        print_out("*%d* %d\n", counter, s1);
        return;
    }
    print_out("*****WRONG RESULT*****\n");
    print_out("[ %s ] \nsc = %6d sc1 = %6d\n", fen, s1, s2);
    print_out("**********************\n");
}

}  // namespace

void command_eht(int megabytes) {
    if (!table_size_ok("eht", megabytes)) return;
    const std::uint32_t entries = table_entries(megabytes, EVAL_HASH_ENTRY_BYTES);
    // The last argument is evaluated before the resize runs, so an error line gives the size of
    // the old table.
    if (!resize_or_report("eht", entries, resize_eval_tables, eval_hash_mask + 1)) return;
    print_out("eht %d X %d = %dMB\n", static_cast<int>(entries), EVAL_HASH_ENTRY_BYTES,
              static_cast<int>(entries * static_cast<std::int64_t>(EVAL_HASH_ENTRY_BYTES) / MB));
}

void command_pht(int megabytes) {
    if (!table_size_ok("pht", megabytes)) return;
    const std::uint32_t entries = table_entries(megabytes, PAWN_HASH_ENTRY_BYTES);
    if (!resize_or_report("pht", entries, resize_pawn_tables, pawn_hash_mask + 1)) return;
    print_out("pht %d X %d = %dMB\n", static_cast<int>(entries), PAWN_HASH_ENTRY_BYTES,
              static_cast<int>(entries * static_cast<std::int64_t>(PAWN_HASH_ENTRY_BYTES) / MB));
}

void command_score(Searcher& game) {
    // Five men or fewer with the bitbases loaded: the probe's value, 99999 (no answer) included.
    if (game.total_men <= 5 && egbb_loaded) {
        std::int32_t score = 0;
        (void)probe_bitbase(game, score);
        print_out("bitbase_score = %d\n", score);
        return;
    }
    print_out("score = %d\n", evaluate(game, EvalMode::full));
}

void command_runeval(const char* path) {
    std::FILE* f = open_regular_file(path);
    if (f == nullptr) {
        print_out("epd file not found!\n");
        return;
    }
    print_epd_header();
    Searcher& game = game_searcher;
    char line[LINE_SIZE];
    char fen[LINE_SIZE];
    int counter = 0;
    int line_number = 0;
    while (read_epd_line(f, line)) {
        ++line_number;
        if (!fen_of(line, fen)) {
            print_out("Error (fewer than four words, skipped): line %d\n", line_number);
            continue;
        }
        ++counter;
        SetupNotes notes;
        if (set_position(game, fen, notes) == SetupResult::illegal) {
            print_out("Error (illegal position, skipped): line %d: %s\n", line_number, fen);
            continue;
        }
        print_setup_notes(line_number, notes);
        compare_with_mirror(game, counter, fen);
    }
    // The loop leaves the last test position, usually mirrored, on the game's board.
    set_start_position(game);
    note_new_position(game.hply);
    std::fclose(f);
}
