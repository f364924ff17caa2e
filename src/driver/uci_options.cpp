/*
 * Lists the engine's settings for a UCI front end and changes them on "setoption". Both directions
 * are driven by the table OPTIONS, whose rows hold a name, a kind of value, limits, a function
 * printing the value in force and one applying a new value. A request is split into name and
 * value, looked up, checked against its row and only then applied, mostly by running the engine's
 * own command for that setting. Apart from the ponder flag the settings live elsewhere, so the
 * printed values also follow changes made by other commands.
 */
#include "driver/uci_options.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "control/multi_pv.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "control/skill.h"
#include "core/output.h"
#include "core/whole_number.h"
#include "driver/commands.h"
#include "driver/settings_commands.h"
#include "driver/weights_commands.h"
#include "parallel/processor.h"
#include "search/search_rules.h"

namespace {

constexpr std::int64_t MB = 1 << 20;

// Whether the front end will send "go ponder"; the engine itself never ponders unasked in UCI.
bool uci_ponder = false;

// Decides which "type" is announced and how valid_value checks a new value; a kind added here
// needs a case in both switches and a fitting error text in set_uci_option.
enum class Kind { spin, check, string, combo };

// The printers take the array by reference, so sizeof gives them the full 300 bytes and snprintf
// cuts a longer text to 299 characters. apply runs only after valid_value has accepted the value,
// so it may rely on kind and limits.
struct UciOption {
    const char* name;
    Kind kind;
    int min;  // spin limits: those of the xboard command doing the work
    int max;
    void (*print_default)(char (&text)[300]);
    void (*apply)(const std::string& value);
};

void run_command(const char* command, const std::string& argument) {
    run_command_with(command, argument.c_str());
}

// 2LL makes the whole product 64 bits wide. With tt_buckets at 1048576 the text is 2 * 1048576 *
// 64 / 1048576 = 128.
void hash_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%lld", 2LL * table_sizes.tt_buckets * 64 / MB);
}
void threads_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%d", n_processors);
}
void ponder_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", uci_ponder ? "true" : "false");
}
void book_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", search_settings.book_enabled ? "true" : "false");
}
// UCI writes an empty string as "<empty>"; set_uci_option turns it back into an empty text, so a
// front end may return the default unchanged.
void path_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", egbb_path[0] != '\0' ? egbb_path : "<empty>");
}
void multi_pv_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%d", search_settings.multi_pv);
}
void skill_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%d", skill_settings.level);
}
void limit_strength_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", skill_settings.limit_strength ? "true" : "false");
}
void elo_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%d", skill_settings.elo);
}
void load_type_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%d", egbb_load_type);
}

void weights_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", weights_setting());
}
void rules_default(char (&t)[300]) {
    std::snprintf(t, sizeof t, "%s", rules_name(rules_setting));
}

// valid_value has already checked the same limits; the text is read again to get the number, which
// goes to set_hash_limit directly instead of through a command.
void set_hash(const std::string& v) {
    std::int64_t megabytes = 0;
    if (read_whole_number(v.c_str(), 0, MAX_TT_MB, megabytes) == NumberRead::ok)
        set_hash_limit(megabytes);
}
void set_threads(const std::string& v) {
    run_command("mt", v);
}
// Runs no command: the flag is only kept for ponder_default to show.
void set_ponder(const std::string& v) {
    uci_ponder = v == "true";
}
// The command is given "on" or "off" where UCI says "true" or "false". Only those two words pass
// valid_value, so whatever is not "true" here is "false".
void set_book(const std::string& v) {
    run_command("book", v == "true" ? "on" : "off");
}
void set_multi_pv(const std::string& v) {
    run_command("multipv", v);
}
void set_load_type(const std::string& v) {
    run_command("egbb_load_type", v);
}

void set_skill(const std::string& v) {
    run_command("skill", v);
}
void set_limit_strength(const std::string& v) {
    run_command("limit_strength", v == "true" ? "on" : "off");
}
void set_elo(const std::string& v) {
    run_command("elo", v);
}
void set_rules(const std::string& v) {
    run_command("rules", v);
}

// "<empty>" (an emptied field) means the default weights, those of the rules.
void set_weights(const std::string& v) {
    change_weights(v.empty() ? "default" : v.c_str());
}

void set_bitbase_path(const std::string& v) {
    change_bitbase_path(v.c_str(), "BitbasePath");
}

