// Reading standard input one line (or 255-character piece) at a time.
#pragma once

// Reads into line[LINE_SIZE] and echoes it, time-stamped, into the log. False at end of input
// or on a read error.
[[nodiscard]] bool read_input_line(char* line);
