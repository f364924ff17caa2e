// Runs the real tavorin binary in a scratch working directory, feeding standard input from a
// string and collecting standard output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_threads.h"

namespace engine_run {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string quoted(const std::string& word) {
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Replaces every "<" + 12 digits + ">" time stamp with "<T>", so logs compare as plain text.
inline std::string mask_time_stamps(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); i++) {
        bool stamp = text[i] == '<' && i + 13 < text.size() && text[i + 13] == '>';
        for (std::size_t k = 1; stamp && k <= 12; k++) {
            stamp = text[i + k] >= '0' && text[i + k] <= '9';
        }
        if (stamp) {
            out += "<T>";
            i += 13;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The lines of text that start with prefix: the "go" lines of a UCI input, each answered by one
// bestmove, or the answers expected of a conversation.
inline int lines_starting(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines_of(text)) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

struct Result {
    std::string out;
    std::string err;
    int status = -1;
    [[nodiscard]] std::vector<std::string> lines() const { return lines_of(out); }
};

// A fresh directory with tavorin.ini (empty unless written) and ./log; removed afterwards.
class EngineDir {
   public:
    EngineDir() {
        char name[] = "/tmp/tavorin_test_XXXXXX";
        dir_ = ::mkdtemp(name);
        std::filesystem::create_directory(dir_ / "log");
        write_file(dir_ / "tavorin.ini", "");
    }
    ~EngineDir() { std::filesystem::remove_all(dir_); }
    EngineDir(const EngineDir&) = delete;
    EngineDir& operator=(const EngineDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return dir_; }
    void write(const std::string& name, const std::string& text) const {
        write_file(dir_ / name, text);
    }
    [[nodiscard]] std::string read(const std::string& name) const { return read_file(dir_ / name); }

    // Runs the engine with the given standard input and arguments; a run is cut off after 60 s
    // so that a hang fails the test instead of blocking the suite.
    [[nodiscard]] Result run(const std::string& input,
                             const std::vector<std::string>& args = {}) const {
        return run_command(engine_command(args) + " < .stdin > .stdout 2> .stderr", input);
    }

    // The same, but standard input stays open after the input until the output holds count
    // lines that match the extended regular expression until (or the 60 s are up): the end of
    // input ends a search as "quit" would, so a search that must reach its own limit is given
    // the time.
    [[nodiscard]] Result run_until(const std::string& input, const std::string& until,
                                   int count = 1, const std::vector<std::string>& args = {}) const {
        const std::string wait = "i=0; while [ $i -lt 3000 ]; do n=$(grep -cE " + quoted(until) +
                                 " .stdout 2>/dev/null); [ \"${n:-0}\" -ge " +
                                 std::to_string(count) +
                                 " ] && break; sleep 0.02; i=$((i+1)); done";
        return run_command("rm -f .stdout; { cat .stdin; " + wait + "; } | " +
                               engine_command(args) + " > .stdout 2> .stderr",
                           input);
    }

    // A UCI input whose every "go" must be answered: the input stays open until it is.
    [[nodiscard]] Result run_uci_searches(const std::string& input) const {
        const int searches = lines_starting(input, "go");
        return searches > 0 ? run_until(input, "^bestmove", searches) : run(input);
    }

   private:
    [[nodiscard]] std::string engine_command(const std::vector<std::string>& args) const {
        std::string command = "timeout 60 " + quoted(TAVORIN_BINARY);
        if (test_threads::forced() != 0) command += " mt " + std::to_string(test_threads::forced());
        for (const std::string& a : args) command += " " + quoted(a);
        return command;
    }

    [[nodiscard]] Result run_command(const std::string& engine, const std::string& input) const {
        write_file(dir_ / ".stdin", input);
        const std::string command = "cd " + quoted(dir_.string()) + " && " + engine;
        Result r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read(".stdout");
        r.err = read(".stderr");
        return r;
    }

    std::filesystem::path dir_;
};

}  // namespace engine_run
