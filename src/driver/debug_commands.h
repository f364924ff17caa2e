// Handlers of the test and debug commands.
#pragma once

#include "driver/command_context.h"

// Every handler has the same shape: it works on the interpreter's CommandContext and returns a
// Flow that tells the interpreter how to proceed after the command.
Flow handle_help(CommandContext& c);
Flow handle_d(CommandContext& c);
Flow handle_mirror(CommandContext& c);
Flow handle_history(CommandContext& c);
Flow handle_moves(CommandContext& c);
Flow handle_build(CommandContext& c);
Flow handle_merge(CommandContext& c);
Flow handle_perft(CommandContext& c);
Flow handle_score(CommandContext& c);
Flow handle_runeval(CommandContext& c);
Flow handle_runsearch(CommandContext& c);
