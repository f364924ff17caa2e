// xboard's "exclude MOVE|all" and "include MOVE|all": root moves taken out of (or put back
// into) the analysis of the game position; a running analysis starts again without them.
#pragma once

#include "driver/command_context.h"

Flow handle_exclude(CommandContext& c);
Flow handle_include(CommandContext& c);

// The game position has changed: no move is excluded any more.
void forget_exclusions();

// After a change of what the analysis is to show (its moves, its number of lines): a running
// analysis starts again, and one that has ended by itself is started anew.
Flow restart_analysis(CommandContext& c);
