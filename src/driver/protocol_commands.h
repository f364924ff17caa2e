// Handlers of the xboard protocol commands: features, clocks, game state and moves.
#pragma once

#include "driver/command_context.h"

Flow command_protover(CommandContext& c);
Flow command_ignore(CommandContext& c);
Flow command_skip_word(CommandContext& c);
Flow command_move_now(CommandContext& c);
Flow command_status(CommandContext& c);
Flow command_name(CommandContext& c);
Flow command_st(CommandContext& c);
Flow command_sd(CommandContext& c);
Flow command_level(CommandContext& c);
Flow command_time(CommandContext& c);
Flow command_otim(CommandContext& c);
Flow command_hard(CommandContext& c);
Flow command_easy(CommandContext& c);
Flow command_force(CommandContext& c);
Flow command_exit(CommandContext& c);
Flow command_result(CommandContext& c);
Flow command_quit(CommandContext& c);
Flow command_new(CommandContext& c);
Flow command_setboard(CommandContext& c);
Flow command_undo(CommandContext& c);
Flow command_remove(CommandContext& c);
Flow command_go(CommandContext& c);
Flow command_analyze(CommandContext& c);

// While analysing, a changed game position restarts the analysis.
Flow analysis_rule(CommandContext& c);
// A word that names no command: a coordinate move, or an error line.
Flow handle_move_word(CommandContext& c, const char* word);
