// Handlers of the xboard protocol commands: features, clocks, game state and moves.
#pragma once

#include "driver/command_context.h"

Flow handle_protover(CommandContext& c);
Flow handle_ignore(CommandContext& c);
Flow handle_skip_word(CommandContext& c);
Flow handle_move_now(CommandContext& c);
Flow handle_status(CommandContext& c);
Flow handle_name(CommandContext& c);
Flow handle_st(CommandContext& c);
Flow handle_sd(CommandContext& c);
Flow handle_level(CommandContext& c);
Flow handle_time(CommandContext& c);
Flow handle_otim(CommandContext& c);
Flow handle_ponder(CommandContext& c);
Flow handle_hard(CommandContext& c);
Flow handle_easy(CommandContext& c);
Flow handle_force(CommandContext& c);
Flow handle_exit(CommandContext& c);
Flow handle_result(CommandContext& c);
Flow handle_quit(CommandContext& c);
Flow handle_new(CommandContext& c);
Flow handle_setboard(CommandContext& c);
Flow handle_undo(CommandContext& c);
Flow handle_remove(CommandContext& c);
Flow handle_white(CommandContext& c);
Flow handle_black(CommandContext& c);
Flow handle_go(CommandContext& c);
Flow handle_analyze(CommandContext& c);

// While analysing, a changed game position restarts the analysis.
Flow analysis_rule(CommandContext& c);
// A word that names no command: a coordinate move, or an error line.
Flow handle_move_word(CommandContext& c, const char* word);
