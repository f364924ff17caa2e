// Reading standard input one line (or piece of a line) at a time.
#pragma once

#include "driver/tokenize.h"

// Reads into line[size] (at most size - 1 characters, up to and with the newline) and echoes
// it, time-stamped, into the log. False at end of input or on a read error.
[[nodiscard]] bool read_input_line(char* line, int size = LINE_SIZE);

// The line runner of the input poll: reads one line, splits it and runs it in the protocol
// being spoken (UCI or xboard); false when it asks the running search to stop.
bool run_polled_line();
