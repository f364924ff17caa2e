#include "driver/uci.h"

#include <cstdio>
#include <cstring>

#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/thinking_output.h"
#include "core/output.h"
#include "driver/commands.h"
#include "driver/input.h"
#include "driver/uci_go.h"
#include "driver/uci_options.h"
#include "driver/uci_output.h"
#include "driver/uci_position.h"

std::atomic<bool> uci_mode{false};
std::atomic<bool> uci_debug{false};

namespace {

constexpr const char* ENGINE_NAME = "Tavorin 2.5";
constexpr const char* ENGINE_AUTHOR = "the tavorin developers";

// The session's lines and words. A line read while a search runs (by the input poll, which
// has buffers of its own) never meets these; a line read while waiting for "stop" does, after
// the "go" line that started the search has been read to its end.
InputLine session_line;

struct UciCommand {
    const char* name;
    void (*run)(char** args);
    bool while_searching;  // allowed while a "go" search runs
};

void run_xboard(const char* command) {
    char word[32];
    std::snprintf(word, sizeof word, "%s", command);
    char* words[] = {word, nullptr};
    (void)execute_commands(words);
}

void cmd_uci(char**) {
    print_out("id name %s\n", ENGINE_NAME);
    print_out("id author %s\n", ENGINE_AUTHOR);
    print_uci_options();
    print_out("uciok\n");
}

void cmd_debug(char** args) {
    if (args[0] != nullptr && std::strcmp(args[0], "on") == 0)
        uci_debug.store(true, std::memory_order_relaxed);
    else if (args[0] != nullptr && std::strcmp(args[0], "off") == 0)
        uci_debug.store(false, std::memory_order_relaxed);
    else
        print_out("info string Error (debug takes on or off): %s\n",
                  args[0] != nullptr ? args[0] : "");
}

void cmd_isready(char**) {
    print_out("readyok\n");
}

void cmd_ignore(char**) {}

// A new game: the xboard "new" (tables cleared, start position), the engine moving only when
// asked by "go".
void cmd_ucinewgame(char**) {
    run_xboard("new");
    run_xboard("force");
    forget_uci_position();
}

void cmd_position(char** args) {
    set_uci_position(args);
}

void cmd_setoption(char** args) {
    set_uci_option(args);
}

void cmd_go(char** args) {
    uci_go(args);
}

void cmd_stop(char**) {
    uci_stop();
}

void cmd_ponderhit(char**) {
    if (!uci_ponderhit()) print_out("info string Error (no ponder search is running): ponderhit\n");
}

void cmd_quit(char**) {
    search_requests.quit_requested = true;
    uci_stop();
}

constexpr UciCommand COMMANDS[] = {
    {"uci", cmd_uci, true},
    {"debug", cmd_debug, true},
    {"isready", cmd_isready, true},
    {"setoption", cmd_setoption, false},
    {"register", cmd_ignore, false},
    {"ucinewgame", cmd_ucinewgame, false},
    {"position", cmd_position, false},
    {"go", cmd_go, false},
    {"stop", cmd_stop, true},
    {"ponderhit", cmd_ponderhit, true},
    {"quit", cmd_quit, true},
};

}  // namespace

bool starts_uci(char** tokens) {
    return tokens[0] != nullptr && std::strcmp(tokens[0], "uci") == 0;
}

bool uci_read_and_run_line() {
    const LineRead r = read_input_line(session_line);
    if (r == LineRead::end) {
        // The front end has gone: the session ends as after "quit".
        search_requests.quit_requested = true;
        return false;
    }
    if (r == LineRead::refused) return true;
    (void)execute_uci(session_line.words);
    return !search_requests.quit_requested;
}

void run_uci_session() {
    uci_mode.store(true, std::memory_order_relaxed);
    release_output();
    // A UCI front end reads the thinking line as "info ... pv ...", whatever the pvstyle.
    thinking_line_hook = print_uci_info;
    run_xboard("force");
    // Analysis front ends run their own books: the engine's is used only when asked for.
    search_settings.book_enabled = false;
    cmd_uci(nullptr);
    while (uci_read_and_run_line()) {
    }
}

bool execute_uci(char** tokens) {
    if (tokens[0] == nullptr) return true;
    for (const UciCommand& c : COMMANDS) {
        if (std::strcmp(c.name, tokens[0]) != 0) continue;
        if (uci_searching() && !c.while_searching) {
            print_out("info string Error (not while searching): %s\n", tokens[0]);
            return true;
        }
        c.run(tokens + 1);
        // A search in progress goes on unless stopped ("stop", "quit").
        return !search_requests.quit_requested && !uci_stop_requested();
    }
    print_out("info string Error (unknown command): %s\n", tokens[0]);
    return true;
}

bool execute_input(char** tokens) {
    return uci_mode.load(std::memory_order_relaxed) ? execute_uci(tokens)
                                                    : execute_commands(tokens);
}
