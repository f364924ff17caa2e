// The UCI front end: when the first input line is "uci", the rest of the run speaks UCI. It
// drives the same game, settings, clock and search as the xboard commands, through the same
// interpreter where an xboard command does the work.
#pragma once

#include <atomic>

// Set for the rest of the run once the first input line was "uci", before any search; every
// thread's output reads it, so it is atomic (relaxed: it never changes back).
extern std::atomic<bool> uci_mode;
// "debug on": the engine's own remarks (start-up, table sizes, time lines, statistics) go to
// the front end as "info string" lines; otherwise only to the log. Written by the main thread,
// read by every thread that prints.
extern std::atomic<bool> uci_debug;

// True when a first input line of these words starts a UCI session.
[[nodiscard]] bool starts_uci(char** tokens);

// Answers "uci" and runs the session until "quit" or the end of input.
void run_uci_session();

// Runs one line of words in the protocol being spoken: the UCI commands, or the xboard
// interpreter. False when the running search (if any) is to stop.
[[nodiscard]] bool execute_input(char** tokens);

// One UCI line; false when the running search is to stop or the session is to end.
[[nodiscard]] bool execute_uci(char** tokens);

// Reads one whole line of the session and runs it; false when the session ends ("quit", or the
// end of input).
bool uci_read_and_run_line();
