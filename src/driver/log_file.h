// The numbered log file that print_out and print_log copy to.
#pragma once

inline constexpr int LOG_FILE_COUNT = 1000;

#include <cstdio>

// Makes f, of that name, the log file (none when f is null); a log that failed before may be
// written again.
void set_log_file(std::FILE* f, const char* name);

// Picks the first free "./log/logNNN.txt" (deleting all of them when all 1000 exist) and opens
// it for writing; without a ./log directory the run has no log. A log that cannot be created
// for another reason gets one line saying so.
void open_log_file();
