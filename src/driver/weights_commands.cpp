#include "driver/weights_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/driver_state.h"
#include "eval/classic_weights.h"
#include "eval/modern_weights.h"
#include "eval/weights_file.h"
#include "search/search_rules.h"

namespace {

constexpr std::size_t NAME_SIZE = 512;
// The setting, and the name of the weights in force: "classic", "modern" or a file.
bool by_rules = true;
char in_force[NAME_SIZE] = "classic";

// The game's records keep the piece-square sums of every position played, which an undo
// brings back: the moves are taken back under the old weights (so that each record still
// matches the position it restores), the new weights set, the sums rebuilt and the moves
// played again.
void put_in_force(const EvalWeights& w, const char* name) {
    Searcher& s = game_searcher;
    static Move moves[MAX_HISTORY];
    int n = 0;
    while (s.hply > driver_state.history_start && n < MAX_HISTORY) {
        moves[n++] = s.hist[s.hply - 1].move;
        undo_game_move(s);
    }
    set_eval_weights(w);
    init_position(s);
    while (n > 0) do_game_move(s, moves[--n]);
    std::snprintf(in_force, sizeof in_force, "%s", name);
}

void print_in_force() {
    print_out("weights %s%s\n", in_force, by_rules ? " (default)" : "");
}

const char* rules_weights_name() {
    return rules_setting == SearchRules::modern ? "modern" : "classic";
}

// The built-in set of that name, or nullptr.
const EvalWeights* built_in(const char* name) {
    if (std::strcmp(name, "classic") == 0) return &CLASSIC_WEIGHTS;
    if (std::strcmp(name, "modern") == 0) return &modern_weights();
    return nullptr;
}

void read_file(const char* name) {
    if (std::strlen(name) >= NAME_SIZE) {
        print_out("Error (path longer than %zu characters): weights\n", NAME_SIZE - 1);
        return;
    }
    EvalWeights w = eval_weights;
    WeightsFileError err;
    if (!read_weights_file(name, w, err)) {
        if (err.line > 0)
            print_out("Error (weights file refused, weights %s kept): %s line %d: %s\n", in_force,
                      name, err.line, err.what.c_str());
        else
            print_out("Error (weights file refused, weights %s kept): %s: %s\n", in_force, name,
                      err.what.c_str());
        return;
    }
    by_rules = false;
    put_in_force(w, name);
    print_in_force();
}

void write_weights(const char* path) {
    if (!write_weights_file(path, eval_weights)) {
        print_out("Error (cannot write weights file: %s): %s\n",
                  errno == EINVAL ? "not a regular file" : std::strerror(errno), path);
        return;
    }
    print_out("weights written: %s\n", path);
}

}  // namespace

const char* weights_setting() {
    return by_rules ? "default" : in_force;
}

void keep_weights_with_rules() {
    if (!by_rules) return;
    const char* name = rules_weights_name();
    if (std::strcmp(in_force, name) != 0) put_in_force(*built_in(name), name);
}

void change_weights(const char* name) {
    if (std::strcmp(name, "default") == 0) {
        by_rules = true;
        keep_weights_with_rules();
        print_in_force();
        return;
    }
    const EvalWeights* w = built_in(name);
    if (w == nullptr) return read_file(name);
    by_rules = false;
    put_in_force(*w, name);
    print_in_force();
}

Flow handle_weights(CommandContext& c) {
    if (!c.has_word()) {
        print_in_force();
        return Flow::next;
    }
    const char* word = c.take();
    if (std::strcmp(word, "write") != 0) {
        change_weights(word);
        return Flow::next;
    }
    if (!c.has_word()) {
        print_out("Error (missing argument): weights write\n");
        return Flow::next;
    }
    write_weights(c.take());
    return Flow::next;
}
