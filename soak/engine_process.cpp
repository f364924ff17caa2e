/*
 * Runs an engine under a shell in its own process group and exchanges text lines with it over two
 * pipes. Bytes read gather in pending until a newline completes a line, and lines of both
 * directions go into recent. End of input or a read error clears alive, while pid stays set until
 * the process is reaped, so the two can differ for a while. start_engine must come first, as it
 * fills in the pipes and pid the rest rely on.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

constexpr std::size_t RECENT_LINES = 40;

void remember(EngineProcess& e, const std::string& line) {
    e.recent.push_back(line);
    if (e.recent.size() > RECENT_LINES) e.recent.pop_front();
}

bool take_line(EngineProcess& e, std::string& line) {
    const std::size_t nl = e.pending.find('\n');
    if (nl == std::string::npos) return false;
    line = e.pending.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    e.pending.erase(0, nl + 1);
    remember(e, "< " + line);
    return true;
}

}  // namespace

std::int64_t clock_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 12 s and 345678901 ns give 12345.
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool start_engine(EngineProcess& e) {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The group takes the child's pid as its number, which lets stop_engine signal it as -pid.
        setpgid(0, 0);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(e.dir.c_str()) != 0) _exit(126);
        // With exec the shell is replaced by the command, so pid, exit status and memory figures
        // are the engine's own.
        const std::string exec_line = "exec " + e.command;
        execl("/bin/sh", "sh", "-c", exec_line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // While this process held the write end, reading would not report end of file after the engine
    // exits.
    close(out[1]);
    e.pid = pid;
    e.to_engine = in[1];
    e.from_engine = out[0];
    e.pending.clear();
    e.recent.clear();
    e.usermove = false;
    e.alive = true;
    return true;
}

bool send_line(EngineProcess& e, const std::string& line) {
    if (!e.alive) return false;
    remember(e, "> " + line);
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, hence the loop. A closed pipe shows up as an
        // error here only if SIGPIPE is ignored, as the referee arranges.
        const ssize_t n = write(e.to_engine, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

ReadResult read_line(EngineProcess& e, std::string& line, std::int64_t timeout_ms) {
    const std::int64_t deadline = clock_ms() + timeout_ms;
    for (;;) {
        // Buffered lines come first, even with no time left or the engine gone.
        if (take_line(e, line)) return ReadResult::line;
        if (!e.alive) return ReadResult::closed;
        const std::int64_t left = deadline - clock_ms();
        if (left <= 0) return ReadResult::timeout;
        pollfd p{e.from_engine, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return ReadResult::timeout;
        char buffer[4096];
        const ssize_t n = read(e.from_engine, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            e.alive = false;
            continue;  // whole lines already read still count
        }
        e.pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string exit_state(EngineProcess& e) {
    if (e.pid <= 0) return "not started";
    int status = 0;
    const pid_t r = waitpid(e.pid, &status, WNOHANG);
    if (r == 0) return "running";
    if (r < 0) return "gone";
    // The status can be collected only once; later calls answer "not started".
    e.pid = -1;
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

void stop_engine(EngineProcess& e) {
    if (e.pid > 0) {
        (void)send_line(e, "quit");
        const std::int64_t deadline = clock_ms() + 2000;
        while (exit_state(e) == "running" && clock_ms() < deadline) usleep(10000);
        // Still positive only if the wait above did not reap the process.
        if (e.pid > 0) {
            kill(-e.pid, SIGKILL);
            int status = 0;
            waitpid(e.pid, &status, 0);
            e.pid = -1;
        }
    }
    if (e.to_engine >= 0) close(e.to_engine);
    if (e.from_engine >= 0) close(e.from_engine);
    e.to_engine = e.from_engine = -1;
    e.alive = false;
}

long resident_kb(const EngineProcess& e) {
    if (e.pid <= 0) return 0;
    std::ifstream status("/proc/" + std::to_string(e.pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}
