// The numbered log file that print_out and print_log copy to.
#pragma once

inline constexpr int LOG_FILE_COUNT = 1000;

// Picks the first free "./log/logNNN.txt" (deleting all of them when all 1000 exist) and opens
// it for writing; without a ./log directory the run has no log.
void open_log_file();
