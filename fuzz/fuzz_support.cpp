#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include "board/fen.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/skill.h"
#include "control/thinking_output.h"
#include "driver/commands.h"
#include "driver/driver_state.h"
#include "driver/engine.h"
#include "driver/input.h"
#include "driver/tokenize.h"
#include "driver/uci.h"
#include "eval/eval_tables.h"
#include "parallel/pool.h"
#include "search/search_hooks.h"

namespace fuzz {

namespace {

constexpr int FUZZ_DEPTH = 2;  // plies: a search any input starts is over in milliseconds

constexpr long ANY = 0x7fffffff;
constexpr long DROP = -1;  // reads or writes files named by the input: fuzzed by its own target

struct Limit {
    const char* command;
    int args;      // words after the command that the caps look at
    long caps[3];  // highest value let through per argument, or DROP for the whole command
};

// Depths, sizes and clocks are capped, not removed, so their argument handling is still
// fuzzed. A capped clock (a second on the engine's clock, no base time or increment) keeps
// any search well under a second.
constexpr Limit LIMITS[] = {
    {"perft", 1, {2}},
    {"sd", 1, {4}},
    {"st", 1, {0}},
    {"time", 1, {100}},
    {"level", 3, {ANY, 0, 0}},
    {"ht", 1, {2}},
    {"pht", 1, {2}},
    {"eht", 1, {2}},
    {"mt", 1, {2}},
    {"cores", 1, {2}},
    {"build", 5, {DROP}},
    {"merge", 5, {DROP}},
    {"runeval", 1, {DROP}},
    {"runsearch", 1, {DROP}},
};

// The same for a UCI session: the numbers after these words of "go", and any "setoption"
// value (table size, threads, load type).
struct UciLimit {
    const char* word;
    long cap;
};
constexpr UciLimit UCI_LIMITS[] = {{"depth", 4},    {"movetime", 100}, {"wtime", 1000},
                                   {"btime", 1000}, {"winc", 0},       {"binc", 0},
                                   {"value", 2}};

const Limit* limit_of(const std::string& word) {
    for (const Limit& l : LIMITS)
        if (word == l.command) return &l;
    return nullptr;
}

// Numbers above the cap become the cap; words that read as no number or a small one stay,
// and so does a "m:ss" base time with no more than a minute.
void cap_word(std::string& word, long cap) {
    const long v = std::strtol(word.c_str(), nullptr, 10);
    if (v > cap || word.find(':') != std::string::npos) word = std::to_string(v > cap ? cap : v);
}

// The budget's watchdog: one thread for the process, looking every few milliseconds. The
// mutex keeps it from stopping a search after the input that set the deadline is over.
using WatchClock = std::chrono::steady_clock;
constexpr auto WATCH_STEP = std::chrono::milliseconds(5);
std::mutex watch_mutex;
WatchClock::time_point watch_deadline;
bool watch_armed = false;
bool watch_quits = false;

void watch_budgets() {
    for (;;) {
        std::this_thread::sleep_for(WATCH_STEP);
        const std::lock_guard<std::mutex> lock(watch_mutex);
        if (!watch_armed || WatchClock::now() < watch_deadline) continue;
        // The flag is a plain one, read by the input thread after each search; it is only
        // ever set here, as "quit" sets it, and the thread sees it at its next check.
        if (watch_quits) search_requests.quit_requested = true;
        search_signals.abort_search.raise();
    }
}

}  // namespace

SearchBudget::SearchBudget(Overrun overrun) {
    static const bool watching = [] {
        std::thread(watch_budgets).detach();
        return true;
    }();
    (void)watching;
    const std::lock_guard<std::mutex> lock(watch_mutex);
    watch_deadline = WatchClock::now() + std::chrono::milliseconds(BUDGET_MS);
    watch_quits = overrun == Overrun::quit;
    watch_armed = true;
}

SearchBudget::~SearchBudget() {
    const std::lock_guard<std::mutex> lock(watch_mutex);
    watch_armed = false;
}

// Words as the engine's tokenizer splits them.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while ((i = line.find_first_not_of(" \n\r\t", i)) != std::string::npos) {
        const std::size_t end = line.find_first_of(" \n\r\t", i);
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

void prepare_engine() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    initialize_engine();
}

bool run_words(const std::vector<std::string>& words) {
    std::vector<std::string> copy = words;
    std::vector<char*> tokens;
    for (std::string& w : copy) tokens.push_back(w.data());
    tokens.push_back(nullptr);
    return execute_commands(tokens.data());
}

void reset_game() {
    search_requests.analysis_mode = false;
    driver_state.ponder_enabled = false;
    search_requests.quit_requested = false;
    search_control.ponder_move = NO_MOVE;
    search_settings.pv_style = 0;
    driver_state.resign_value = 600;
    search_settings.book_enabled = false;
    driver_state.log_enabled = false;
    uci_mode = false;
    thinking_line_hook = nullptr;
    search_signals.abort_search.clear();
    chess_clock = ChessClock{};
    skill_settings = SkillSettings{};
    (void)run_words({"mt", "1", "new"});
    chess_clock.max_depth = FUZZ_DEPTH;
}

void limit_uci_words(std::vector<std::string>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        for (const UciLimit& l : UCI_LIMITS)
            if (words[i] == l.word) cap_word(words[i + 1], l.cap);
}

void limit_words(std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Limit* l = limit_of(words[i]);
        if (l == nullptr) {
            out.push_back(words[i]);
            continue;
        }
        if (l->caps[0] == DROP) {
            i += l->args;
            continue;
        }
        out.push_back(words[i]);
        // Capped in place: a capped word that is itself a command name stays what it was.
        for (int k = 1; k <= l->args && i + k < words.size(); ++k)
            if (limit_of(words[i + k]) == nullptr) cap_word(words[i + k], l->caps[k - 1]);
    }
    words = out;
}

namespace {

// A line the engine's reader refuses whole (longer than its limit, or holding a control
// character): it runs nothing, so it is fed as it is, and the refusal itself is fuzzed.
bool refused_whole(std::string_view line) {
    std::size_t length = line.size();
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length > static_cast<std::size_t>(MAX_LINE_LENGTH)) return true;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> safe_lines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A first line "uci" makes the run a UCI session, whose lines are read whole.
    bool uci = false, first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (refused_whole(text.substr(start, end - start))) {
            lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
            continue;
        }
        const std::size_t most = uci ? MAX_UCI_LINE : MAX_LINE;
        const std::size_t piece = end - start < most ? end - start : most;
        std::string line(text.substr(start, piece));
        std::vector<std::string> words = split_words(line);
        if (first && !words.empty()) {
            first = false;
            uci = words[0] == "uci";
        }
        limit_words(words);
        if (uci) limit_uci_words(words);
        std::string joined;
        for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
        lines.push_back(joined);
        start += piece;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

MemoryFile::MemoryFile(const std::uint8_t* data, std::size_t size) {
    fd_ = memfd_create("tavorin-fuzz", 0);
    if (fd_ < 0) fail("memfd_create");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd_, data + done, size - done);
        if (n <= 0) fail("writing the memory file");
        done += static_cast<std::size_t>(n);
    }
    std::snprintf(path_, sizeof path_, "/proc/self/fd/%d", fd_);
}

MemoryFile::~MemoryFile() {
    close(fd_);
}

const std::string& scratch_dir() {
    static std::string dir;
    if (dir.empty()) {
        char name[] = "/tmp/tavorin-fuzz-XXXXXX";
        if (mkdtemp(name) == nullptr) fail("mkdtemp");
        dir = name;
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
