// What every fuzz target shares: the engine set up once per process, a fresh game before each
// input, input lines made safe to run in-process, and outside bytes handed over as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Start-up as the program does it, minus the configuration file and the bitbase loader.
// Later calls do nothing.
void prepare_engine();

// Back to a new game with the defaults a front end meets after start-up, one thread, small
// tables and a shallow depth limit, so that any search an input starts stays short.
void reset_game();

// While one lives, any search still running once the input has had BUDGET_MS is stopped as a
// front end's "?" would stop it, and so is every search after it; with Overrun::quit the
// engine is also told to quit, as a front end that gave up would, since an analysis restarts
// after every stop until its input ends. Depth limits alone do not keep searches short: on
// some boards (many queens) two plies are already a long search.
class SearchBudget {
   public:
    static constexpr int BUDGET_MS = 250;
    enum class Overrun { stop_searches, quit };
    explicit SearchBudget(Overrun overrun);
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;
};

// Runs one list of words through the command interpreter (the words are copied).
bool run_words(const std::vector<std::string>& words);

// Splits text into lines the way a front end would send them: at newlines, each piece at most
// MAX_LINE characters (MAX_UCI_LINE in a UCI session), every command that would run long, touch
// files or allocate much rewritten to a harmless size (see limit_words).
// A line the engine refuses whole (longer than its limit, or with a control character) is
// kept as it is.
inline constexpr std::size_t MAX_LINE = 200;
inline constexpr std::size_t MAX_UCI_LINE = 4000;  // a UCI session reads whole lines
std::vector<std::string> safe_lines(const std::uint8_t* data, std::size_t size);

// Words as the engine's tokenizer splits them (at runs of blanks, tabs, CR and LF).
std::vector<std::string> split_words(const std::string& line);

// Rewrites the words in place: depths, sizes, thread counts and clocks are capped, and the
// commands that read or write named files are dropped with their arguments.
void limit_words(std::vector<std::string>& words);
// The same for the words of a UCI line ("go" limits, "setoption" values).
void limit_uci_words(std::vector<std::string>& words);

// The bytes as a readable file that lives in memory (no disk, no name clash between runs).
class MemoryFile {
   public:
    MemoryFile(const std::uint8_t* data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    [[nodiscard]] const char* path() const { return path_; }

   private:
    int fd_;
    char path_[40];
};

// A directory of this process's own for files the engine writes (books); removed at exit.
[[nodiscard]] const std::string& scratch_dir();

// A broken invariant: says what, then aborts so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
