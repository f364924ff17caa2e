// Loading the endgame bitbase library at start-up, in a thread of its own.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

inline constexpr int EGBB_PATH_SIZE = 256;
inline constexpr int EGBB_LIBRARY_PATH_SIZE = 264;
inline constexpr const char* EGBB_LIBRARY_NAME = sizeof(void*) == 8 ? "endtbl64.so" : "endtbl.so";

// Settings, written by the configuration commands before the loader starts.
extern char egbb_path[EGBB_PATH_SIZE];  // directory of the library and its files
extern std::int32_t egbb_cache_size;    // megabytes
extern std::int32_t egbb_load_type;     // 0 none, 1 all 3/4 men, 2 selective 5 men, 3 all 5 men

// Entry points of the library, both plain C with 32-bit integers.
using EgbbLoadFn = int (*)(const char* path, std::int32_t cache_bytes, std::int32_t load_type);
using EgbbProbeFn = int (*)(std::int32_t player, std::int32_t white_king, std::int32_t black_king,
                            std::int32_t piece1, std::int32_t square1, std::int32_t piece2,
                            std::int32_t square2, std::int32_t piece3, std::int32_t square3);

extern std::atomic<bool> egbb_loaded;     // library loaded and usable
extern std::atomic<bool> egbb_load_done;  // the loader has finished, successfully or not
// Set once the loader has been asked to run; before that there is nothing to wait for (the
// configuration file runs first).
extern std::atomic<bool> egbb_loader_started;
extern EgbbLoadFn egbb_load_entry;
extern EgbbProbeFn egbb_probe_entry;

// The library path for a bitbase directory: a separator is added unless the directory is empty
// or already ends in one (a backslash when the directory uses backslashes). False when the
// result does not fit in out[EGBB_LIBRARY_PATH_SIZE].
[[nodiscard]] bool egbb_library_path(const char* directory, char* out);

// Opens the library, resolves both entry points and calls the load entry point. A library that
// also offers "egbb_report_table_problems" is first given a function that prints one line for
// each table file it leaves out as unusable.
[[nodiscard]] bool open_bitbase_library(const char* directory, std::int32_t cache_bytes,
                                        std::int32_t load_type);

struct BitbaseSettings {
    char path[EGBB_PATH_SIZE];
    std::int32_t cache_mb;
    std::int32_t load_type;
};

// The settings as they stand now; the loader works on such a copy, so later commands cannot
// change what it reads.
[[nodiscard]] BitbaseSettings current_bitbase_settings();

// The loader's body: loads, prints the loading time, then sets egbb_loaded and the done flag.
void load_bitbases(const BitbaseSettings& settings);

// Starts the loading thread on the current settings. When no thread can be started the engine
// goes on without bitbases: an error line, and the done flag is set at once.
using ThreadCreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
bool start_bitbase_loader(ThreadCreateFn create = pthread_create);

// Polls the done flag every 100 ms.
void wait_for_bitbase_loader();
