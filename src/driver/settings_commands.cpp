/*
 * Carries out the settings commands: the handlers take their words from the command context and
 * store the values in globals shared with the search, clock and bitbase code, or act on them at
 * once. Every handler returns Flow::next, also after a refusal. set_hash_limit and
 * change_bitbase_path store nothing themselves but run the matching command, so both ways in share
 * one path.
 */
#include "driver/settings_commands.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "book/book_probe.h"
#include "control/chess_clock.h"
#include "control/multi_pv.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/commands.h"
#include "driver/driver_state.h"
#include "driver/eval_commands.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/search_hooks.h"
#include "search/transposition.h"

TableSizes table_sizes;

namespace {

constexpr std::int64_t MB = 1 << 20;
constexpr std::int32_t MAX_TT_MB = 2047;

// Sizes outside what the 32-bit size arithmetic holds are refused, and nothing changes.
bool size_in_range(const char* name, std::int32_t mb, std::int32_t max) {
    if (mb >= 0 && mb <= max) return true;
    print_out("Error (size must be 0 to %d MB): %s %d\n", max, name, mb);
    return false;
}

// The digits are checked here because strtoll would read "12x" as 12. One leading sign is allowed,
// but a sign alone or an empty word is refused.
bool is_whole_number(const char* w) {
    if (*w == '+' || *w == '-') ++w;
    if (*w == '\0') return false;
    for (; *w != '\0'; ++w)
        if (*w < '0' || *w > '9') return false;
    return true;
}

// A setting's value must be a whole number: "ht abc" is refused and changes nothing, where
// reading it as 0 would quietly resize or stop things.
bool take_number(CommandContext& c, const char* name, std::int32_t& out) {
    const char* w = c.take();
    if (!is_whole_number(w)) {
        print_out("Error (not a number): %s %s\n", name, w);
        return false;
    }
    // Written only on success: callers pass live settings such as resign_value, which must keep
    // their value after a refusal.
    out = clamp_to_int32(std::strtoll(w, nullptr, 10));
    return true;
}

// A word other than "on" or "off" leaves the flag as it was, without a message.
void take_switch(CommandContext& c, bool& flag) {
    const char* w = c.take();
    if (std::strcmp(w, "on") == 0) flag = true;
    if (std::strcmp(w, "off") == 0) flag = false;
}

}  // namespace

// Doubles p until it reaches the count: 1000 gives 1024. The bound at 2^31 matters for larger
// counts, where one more shift would make p 0 and the loop would never end.
std::uint32_t round_up_pow2(std::uint32_t bytes) {
    std::uint32_t p = 1;
    while (p < bytes && p < 0x80000000u) p <<= 1;
    return p;
}

// For 100 the result is 64: allowed doubles while it is at most 50, so 32 still becomes 64.
// Comparing with half the limit keeps the doubling from overflowing. Zero or less runs "ht 0".
void set_hash_limit(std::int32_t megabytes) {
    std::int32_t allowed = megabytes > 0 ? 1 : 0;
    while (allowed > 0 && allowed <= megabytes / 2) allowed *= 2;
    run_command_with("ht", std::to_string(allowed).c_str());
}

// Too long a path is refused here, since handle_egbb_path would cut it silently.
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

Flow handle_ht(CommandContext& c) {
    std::int32_t mb = 0;
    if (!take_number(c, "ht", mb)) return Flow::next;
    // The search threads read the tables; a resize waits until the search is over.
    if (search_control.search_nesting > 0) {
        print_out("Error (not while searching): ht %d\n", mb);
        return Flow::next;
    }
    if (!size_in_range("ht", mb, MAX_TT_MB)) return Flow::next;
    // Half the request goes to each of two tables. "ht 100" gives 50 MB each, rounded up to 64 MB,
    // which is 1048576 buckets of 64 bytes each and 128 MB in all. The product is 64-bit, and at
    // the 2047 MB limit its half still fits 32 bits.
    const std::int32_t bytes_per_table = static_cast<std::int32_t>(mb * MB / 2);
    // For 0 MB round_up_pow2 returns 1, and 1 / 64 leaves 0 buckets, a count that is not recorded
    // in table_sizes below.
    const auto buckets =
        static_cast<std::int32_t>(round_up_pow2(static_cast<std::uint32_t>(bytes_per_table)) / 64);
    if (!tt_set_size(static_cast<std::uint32_t>(buckets))) {
        print_out("Error (out of memory): ht keeps %u X %d = %uMB\n", 2 * (tt_mask + 1), 64,
                  static_cast<unsigned>(2 * (static_cast<std::uint64_t>(tt_mask) + 1) * 64 / MB));
        return Flow::next;
    }
    if (buckets != 0) table_sizes.tt_buckets = buckets;
    print_out("ht %d X %d = %dMB\n", 2 * buckets, 64,
              static_cast<int>(2 * static_cast<std::int64_t>(buckets) * 64 / MB));
    return Flow::next;
}

