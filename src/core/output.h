// The two output channels and the millisecond clock; the driver, which owns the log, writes them.
#pragma once

#include <cstdint>

// Standard output (flushed) plus a copy in the log while logging is on. Whole calls never
// interleave between threads.
void print_out(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log alone; does nothing while logging is off or no log file is open.
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wall-clock milliseconds cut to 32 bits: only differences of two values are meaningful.
[[nodiscard]] std::int32_t now_ms();
