// The required configuration file "tavorin.ini", run as one command list at start-up.
#pragma once

enum class ConfigRun {
    ran,         // every command ran: the program goes on
    stopped,     // a command ("quit") asked to stop: the program ends, as asked
    unreadable,  // the file is missing or cannot be read: the program ends with a failure
};

// Reads the file whole (lines of any length, words without number) and runs its commands.
// Lines holding a control character are left out, with one error line for all of them.
[[nodiscard]] ConfigRun read_config_file();
