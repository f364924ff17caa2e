#include "driver/input.h"

#include <cstdio>

#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/uci.h"

namespace {

// Lines read during a search, one at a time; the interpreter keeps pointers into it only
// while it runs the line.
char poll_line[LINE_SIZE];
char* poll_tokens[MAX_TOKENS];

}  // namespace

bool read_input_line(char* line, int size) {
    if (std::fgets(line, size, stdin) == nullptr) return false;
    // One call, so the time stamp and its line stay together; the line is data, not a format.
    print_log("<%012d>%s", now_ms() - driver_state.start_time, line);
    return true;
}

bool run_polled_line() {
    if (!read_input_line(poll_line)) return true;
    // A search started from the command line: its first line shows no UCI front end.
    release_output();
    tokenize(poll_line, poll_tokens);
    return execute_input(poll_tokens);
}
