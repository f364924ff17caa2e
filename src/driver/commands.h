// The single command interpreter: input lines, the configuration file, the command line and
// lines arriving during a search all pass through it.
#pragma once

// Runs a null-terminated word list as commands, each taking the words after it as arguments.
// Returns false when the caller should stop ("quit", or a search to be abandoned).
[[nodiscard]] bool execute_commands(char** tokens);

// Runs one command with one argument word through the interpreter, as if typed (the settings a
// front end changes through its own protocol are done by the commands that set them).
void run_command_with(const char* command, const char* argument);
