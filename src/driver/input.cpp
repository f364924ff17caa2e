#include "driver/input.h"

#include <cstdio>

#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/tokenize.h"

bool read_input_line(char* line) {
    if (std::fgets(line, LINE_SIZE, stdin) == nullptr) return false;
    // One call, so the time stamp and its line stay together; the line is data, not a format.
    print_log("<%012d>%s", now_ms() - driver_state.start_time, line);
    return true;
}
