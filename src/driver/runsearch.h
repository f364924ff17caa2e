// "runsearch": the search under the current time control on every position of an EPD file.
#pragma once

#include "driver/command_context.h"

// Searches each position of the file with empty tables, then sets the start position. Stops
// when "quit" arrives during a search, or ends the file early for an "analyze" given meanwhile.
[[nodiscard]] Flow command_runsearch(CommandContext& c, const char* path);