// Rows are announced in this order. min and max are read for spins only, so the other kinds carry
// 0, 0.
constexpr UciOption OPTIONS[] = {
    {"Hash", Kind::spin, 0, MAX_TT_MB, hash_default, set_hash},
    {"Threads", Kind::spin, 1, MAX_SLOTS, threads_default, set_threads},
    {"Ponder", Kind::check, 0, 0, ponder_default, set_ponder},
    {"OwnBook", Kind::check, 0, 0, book_default, set_book},
    {"BitbasePath", Kind::string, 0, 0, path_default, set_bitbase_path},
    {"BitbaseLoadType", Kind::spin, 0, MAX_EGBB_LOAD_TYPE, load_type_default, set_load_type},
    {"MultiPV", Kind::spin, 1, MAX_MULTI_PV, multi_pv_default, set_multi_pv},
    {"Skill Level", Kind::spin, 0, MAX_SKILL_LEVEL, skill_default, set_skill},
    {"UCI_LimitStrength", Kind::check, 0, 0, limit_strength_default, set_limit_strength},
    {"UCI_Elo", Kind::spin, MIN_SKILL_ELO, MAX_SKILL_ELO, elo_default, set_elo},
    {"Weights", Kind::string, 0, 0, weights_default, set_weights},
    // The only combo: its choices are the rules' names.
    {"Rules", Kind::combo, 0, 0, rules_default, set_rules},
};

// Compares whole names without regard to case, as UCI asks: "hash" finds "Hash", but "Skill" does
// not find "Skill Level". The result points into the static table and is never to be freed.
const UciOption* find_option(const std::string& name) {
    for (const UciOption& o : OPTIONS)
        if (strcasecmp(o.name, name.c_str()) == 0) return &o;
    return nullptr;
}

// Words from words[from] up to (not including) the word stop, joined by single spaces.
std::string join_words(char** words, int& i, const char* stop) {
    std::string text;
    // i is the caller's index and ends on the stop word or on the closing null entry. For "name
    // Skill Level value 5" it goes from 1 to 3, giving "Skill Level"; the caller steps over
    // "value" and the next call gives "5".
    for (; words[i] != nullptr && (stop == nullptr || std::strcmp(words[i], stop) != 0); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

bool valid_value(const UciOption& o, const std::string& v) {
    switch (o.kind) {
        case Kind::spin:
            return is_whole_number_in(v.c_str(), o.min, o.max);
        case Kind::check:
            return v == "true" || v == "false";
        case Kind::string:
            return true;
        case Kind::combo: {
            // Only the success of the parse counts; r is dropped, since set_rules hands on the
            // text itself.
            SearchRules r;
            return parse_rules(v.c_str(), r);
        }
    }
    return false;
}

}  // namespace

void print_uci_options() {
    char value[300];
    for (const UciOption& o : OPTIONS) {
        o.print_default(value);
        switch (o.kind) {
            case Kind::spin:
                print_out("option name %s type spin default %s min %d max %d\n", o.name, value,
                          o.min, o.max);
                break;
            case Kind::check:
                print_out("option name %s type check default %s\n", o.name, value);
                break;
            case Kind::string:
                print_out("option name %s type string default %s\n", o.name, value);
                break;
            case Kind::combo:
                // The choices come straight from RULES_NAMES, so a second combo would need choices
                // of its own in the table.
                print_out("option name %s type combo default %s var %s var %s\n", o.name, value,
                          RULES_NAMES[0], RULES_NAMES[1]);
                break;
        }
    }
}

void set_uci_option(char** words) {
    int i = 0;
    if (words[i] == nullptr || std::strcmp(words[i], "name") != 0) {
        print_out("info string Error (setoption needs: name NAME [value VALUE])\n");
        return;
    }
    ++i;
    const std::string name = join_words(words, i, "value");
    // join_words stopped either at "value" or at the end, so an entry that is not null must be
    // "value". Without one, i stays on the null entry and the second join gives an empty text.
    const bool has_value = words[i] != nullptr;
    if (has_value) ++i;
    std::string value = join_words(words, i, nullptr);
    const UciOption* o = find_option(name);
    if (o == nullptr) {
        print_out("info string Error (unknown option): %s\n", name.c_str());
        return;
    }
    if (o->kind == Kind::string && value == "<empty>") value.clear();
    // has_value is tested apart from the value because a string option accepts every text:
    // otherwise "setoption name Weights" alone would count as an emptied field and bring back the
    // default weights.
    if (!has_value || !valid_value(*o, value)) {
        if (o->kind == Kind::spin)
            print_out("info string Error (%s): setoption name %s%s%s\n",
                      number_error_text(number_refusal(value.c_str(), o->min, o->max)), o->name,
                      has_value ? " value " : "", value.c_str());
        else if (o->kind == Kind::combo)
            print_out("info string Error (%s takes %s or %s): %s\n", o->name, RULES_NAMES[0],
                      RULES_NAMES[1], value.c_str());
        else
            print_out("info string Error (%s takes %s): %s\n", o->name,
                      o->kind == Kind::check ? "true or false" : "a value", value.c_str());
        return;
    }
    o->apply(value);
}
