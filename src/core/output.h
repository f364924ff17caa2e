// The two output channels and the millisecond clock; the driver, which owns the log, writes them.
#pragma once

#include <cstdint>

// Standard output (flushed) plus a copy in the log while logging is on. Whole calls never
// interleave between threads.
void print_out(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Until the first input line shows which protocol the front end speaks, the start-up lines
// (sizes of the tables, threads, bitbases) are held back: a UCI front end must read them as
// "info string" lines, an xboard one as they are. hold_output starts that; release_output
// writes what was held in the protocol of the run (UCI once uci_mode is set) and ends it.
void hold_output();
void release_output();

// The log alone; does nothing while logging is off or no log file is open.
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wall-clock milliseconds cut to 32 bits: only differences of two values are meaningful.
[[nodiscard]] std::int32_t now_ms();