Flow handle_eht(CommandContext& c) {
    std::int32_t mb = 0;
    if (take_number(c, "eht", mb)) command_eht(mb);
    return Flow::next;
}

Flow handle_pht(CommandContext& c) {
    std::int32_t mb = 0;
    if (take_number(c, "pht", mb)) command_pht(mb);
    return Flow::next;
}

Flow handle_resign(CommandContext& c) {
    (void)take_number(c, "resign", driver_state.resign_value);
    return Flow::next;
}

Flow handle_time_reserve(CommandContext& c) {
    const std::int32_t ms = c.take_int();
    if (ms < 0) {
        print_out("Error (reserve must be 0 ms or more): time_reserve %d\n", ms);
        return Flow::next;
    }
    chess_clock.time_reserve = ms;
    return Flow::next;
}

Flow handle_mt(CommandContext& c) {
    std::int32_t n = 0;
    // words[next - 1] is the command word itself, read before the value is taken, so the error
    // names the command as it was typed.
    if (!take_number(c, c.words[c.next - 1], n)) return Flow::next;
    // Lines read while a search runs come here too; the threads are busy with it then.
    if (search_control.search_nesting > 0) {
        print_out("Error (not while searching): mt %d\n", n);
        return Flow::next;
    }
    set_thread_count(n);
    print_out("processors [%d]\n", n_processors);
    return Flow::next;
}

Flow handle_egbb_path(CommandContext& c) {
    const char* w = c.take();
    // strncpy writes no terminator when the word fills the space, so the last byte is set by hand.
    std::strncpy(egbb_path, w, EGBB_PATH_SIZE - 1);
    egbb_path[EGBB_PATH_SIZE - 1] = '\0';
    return Flow::next;
}

Flow handle_egbb_cache_size(CommandContext& c) {
    (void)take_number(c, "egbb_cache_size", egbb_cache_size);
    return Flow::next;
}

Flow handle_egbb_load_type(CommandContext& c) {
    (void)take_number(c, "egbb_load_type", egbb_load_type);
    return Flow::next;
}

Flow handle_book(CommandContext& c) {
    if (c.has_word()) {
        take_switch(c, search_control.book_enabled);
    } else if (search_control.book_enabled) {
        book_moves(game_searcher);
    }
    return Flow::next;
}

Flow handle_log(CommandContext& c) {
    bool on = driver_state.log_enabled;
    take_switch(c, on);
    driver_state.log_enabled = on;
    return Flow::next;
}

Flow handle_pvstyle(CommandContext& c) {
    (void)take_number(c, "pvstyle", search_control.pv_style);
    return Flow::next;
}

Flow handle_multipv(CommandContext& c) {
    const std::int32_t n = c.take_int();
    if (n < 1 || n > MAX_MULTI_PV) {
        print_out("Error (multipv takes 1 to %d): %d\n", MAX_MULTI_PV, n);
        return Flow::next;
    }
    // Stored before the abort below, so that the restarted analysis finds the new number. Timed
    // and pondering searches are not interrupted.
    search_control.multi_pv = n;
    // A running analysis starts again with the new number of lines (the search reads it once).
    if (search_control.search_nesting > 0 && chess_clock.infinite && !chess_clock.ponder_phase &&
        search_control.analysis_mode)
        search_signals.abort_search = true;
    return Flow::next;
}
