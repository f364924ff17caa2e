// Analysis mode: untimed searches of the game position until input ends them.
#pragma once

#include "driver/command_context.h"

// Analyses the game position; a search stopped by a position change or "?" starts again on
// the game position as it then is. Returns done (the rest of the word list dropped) when a
// search ends by itself, next after "exit", stop after "quit".
[[nodiscard]] Flow run_analysis();
