// Handlers of the settings commands: table sizes, threads, bitbases, book, log, switches.
#pragma once

#include <cstdint>

#include "driver/command_context.h"

// The limits of the settings, shared by the commands and the front ends' settings dialogs.
inline constexpr std::int32_t MAX_TT_MB = 2047;          // "ht": both tables together
inline constexpr std::int32_t MAX_SLOT_TABLE_MB = 2048;  // "pht", "eht": 2^31 bytes still fit
inline constexpr std::int32_t MAX_RESIGN = 30000;        // beyond every score: never resigns
inline constexpr std::int32_t MAX_EGBB_CACHE_MB = 2047;
inline constexpr std::int32_t MAX_EGBB_LOAD_TYPE = 3;

// Sizes the tables take when they are (re)allocated; the commands set them.
struct TableSizes {
    std::int32_t tt_buckets = 256;  // per side to move
};

extern TableSizes table_sizes;

// Smallest power of two not below the byte count (1 for 0 and 1).
[[nodiscard]] std::uint32_t round_up_pow2(std::uint32_t bytes);

// A front end's hash size is the most the engine may take, while "ht" rounds up to a power of
// two (up to twice the request): the largest power of two within both the request and the
// table's own limit (1024 MB within MAX_TT_MB), 0 for 0.
[[nodiscard]] std::int32_t hash_mb_within(std::int64_t megabytes);
// Runs "ht" with that size; any request from 0 up is taken.
void set_hash_limit(std::int64_t megabytes);

// A bitbase directory given while the engine runs (option is the front end's name for it, for
// the messages). The library is loaded once per run: when the start-up load found none, the new
// path is tried at once; a library already loaded stays.
void change_bitbase_path(const char* path, const char* option);

Flow handle_ht(CommandContext& c);
Flow handle_pht(CommandContext& c);
Flow handle_eht(CommandContext& c);
Flow handle_resign(CommandContext& c);
// Every search stops after this many nodes (0: no limit), besides its clock: games at a fixed
// node count per move.
Flow handle_nodes(CommandContext& c);
// The milliseconds of the clock the time allocation leaves alone.
Flow handle_time_reserve(CommandContext& c);
Flow handle_mt(CommandContext& c);
Flow handle_egbb_path(CommandContext& c);
Flow handle_egbb_cache_size(CommandContext& c);
Flow handle_egbb_load_type(CommandContext& c);
Flow handle_book(CommandContext& c);
Flow handle_log(CommandContext& c);
Flow handle_pvstyle(CommandContext& c);
Flow handle_multipv(CommandContext& c);
// "rules classic|modern": the selectivity rules from the next search on.
Flow handle_rules(CommandContext& c);
