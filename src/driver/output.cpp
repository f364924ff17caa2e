#include "core/output.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "driver/driver_state.h"
#include "driver/log_file.h"
#include "driver/uci.h"
#include "driver/uci_output.h"

DriverState driver_state;

namespace {

std::mutex print_lock;

char log_path[32] = "";  // the log's name, for the line that says it failed
// Set (under print_lock) by the first write to the log that fails: that write is reported
// once and the log stays off for the rest of the run. Read unlocked by print_log's test.
std::atomic<bool> log_failed{false};

bool logging() {
    return driver_state.log_enabled && driver_state.log_file != nullptr &&
           !log_failed.load(std::memory_order_relaxed);
}

void log_name(char (&name)[32], int n) {
    std::snprintf(name, sizeof name, "./log/log%03d.txt", n);
}

int first_free_log() {
    char name[32];
    for (int n = 0; n < LOG_FILE_COUNT; n++) {
        log_name(name, n);
        // Looked at, not opened: opening a FIFO of that name would wait for a writer.
        struct stat st {};
        if (::lstat(name, &st) != 0) return n;
    }
    return LOG_FILE_COUNT;
}

}  // namespace

namespace {

// The start-up lines held back until the protocol is known; under print_lock.
bool holding = false;
std::string held;

// While UCI is spoken, every line of the engine's that is not a UCI message is a remark: it
// goes to the log, and to the front end as an "info string" line only with "debug on" or when
// it is meant for the user. Under print_lock.
bool uci_line_start = true;
bool uci_line_shown = true;

void write_uci(const char* text, bool to_log = true);

// Standard output alone, in the protocol of the run; under print_lock.
void write_out_only(const char* text) {
    if (holding) {
        held += text;
    } else if (uci_mode.load(std::memory_order_relaxed)) {
        write_uci(text, false);
    } else {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

// Flushes the log; under print_lock. A full disk or a file that cannot take writes is said
// once, on standard output, and ends logging.
void flush_log() {
    if (std::fflush(driver_state.log_file) == 0 && std::ferror(driver_state.log_file) == 0) return;
    const int error = errno;
    log_failed.store(true, std::memory_order_relaxed);
    char text[160];
    std::snprintf(text, sizeof text, "Error (%s cannot be written: %s): logging stops\n", log_path,
                  std::strerror(error));
    write_out_only(text);
}

void write_both(const char* text, std::size_t n, bool to_log) {
    std::fwrite(text, 1, n, stdout);
    if (to_log && logging()) std::fwrite(text, 1, n, driver_state.log_file);
}

void write_log_only(const char* text, std::size_t n, bool to_log) {
    if (to_log && logging()) std::fwrite(text, 1, n, driver_state.log_file);
}

// to_log false: the text is in the log already (start-up lines held back from the front end).
void write_uci(const char* text, bool to_log) {
    static constexpr char PREFIX[] = "info string ";
    while (*text != '\0') {
        if (uci_line_start) {
            const bool remark = !is_uci_message(text);
            uci_line_shown =
                !remark || uci_debug.load(std::memory_order_relaxed) || is_user_message(text);
            if (remark) {
                if (uci_line_shown)
                    write_both(PREFIX, sizeof PREFIX - 1, to_log);
                else
                    write_log_only(PREFIX, sizeof PREFIX - 1, to_log);
            }
        }
        const char* end = std::strchr(text, '\n');
        const std::size_t n = end != nullptr ? end - text + 1 : std::strlen(text);
        if (uci_line_shown)
            write_both(text, n, to_log);
        else
            write_log_only(text, n, to_log);
        uci_line_start = end != nullptr;
        text += n;
    }
    std::fflush(stdout);
    if (to_log && logging()) flush_log();
}

}  // namespace

void hold_output() {
    std::lock_guard<std::mutex> guard(print_lock);
    holding = true;
}

void release_output() {
    std::lock_guard<std::mutex> guard(print_lock);
    if (!holding) return;
    holding = false;
    // The log has had these lines as they came.
    if (uci_mode.load(std::memory_order_relaxed)) {
        uci_line_start = true;
        write_uci(held.c_str(), false);
    } else {
        write_both(held.data(), held.size(), false);
        std::fflush(stdout);
    }
    held.clear();
}

void print_out(const char* format, ...) {
    std::lock_guard<std::mutex> guard(print_lock);
    va_list args;
    va_start(args, format);
    if (holding) {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (n > 0) {
            const std::size_t at = held.size();
            held.resize(at + static_cast<std::size_t>(n) + 1);
            std::vsnprintf(held.data() + at, static_cast<std::size_t>(n) + 1, format, args);
            held.resize(at + static_cast<std::size_t>(n));
            if (logging()) {
                std::fwrite(held.data() + at, 1, static_cast<std::size_t>(n),
                            driver_state.log_file);
                flush_log();
            }
        }
        va_end(args);
        return;
    }
    if (uci_mode.load(std::memory_order_relaxed)) {
        // Longer texts than this are the debug listings, which go out as they are.
        char text[4096];
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(text, sizeof text, format, copy);
        va_end(copy);
        if (n >= 0 && n < static_cast<int>(sizeof text)) {
            write_uci(text);
            va_end(args);
            return;
        }
    }
    if (logging()) {
        va_list copy;
        va_copy(copy, args);
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
        std::vfprintf(driver_state.log_file, format, copy);
        flush_log();
        va_end(copy);
    } else {
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
    }
    va_end(args);
}

void print_log(const char* format, ...) {
    if (!logging()) return;
    std::lock_guard<std::mutex> guard(print_lock);
    va_list args;
    va_start(args, format);
    std::vfprintf(driver_state.log_file, format, args);
    flush_log();
    va_end(args);
}

std::int32_t now_ms() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    const auto ms = static_cast<std::uint64_t>(tv.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(tv.tv_usec / 1000);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void set_log_file(std::FILE* f, const char* name) {
    std::lock_guard<std::mutex> guard(print_lock);
    driver_state.log_file = f;
    std::snprintf(log_path, sizeof log_path, "%s", name);
    log_failed.store(false, std::memory_order_relaxed);
}

void open_log_file() {
    int n = first_free_log();
    if (n == LOG_FILE_COUNT) {
        char name[32];
        for (int i = 0; i < LOG_FILE_COUNT; i++) {
            log_name(name, i);
            std::remove(name);
        }
        n = first_free_log();
    }
    // A name is taken only by creating its file ("x"): engines started at once in one
    // directory (a front end playing tavorin against itself through the launcher) would
    // otherwise both find the same name free and write into one file.
    char name[32];
    std::FILE* f = nullptr;
    for (n = n < LOG_FILE_COUNT ? n : 0; n < LOG_FILE_COUNT; n++) {
        log_name(name, n);
        f = std::fopen(name, "wx");
        if (f != nullptr || errno != EEXIST) break;
    }
    const int error = errno;
    set_log_file(f, name);
    if (f != nullptr) return;
    driver_state.log_enabled = false;
    // Without a ./log directory the run has no log by choice; anything else is a fault.
    if (error != ENOENT)
        print_out("Error (%s cannot be created: %s): running without a log\n", name,
                  std::strerror(error));
}
