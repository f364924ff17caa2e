// Handlers of the test and debug commands.
#pragma once

#include "driver/command_context.h"

Flow command_help(CommandContext& c);
Flow command_d(CommandContext& c);
Flow command_mirror(CommandContext& c);
Flow command_history(CommandContext& c);
Flow command_moves(CommandContext& c);
Flow command_build(CommandContext& c);
Flow command_merge(CommandContext& c);
Flow command_perft(CommandContext& c);
Flow command_score(CommandContext& c);
Flow command_runeval(CommandContext& c);
Flow command_runsearch(CommandContext& c);
