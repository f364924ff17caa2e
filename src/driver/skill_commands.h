// The commands that set the playing strength: "skill", "skill_seed", "limit_strength", "elo".
#pragma once

#include "driver/command_context.h"

Flow handle_skill(CommandContext& c);
Flow handle_skill_seed(CommandContext& c);
Flow handle_limit_strength(CommandContext& c);
Flow handle_elo(CommandContext& c);
