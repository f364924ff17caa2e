// The options a UCI front end can set, each done by the xboard command with the same limits.
#pragma once

// Prints one "option name ..." line per option, with the current values as defaults.
void print_uci_options();

// "setoption name NAME [value VALUE]": words are the words after "setoption". A malformed
// line, an unknown name or a value out of range gets an "info string" error and changes nothing.
void set_uci_option(char** words);
