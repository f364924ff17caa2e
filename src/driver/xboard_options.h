// The settings an xboard front end changes from its Engine Settings dialog: announced as
// "feature option=..." after "protover", set by "option NAME=VALUE", each done by the settings
// command that the configuration file would use.
#pragma once

#include "driver/command_context.h"

// "feature ping=1 memory=1 smp=1 exclude=1" and one "feature option=" line per setting, with the
// values in force as defaults.
void announce_xboard_features();

// "option NAME=VALUE" (the rest of the line: names and values may hold spaces).
Flow handle_option(CommandContext& c);

// "memory N": the transposition table takes at most N MB.
Flow handle_memory(CommandContext& c);
