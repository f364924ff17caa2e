#include "driver/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/analysis_exclusions.h"
#include "driver/command_context.h"
#include "driver/debug_commands.h"
#include "driver/ping.h"
#include "driver/protocol_commands.h"
#include "driver/settings_commands.h"
#include "driver/skill_commands.h"
#include "driver/weights_commands.h"
#include "driver/xboard_options.h"

namespace {

// Whether a command may run from a line read while a search runs. Those refused change what
// the search threads read (table sizes, threads, weights) or search or replay positions of
// their own on the Searchers the search holds.
enum class InSearch : bool { runs, refused };

struct CommandRow {
    const char* name;
    int args;  // words that must follow; a handler may take more when they are there
    CommandHandler handler;
    InSearch in_search = InSearch::runs;
};

// Tested in this order; the first equal name wins.
constexpr CommandRow command_table[] = {
    {"protover", 1, handle_protover},
    {"xboard", 0, handle_ignore},
    {"computer", 0, handle_ignore},
    {"post", 0, handle_ignore},
    {"nopost", 0, handle_ignore},
    {"random", 0, handle_ignore},
    {"?", 0, handle_move_now},
    {".", 0, handle_status},
    {"accepted", 1, handle_skip_word},
    {"rejected", 1, handle_skip_word},
    {"name", 1, handle_name},
    {"ping", 1, handle_ping},
    {"option", 1, handle_option},
    {"memory", 1, handle_memory},
    {"exclude", 1, handle_exclude},
    {"include", 1, handle_include},
    {"st", 1, handle_st},
    {"sd", 1, handle_sd},
    {"level", 3, handle_level},
    {"time", 1, handle_time},
    {"otim", 1, handle_otim},
    {"ponder", 1, handle_ponder},
    {"hard", 0, handle_hard},
    {"easy", 0, handle_easy},
    {"force", 0, handle_force},
    {"exit", 0, handle_exit},
    {"result", 1, handle_result},
    {"quit", 0, handle_quit},
    {"new", 0, handle_new},
    {"setboard", 4, handle_setboard},
    {"undo", 0, handle_undo},
    {"remove", 0, handle_remove},
    {"white", 0, handle_white},
    {"black", 0, handle_black},
    {"go", 0, handle_go},
    {"analyze", 0, handle_analyze},
    {"ht", 1, handle_ht, InSearch::refused},
    {"pht", 1, handle_pht, InSearch::refused},
    {"eht", 1, handle_eht, InSearch::refused},
    {"resign", 1, handle_resign},
    {"nodes", 1, handle_nodes},
    {"time_reserve", 1, handle_time_reserve},
    {"mt", 1, handle_mt, InSearch::refused},
    {"cores", 1, handle_mt, InSearch::refused},
    {"egbb_path", 1, handle_egbb_path},
    {"egbb_cache_size", 1, handle_egbb_cache_size},
    {"egbb_load_type", 1, handle_egbb_load_type},
    {"book", 0, handle_book},
    {"build", 5, handle_build, InSearch::refused},
    {"merge", 5, handle_merge},
    {"log", 1, handle_log},
    {"help", 0, handle_help},
    {"d", 0, handle_d},
    {"mirror", 0, handle_mirror},
    {"history", 0, handle_history},
    {"moves", 0, handle_moves},
    {"pvstyle", 1, handle_pvstyle},
    {"multipv", 1, handle_multipv},
    {"skill", 1, handle_skill},
    {"skill_seed", 1, handle_skill_seed},
    {"limit_strength", 1, handle_limit_strength},
    {"elo", 1, handle_elo},
    {"rules", 1, handle_rules},
    {"perft", 1, handle_perft},
    {"score", 0, handle_score},
    {"runeval", 1, handle_runeval},
    {"runsearch", 1, handle_runsearch, InSearch::refused},
    {"weights", 0, handle_weights, InSearch::refused},
};

// A null result is not an error yet: the caller then tries the word as a move.
const CommandRow* find_command(const char* word) {
    for (const CommandRow& row : command_table)
        if (std::strcmp(row.name, word) == 0) return &row;
    return nullptr;
}

// Looks at the words in order and stops at the first null, so it never reads past the end of the
// list.
bool has_words(const CommandContext& c, int n) {
    for (int i = 0; i < n; ++i)
        if (c.words[c.next + i] == nullptr) return false;
    return true;
}

// A command refused while a search runs takes the rest of its line with it (lines read during
// a search come one at a time), and the answer names it with the words it was given.
Flow refuse_while_searching(CommandContext& c, const CommandRow& row) {
    std::string text = row.name;
    while (c.has_word()) {
        text += ' ';
        text += c.take();
    }
    print_out("Error (not while searching): %s\n", text.c_str());
    return Flow::next;
}

Flow run_command(CommandContext& c, const CommandRow& row) {
    // The list ended where an argument was expected: nothing is changed.
    if (!has_words(c, row.args)) {
        print_out("Error (missing argument): %s\n", row.name);
        while (c.has_word()) c.take();
        return Flow::next;
    }
    const bool refused = row.in_search == InSearch::refused && search_control.search_nesting > 0;
    const Flow f = refused ? refuse_while_searching(c, row) : row.handler(c);
    // The default weights follow the rules, which a command may have changed (or a search that
    // it ran, from its input).
    if (search_control.search_nesting == 0) keep_weights_with_rules();
    if (f != Flow::next) return f;
    return analysis_rule(c);
}

}  // namespace

std::int32_t clamp_to_int32(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

void print_number_error(NumberRead r, const char* name, const char* word) {
    print_out("Error (%s): %s %s\n", number_error_text(r), name, word);
}

// The interpreter takes writable words, hence the local copies, which last only until this call
// returns. Longer texts are cut, the argument after 511 characters. The interpreter's result is
// dropped, so a request to stop does not reach the caller.
void run_command_with(const char* command, const char* argument) {
    char name[32];
    std::snprintf(name, sizeof name, "%s", command);
    char arg[512];  // a path of a setting, whose own limit is shorter
    std::snprintf(arg, sizeof arg, "%s", argument);
    char* words[] = {name, arg, nullptr};
    (void)execute_commands(words);
}

bool execute_commands(char** tokens) {
    // This key stays fixed for the whole call, whereas the one read in the loop is renewed for
    // each word.
    CommandContext c{tokens, 0, game_searcher.hash_key};
    while (c.has_word()) {
        const char* word = c.take();
        const CommandRow* row = find_command(word);
        // Must be read before the handler runs. The comparison after it comes ahead of both
        // returns, so exclusions are also dropped when the word that changed the position ends the
        // list.
        const std::uint64_t key = game_searcher.hash_key;
        const Flow f = row != nullptr ? run_command(c, *row) : handle_move_word(c, word);
        // Moves left out of an analysis belong to the position they were given for.
        if (game_searcher.hash_key != key) forget_exclusions();
        // Words still unread are left alone, yet the caller is told to carry on.
        if (f == Flow::done) return true;
        if (f == Flow::stop) return false;
    }
    return true;
}
