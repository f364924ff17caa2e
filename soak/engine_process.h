// A chess engine run as a child process and spoken to over pipes, one line at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>

struct EngineProcess {
    std::string label;    // "A" or "B", for reports
    std::string command;  // run by /bin/sh in dir
    std::string dir;
    pid_t pid = -1;
    int to_engine = -1;
    int from_engine = -1;
    std::string pending;             // bytes read past the last whole line
    std::deque<std::string> recent;  // the last lines, for a crash report
    bool usermove = false;           // the engine asked for "usermove" before moves
    bool alive = false;
};

enum class ReadResult { line, timeout, closed };

// Starts the engine (its own process group) with pipes on its standard input and output.
[[nodiscard]] bool start_engine(EngineProcess& e);
// False when the engine can no longer be written to.
bool send_line(EngineProcess& e, const std::string& line);
// Waits at most timeout_ms for one whole line (without its newline).
[[nodiscard]] ReadResult read_line(EngineProcess& e, std::string& line, std::int64_t timeout_ms);
// "quit", a short wait, then SIGKILL for the whole group; reaps the process.
void stop_engine(EngineProcess& e);
// How the process ended ("exit 0", "signal 11"), or "running".
[[nodiscard]] std::string exit_state(EngineProcess& e);
// Resident memory of the engine process in kB (0 when unknown).
[[nodiscard]] long resident_kb(const EngineProcess& e);
// Monotonic wall-clock milliseconds.
[[nodiscard]] std::int64_t clock_ms();
