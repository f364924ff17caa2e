/*
 * Carries out the settings commands: a handler takes its argument from the command context, checks
 * it and stores it in the settings object the engine reads. Some settings need more than storing:
 * table sizes and thread counts are applied at once, a bitbase setting may trigger another load,
 * and a changed line count or rule set goes through restart_analysis. The front-end helpers run
 * the same commands through run_command_with, so both routes share one set of checks.
 */
#include "driver/settings_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "book/book_probe.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/multi_pv.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "core/output.h"
#include "driver/analysis_exclusions.h"
#include "driver/commands.h"
#include "driver/driver_state.h"
#include "driver/eval_commands.h"
#include "parallel/processor.h"
#include "search/search_hooks.h"
#include "search/search_rules.h"
#include "search/transposition.h"

TableSizes table_sizes;

namespace {

constexpr std::int64_t MB = 1 << 20;
// "on" or "off"; any other word is refused and the switch stays as it was.
void take_switch(CommandContext& c, const char* name, bool& flag) {
    const char* w = c.take();
    if (std::strcmp(w, "on") == 0) {
        flag = true;
    } else if (std::strcmp(w, "off") == 0) {
        flag = false;
    } else {
        print_out("Error (not on or off): %s %s\n", name, w);
    }
}

}  // namespace

// Doubling stops at 2^31, the top bit: one more shift would give 0 and the loop would never end.
// Counts above 2^31 therefore return 2^31.
std::uint32_t round_up_pow2(std::uint32_t bytes) {
    std::uint32_t p = 1;
    while (p < bytes && p < 0x80000000u) p <<= 1;
    return p;
}

// Comparing with half the limit keeps the next doubling within it: for 1000, 256 is below 500 and
// becomes 512, where the loop stops. Zero and negative requests give 0.
std::int32_t hash_mb_within(std::int64_t megabytes) {
    const std::int64_t most = std::min<std::int64_t>(megabytes, MAX_TT_MB);
    std::int32_t allowed = most > 0 ? 1 : 0;
    while (allowed > 0 && allowed <= most / 2) allowed *= 2;
    return allowed;
}

void set_hash_limit(std::int64_t megabytes) {
    run_command_with("ht", std::to_string(hash_mb_within(megabytes)).c_str());
}

// The length is checked first because handle_egbb_path cuts a long path without a message. Before
// the start-up load has run, the path is only stored for it.
void change_bitbase_path(const char* path, const char* option) {
    if (std::strlen(path) >= EGBB_PATH_SIZE) {
        print_out("Error (path longer than %d characters): %s\n", EGBB_PATH_SIZE - 1, option);
        return;
    }
    run_command_with("egbb_path", path);
    if (egbb_loaded) {
        print_out("bitbases already loaded; the new path is used from the next start\n");
        return;
    }
    if (egbb_load_done) load_bitbases(current_bitbase_settings());
}

// The request covers two equal tables, so it is halved, rounded up and divided into 64-byte
// buckets: "ht 100" gives 50 MB, rounded to 64 MB, or 1048576 buckets per table and 128 MB in all.
// For 0 the rounding yields 1 byte, which divides to 0 buckets.
Flow handle_ht(CommandContext& c) {
    std::int32_t mb = 0;
    if (!c.take_number("ht", 0, MAX_TT_MB, mb)) return Flow::next;
    const std::int32_t bytes_per_table = static_cast<std::int32_t>(mb * MB / 2);
    const auto buckets =
        static_cast<std::int32_t>(round_up_pow2(static_cast<std::uint32_t>(bytes_per_table)) / 64);
    // On failure the sizes printed come from tt_mask, the table still in use, and table_sizes is
    // left alone.
    if (!tt_set_size(static_cast<std::uint32_t>(buckets))) {
        print_out("Error (out of memory): ht keeps %u X %d = %uMB\n", 2 * (tt_mask + 1), 64,
                  static_cast<unsigned>(2 * (static_cast<std::uint64_t>(tt_mask) + 1) * 64 / MB));
        return Flow::next;
    }
    // A size of 0 is not recorded, so table_sizes keeps the last nonzero count for a later
    // allocation.
    if (buckets != 0) table_sizes.tt_buckets = buckets;
    // The product needs 64 bits: "ht 2047" rounds up to two tables of 2^30 bytes, and their sum of
    // 2^31 does not fit a signed 32-bit integer.
    print_out("ht %d X %d = %dMB\n", 2 * buckets, 64,
              static_cast<int>(2 * static_cast<std::int64_t>(buckets) * 64 / MB));
    return Flow::next;
}

// The whole 32-bit range passes here; any tighter limit is up to command_eht.
Flow handle_eht(CommandContext& c) {
    std::int32_t mb = 0;
    if (c.take_number("eht", INT32_MIN, INT32_MAX, mb)) command_eht(mb);
    return Flow::next;
}

