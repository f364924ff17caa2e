// The weights command: which evaluation weights are in force, from a file or built in.
#pragma once

#include "driver/command_context.h"

// "classic" or the file the weights in force were read from.
[[nodiscard]] const char* weights_in_force();

// Puts the weights named (a file or "classic") in force, as the command does; a front end's
// option comes here.
void change_weights(const char* name);

// weights: prints the weights in force. weights FILE, weights classic: changes them.
// weights write FILE: writes those in force to a file.
Flow handle_weights(CommandContext& c);
