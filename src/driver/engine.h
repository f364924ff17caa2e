// The program's skeleton: start-up in its fixed order, the command line and the input loop.
#pragma once

#include <cstddef>

// Everything up to the configuration file: streams, signals, log, tables, slot 0, start position.
void initialize_engine();

// Joins argv[1..] into text[COMMAND_LINE_SIZE], each argument after one space. Arguments that no
// longer fit are dropped whole, with an error line naming them; returns the number dropped.
int join_arguments(int argc, char** argv, char* text);

// Reads, logs and runs input lines until end of input or a command asks to stop.
void run_input_loop();

// The whole run; the exit status is 1 when tavorin.ini is missing or cannot be read, else 0.
int run_engine(int argc, char** argv);