Flow handle_pht(CommandContext& c) {
    std::int32_t mb = 0;
    if (c.take_number("pht", INT32_MIN, INT32_MAX, mb)) command_pht(mb);
    return Flow::next;
}

Flow handle_resign(CommandContext& c) {
    (void)c.take_number("resign", 0, MAX_RESIGN, driver_state.resign_value);
    return Flow::next;
}

Flow handle_nodes(CommandContext& c) {
    std::int32_t n = 0;
    if (c.take_number("nodes", 0, INT32_MAX, n))
        chess_clock.node_limit = static_cast<std::uint64_t>(n);
    return Flow::next;
}

Flow handle_time_reserve(CommandContext& c) {
    (void)c.take_number("time_reserve", 0, INT32_MAX, chess_clock.time_reserve);
    return Flow::next;
}

Flow handle_mt(CommandContext& c) {
    // Any count is taken: below 1 gives one thread, above the slots all of them, and the
    // answer says how many run.
    std::int32_t n = 0;
    // The word before the argument is the command as typed, so an error line names the spelling
    // the user gave.
    if (!c.take_number(c.words[c.next - 1], INT32_MIN, INT32_MAX, n)) return Flow::next;
    set_thread_count(n);
    print_out("processors [%d]\n", n_processors);
    return Flow::next;
}

// Only stores the path; loading is left to change_bitbase_path or the start-up load. strncpy
// writes no terminator when the word fills its count, hence the explicit one.
Flow handle_egbb_path(CommandContext& c) {
    const char* w = c.take();
    std::strncpy(egbb_path, w, EGBB_PATH_SIZE - 1);
    egbb_path[EGBB_PATH_SIZE - 1] = '\0';
    return Flow::next;
}

namespace {

// A bitbase setting changed after start-up: the library loads its tables once, so a library
// that has loaded keeps them until the next start (said so); one that did not load is tried
// again with the new setting.
void apply_bitbase_setting(const char* what) {
    if (!egbb_load_done) return;
    if (egbb_loaded) {
        print_out("bitbases already loaded; the new %s is used from the next start\n", what);
        return;
    }
    load_bitbases(current_bitbase_settings());
}

}  // namespace

// The old value is saved because take_number writes straight into the setting; repeating the
// current size causes no message and no new load.
Flow handle_egbb_cache_size(CommandContext& c) {
    const std::int32_t before = egbb_cache_size;
    if (c.take_number("egbb_cache_size", 0, MAX_EGBB_CACHE_MB, egbb_cache_size) &&
        egbb_cache_size != before)
        apply_bitbase_setting("cache size");
    return Flow::next;
}

Flow handle_egbb_load_type(CommandContext& c) {
    const std::int32_t before = egbb_load_type;
    if (c.take_number("egbb_load_type", 0, MAX_EGBB_LOAD_TYPE, egbb_load_type) &&
        egbb_load_type != before)
        apply_bitbase_setting("load type");
    return Flow::next;
}

// With a word this is a switch; without one it calls book_moves for the current game position, or
// does nothing while the book is off.
Flow handle_book(CommandContext& c) {
    if (c.has_word()) {
        take_switch(c, "book", search_settings.book_enabled);
    } else if (search_settings.book_enabled) {
        book_moves(game_searcher);
    }
    return Flow::next;
}

// The switch works on a copy that starts from the current state, so a refused word writes the same
// state back.
Flow handle_log(CommandContext& c) {
    bool on = driver_state.log_enabled;
    take_switch(c, "log", on);
    driver_state.log_enabled = on;
    return Flow::next;
}

Flow handle_pvstyle(CommandContext& c) {
    (void)c.take_number("pvstyle", 0, 1, search_settings.pv_style);
    return Flow::next;
}

// Giving the current number again returns early, so a running analysis is not restarted for
// nothing.
Flow handle_multipv(CommandContext& c) {
    const std::int32_t before = search_settings.multi_pv;
    if (!c.take_number("multipv", 1, MAX_MULTI_PV, search_settings.multi_pv)) return Flow::next;
    if (search_settings.multi_pv == before) return Flow::next;
    // The search reads the number of lines once: an analysis starts again to show them.
    return restart_analysis(c);
}

Flow handle_rules(CommandContext& c) {
    const SearchRules before = rules_setting;
    const char* w = c.take();
    if (!parse_rules(w, rules_setting)) {
        print_out("Error (rules takes classic or modern): rules %s\n", w);
        return Flow::next;
    }
    if (rules_setting == before) return Flow::next;
    // The running search keeps its rules, and a game's next search has the new ones; an
    // analysis starts again with them.
    return restart_analysis(c);
}
