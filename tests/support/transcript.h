// A conversation with the real binary: what the front end would read back, without the
// start-up lines and without the search's own chatter (thinking, time and statistics lines),
// which depends on the search and not on the protocol.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/test_threads.h"

namespace transcript {

using Lines = std::vector<std::string>;

// A thinking line starts with the depth and the score: "7 -35 120 45678 e2-e4 ...".
inline bool is_thinking_line(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i >= line.size() || line[i] != ' ') return false;
    ++i;
    if (i < line.size() && line[i] == '-') ++i;
    return i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
}

inline bool is_search_chatter(const std::string& line) {
    return is_thinking_line(line) || line.rfind("[", 0) == 0 || line.rfind("nodes = ", 0) == 0 ||
           line.rfind("lazy_eval = ", 0) == 0 || line == "no moves";
}

inline bool is_startup_line(const std::string& line) {
    return line == "feature done=0" || line == "EgbbProbe not Loaded!" ||
           line == "loading_time = 0s";
}

inline Lines protocol_lines(const std::string& out) {
    Lines kept;
    for (const std::string& line : engine_run::lines_of(out))
        if (!is_startup_line(line) && !is_search_chatter(line) &&
            !test_threads::is_forced_thread_line(line))
            kept.push_back(line);
    return kept;
}

// The depth limit keeps any search short; the tests are about the protocol.
inline constexpr const char* QUICK_INI = "sd 2\n";

inline Lines talk(const std::string& input, const std::string& ini = QUICK_INI) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", ini);
    return protocol_lines(dir.run(input).out);
}

// Expected lines may end in '*': then only the text before it must match.
inline bool line_matches(const std::string& expected, const std::string& actual) {
    if (!expected.empty() && expected.back() == '*')
        return actual.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
    return expected == actual;
}

inline ::testing::AssertionResult conversation_is(const Lines& expected, const Lines& actual) {
    bool same = expected.size() == actual.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i)
        same = line_matches(expected[i], actual[i]);
    if (same) return ::testing::AssertionSuccess();
    std::string text = "expected:\n";
    for (const auto& l : expected) text += "  |" + l + "\n";
    text += "actual:\n";
    for (const auto& l : actual) text += "  |" + l + "\n";
    return ::testing::AssertionFailure() << text;
}

}  // namespace transcript
