// A conversation with the real binary line by line: the test sends a line when it decides and
// waits for the answers it expects, so that input can arrive while the engine searches.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/test_threads.h"

namespace engine_session {

using Clock = std::chrono::steady_clock;

class Session {
   public:
    explicit Session(const std::string& ini = "") {
        dir_.write("tavorin.ini", ini);
        const std::string threads = std::to_string(test_threads::forced());
        if (test_threads::forced() != 0)
            start(TAVORIN_BINARY, {"mt", threads}, dir_.path().string(), {});
        else
            start(TAVORIN_BINARY, {}, dir_.path().string(), {});
    }
    // Another program that speaks for the engine (the installed launcher), started in the
    // session's directory with these NAME=value settings added to the environment.
    Session(const std::string& program, const std::vector<std::string>& env) {
        start(program, {}, dir_.path().string(), env);
    }
    ~Session() {
        close_input();
        if (pid_ > 0 && !exited_within(20000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A file in the engine's working directory.
    void write(const std::string& name, const std::string& text) const { dir_.write(name, text); }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (in_ >= 0) (void)!::write(in_, text.data(), text.size());
    }
    void close_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // Waits for the first line from the current read position on that satisfies the test and
    // returns it; the read position moves past it. An empty text when none came in time.
    std::string wait_for(const std::function<bool(const std::string&)>& wanted,
                         int timeout_ms = 60000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            while (next_ < lines_.size()) {
                const std::string& line = lines_[next_++];
                if (wanted(line)) return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || !read_more(static_cast<int>(left))) return "";
        }
    }
    std::string wait_for_prefix(const std::string& prefix, int timeout_ms = 60000) {
        return wait_for([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout_ms);
    }

    // Every line read so far, and the index of the next one wait_for looks at.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] std::size_t position() const { return next_; }

    // Reads until the engine ends (or the time is up); true when it ended by itself.
    bool exited_within(int timeout_ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                while (read_more(0)) {
                }
                pid_ = -1;
                return true;
            }
            (void)read_more(50);
        }
        return false;
    }

   private:
    void start(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, const std::vector<std::string>& env) {
        ::signal(SIGPIPE, SIG_IGN);  // an engine that has ended must fail the test, not kill it
        std::vector<std::string> words = {"tavorin"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int to_engine[2], from_engine[2];
        if (::pipe(to_engine) != 0 || ::pipe(from_engine) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to_engine[0], 0);
            ::dup2(from_engine[1], 1);
            ::close(to_engine[1]);
            ::close(from_engine[0]);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(to_engine[0]);
        ::close(from_engine[1]);
        in_ = to_engine[1];
        out_ = from_engine[0];
    }

    // Reads what has arrived within timeout_ms into whole lines; false at the end of output.
    bool read_more(int timeout_ms) {
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines_.push_back(partial_);
                partial_.clear();
            } else {
                partial_ += buffer[i];
            }
        }
        return true;
    }

    engine_run::EngineDir dir_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

}  // namespace engine_session
