// xboard's "exclude MOVE|all" and "include MOVE|all": root moves taken out of (or put back
// into) the analysis of the game position; a running analysis starts again without them.
#pragma once

#include "driver/command_context.h"

Flow handle_exclude(CommandContext& c);
Flow handle_include(CommandContext& c);

// The game position has changed: no move is excluded any more.
void forget_exclusions();
