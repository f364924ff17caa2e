// The two output channels, the log file and the millisecond clock.
#pragma once

#include <cstdint>

// Standard output (flushed) plus a copy in the log while logging is on. Whole calls never
// interleave between threads.
void print_out(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log alone; does nothing while logging is off or no log file is open.
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wall-clock milliseconds cut to 32 bits: only differences of two values are meaningful.
[[nodiscard]] std::int32_t now_ms();

inline constexpr int LOG_FILE_COUNT = 1000;

// Picks the first free "./log/logNNN.txt" (deleting all of them when all 1000 exist) and opens
// it for writing; without a ./log directory the run has no log.
void open_log_file();
