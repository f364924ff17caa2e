// The weights command: which evaluation weights are in force, from a file or built in. By
// default they follow the rules: the classic weights under the classic rules, the fitted ones
// (modern_weights.h) under the modern rules.
#pragma once

#include "driver/command_context.h"

// The setting as a front end shows it: "default", "classic", "modern" or the file named.
[[nodiscard]] const char* weights_setting();

// Puts the weights named ("default", "classic", "modern" or a file) in force, as the command
// does; a front end's option comes here.
void change_weights(const char* name);

// With the default setting, puts the weights of the rules setting in force when others are;
// silent. Called outside any search: after each command, and before each search of the game.
void keep_weights_with_rules();

// weights: prints the weights in force. weights FILE|classic|modern|default: changes them.
// weights write FILE: writes those in force to a file.
Flow handle_weights(CommandContext& c);
