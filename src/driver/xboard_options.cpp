/*
 * Offers the engine's settings to an XBoard front end as "feature option" lines and carries out
 * its "option" and "memory" commands. The table OPTIONS ties each dialog entry to a function that
 * writes the value in force and one that applies a new value. handle_option splits the line at the
 * equals sign, finds the row, checks the value and applies it, mostly through the engine's command
 * for that setting. No setting is stored here, so the announcement shows what is in force when it
 * is made.
 */
#include "driver/xboard_options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "control/multi_pv.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "control/skill.h"
#include "core/output.h"
#include "core/whole_number.h"
#include "driver/commands.h"
#include "driver/driver_state.h"
#include "driver/settings_commands.h"
#include "driver/weights_commands.h"
#include "eval/eval_hash.h"
#include "eval/pawn_hash.h"
#include "search/search_rules.h"

namespace {

constexpr std::int64_t MB = 1 << 20;

// Gives the type word sent to the front end and the check made on a new value, so a kind added
// here needs a case in both kind_word and valid_value.
enum class Kind { check, spin, combo, path, file };

using ValueText = char[300];

// A combo's two choices, as the dialog shows them.
using ComboNames = const char* const[2];

// A row of OPTIONS. A check uses min and max as well, as 0 and 1, because its value is checked as
// a number. A combo must have choices set, since valid_value and report_bad_value dereference the
// pointer without a test.
struct XboardOption {
    const char* name;
    Kind kind;
    int min;  // spin limits: those of the command doing the work
    int max;
    void (*current)(ValueText& text);
    // Called with a value already checked against kind and limits.
    void (*apply)(const std::string& value);
    const ComboNames* choices = nullptr;  // a combo's
};

// The thinking styles of "pvstyle", by the names the dialog shows.
constexpr ComboNames STYLE_NAMES = {"thinking lines", "statistics only"};
// The order matters: rules_now uses the number of the rules setting as an index into these names.
constexpr ComboNames RULES_CHOICES = {RULES_NAMES[0], RULES_NAMES[1]};

// The combo's choices with the one in force marked.
void combo_now(ValueText& t, const ComboNames& names, int chosen) {
    // The star marks the choice in force and " /// " parts the choices, as the XBoard protocol
    // wants: with the first style chosen the text is "*thinking lines /// statistics only". Any
    // chosen other than 0 or 1 would mark neither.
    std::snprintf(t, sizeof t, "%s%s /// %s%s", chosen == 0 ? "*" : "", names[0],
                  chosen == 1 ? "*" : "", names[1]);
}

// Adding half a megabyte rounds to the nearest whole one: 65536 entries of 16 bytes give 1, 32768
// such entries (half a megabyte) also give 1, and 16384 give 0. entries is 64 bits wide, so the
// product is too.
int table_mb(std::int64_t entries, int entry_bytes) {
    return static_cast<int>((entries * entry_bytes + MB / 2) / MB);
}

void book_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", search_settings.book_enabled ? 1 : 0);
}
// Brings the value into the 0 to MAX_RESIGN range announced for this spin, so that the value shown
// never lies outside its own limits; a negative one shows as 0.
void resign_now(ValueText& t) {
    const std::int32_t v = driver_state.resign_value;
    std::snprintf(t, sizeof t, "%d", v < 0 ? 0 : v > MAX_RESIGN ? MAX_RESIGN : v);
}
void style_now(ValueText& t) {
    // Every pvstyle but 1 prints the thinking lines.
    combo_now(t, STYLE_NAMES, search_settings.pv_style == 1 ? 1 : 0);
}
void rules_now(ValueText& t) {
    combo_now(t, RULES_CHOICES, static_cast<int>(rules_setting));
}
void path_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%s", egbb_path);
}
void load_type_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", egbb_load_type);
}
void cache_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", egbb_cache_size);
}
// The number of entries is the mask plus one. The cast comes before the addition, so that a mask
// with all its bits set cannot wrap to 0 in its own type.
void pawn_hash_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d",
                  table_mb(static_cast<std::int64_t>(pawn_hash_mask) + 1, PAWN_HASH_ENTRY_BYTES));
}
void eval_hash_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d",
                  table_mb(static_cast<std::int64_t>(eval_hash_mask) + 1, EVAL_HASH_ENTRY_BYTES));
}

void weights_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%s", weights_setting());
}

void multi_pv_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", search_settings.multi_pv);
}

void skill_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", skill_settings.level);
}
void limit_strength_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", skill_settings.limit_strength ? 1 : 0);
}
void elo_now(ValueText& t) {
    std::snprintf(t, sizeof t, "%d", skill_settings.elo);
}

void set_book(const std::string& v) {
    run_command_with("book", v == "1" ? "on" : "off");
}
void set_resign(const std::string& v) {
    run_command_with("resign", v.c_str());
}
// Turns the dialog's name back into the command's number. "thinking lines" gives 0, also when
// another style that prints the lines was in force before.
void set_style(const std::string& v) {
    run_command_with("pvstyle", v == STYLE_NAMES[1] ? "1" : "0");
}
void set_rules(const std::string& v) {
    run_command_with("rules", v.c_str());
}
void set_path(const std::string& v) {
    change_bitbase_path(v.c_str(), "Bitbase path");
}
void set_load_type(const std::string& v) {
    run_command_with("egbb_load_type", v.c_str());
}
void set_cache(const std::string& v) {
    run_command_with("egbb_cache_size", v.c_str());
}
void set_pawn_hash(const std::string& v) {
    run_command_with("pht", v.c_str());
}
void set_eval_hash(const std::string& v) {
    run_command_with("eht", v.c_str());
}
// An emptied field means the default weights, those of the rules.
void set_weights(const std::string& v) {
    run_command_with("weights", v.empty() ? "default" : v.c_str());
}
void set_multi_pv(const std::string& v) {
    run_command_with("multipv", v.c_str());
}
void set_skill(const std::string& v) {
    run_command_with("skill", v.c_str());
}
void set_limit_strength(const std::string& v) {
    run_command_with("limit_strength", v == "1" ? "on" : "off");
}
void set_elo(const std::string& v) {
    run_command_with("elo", v.c_str());
}

// The rows are announced in this order, and the names are what the front end sends back, so they
// must not contain an equals sign: handle_option cuts the name at the first one.
constexpr XboardOption OPTIONS[] = {
    {"Book", Kind::check, 0, 1, book_now, set_book},
    {"Resign threshold", Kind::spin, 0, MAX_RESIGN, resign_now, set_resign},
    {"Thinking style", Kind::combo, 0, 0, style_now, set_style, &STYLE_NAMES},
    {"Bitbase path", Kind::path, 0, 0, path_now, set_path},
    {"Bitbase load type", Kind::spin, 0, MAX_EGBB_LOAD_TYPE, load_type_now, set_load_type},
    {"Bitbase cache (MB)", Kind::spin, 0, MAX_EGBB_CACHE_MB, cache_now, set_cache},
    {"Pawn hash (MB)", Kind::spin, 0, MAX_SLOT_TABLE_MB, pawn_hash_now, set_pawn_hash},
    {"Evaluation hash (MB)", Kind::spin, 0, MAX_SLOT_TABLE_MB, eval_hash_now, set_eval_hash},
    {"MultiPV", Kind::spin, 1, MAX_MULTI_PV, multi_pv_now, set_multi_pv},
    {"Skill level", Kind::spin, 0, MAX_SKILL_LEVEL, skill_now, set_skill},
    {"Limit strength", Kind::check, 0, 1, limit_strength_now, set_limit_strength},
    {"Elo", Kind::spin, MIN_SKILL_ELO, MAX_SKILL_ELO, elo_now, set_elo},
    {"Weights", Kind::file, 0, 0, weights_now, set_weights},
    {"Rules", Kind::combo, 0, 0, rules_now, set_rules, &RULES_CHOICES},
};

const char* kind_word(Kind k) {
    switch (k) {
        case Kind::check:
            return "check";
        case Kind::spin:
            return "spin";
        case Kind::combo:
            return "combo";
        case Kind::path:
            return "path";
        case Kind::file:
            return "file";
    }
    // Reached only for a value outside the enumeration; every kind listed returns above.
    return "string";
}

// Unlike UCI option names, these must match exactly, upper and lower case included. nullptr when
// no row has the name.
const XboardOption* find_option(const std::string& name) {
    for (const XboardOption& o : OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

// A check shares the number test of the spins, its limits 0 and 1 coming from the table. A combo
// value must equal one of the two names without the star that marks the current one. A path or
// file may be any text, even an empty one.
bool valid_value(const XboardOption& o, const std::string& v) {
    switch (o.kind) {
        case Kind::check:
        case Kind::spin:
            return is_whole_number_in(v.c_str(), o.min, o.max);
        case Kind::combo:
            return v == (*o.choices)[0] || v == (*o.choices)[1];
        case Kind::path:
        case Kind::file:
            return true;
    }
    return false;
}

// Needs a value that valid_value refused. Paths and files are never refused, so the second branch
// serves checks and spins only, and number_refusal is given the same limits that the check used.
void report_bad_value(const XboardOption& o, const std::string& v) {
    if (o.kind == Kind::combo)
        print_out("Error (%s takes \"%s\" or \"%s\"): %s\n", o.name, (*o.choices)[0],
                  (*o.choices)[1], v.c_str());
    else
        print_out("Error (%s): option %s=%s\n",
                  number_error_text(number_refusal(v.c_str(), o.min, o.max)), o.name, v.c_str());
}

// The rest of the line, its words joined by single spaces.
std::string rest_of_line(CommandContext& c) {
    // Names and paths may hold spaces, so one word is not enough: "Resign threshold=900" arrives
    // as two words and is put together again before it is split at the equals sign.
    std::string text;
    while (c.has_word()) {
        if (!text.empty()) text += ' ';
        text += c.take();
    }
    return text;
}

}  // namespace

void announce_xboard_features() {
    print_out("feature ping=1 memory=1 smp=1 exclude=1 analyze=1\n");
    ValueText value;
    for (const XboardOption& o : OPTIONS) {
        o.current(value);
        // Only a spin sends its limits. For a combo, value already holds both choices, written by
        // combo_now.
        if (o.kind == Kind::spin)
            print_out("feature option=\"%s -spin %s %d %d\"\n", o.name, value, o.min, o.max);
        else
            print_out("feature option=\"%s -%s %s\"\n", o.name, kind_word(o.kind), value);
    }
}

Flow handle_option(CommandContext& c) {
    const std::string text = rest_of_line(c);
    // The first equals sign ends the name, so a value such as a path may contain more of them.
    // Without one, find gives npos and substr takes the whole text as the name.
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const XboardOption* o = find_option(name);
    if (o == nullptr) {
        print_out("Error (unknown option): %s\n", name.c_str());
        return Flow::next;
    }
    // The test for npos is needed: npos + 1 wraps to 0, and substr would then return the name as
    // the value. A missing value counts as empty, which for "Weights" means the default weights.
    const std::string value = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (!valid_value(*o, value)) {
        report_bad_value(*o, value);
        return Flow::next;
    }
    o->apply(value);
    // A setting may restart an analysis, which "quit" can end.
    return search_requests.quit_requested ? Flow::stop : Flow::next;
}

// The limit is set only when take_number accepts the argument; otherwise the hash stays as it is.
// Either way the command loop goes on. The range here is open up to INT64_MAX, while the UCI
// "Hash" option ends at MAX_TT_MB.
Flow handle_memory(CommandContext& c) {
    std::int64_t megabytes = 0;
    if (c.take_number("memory", 0, INT64_MAX, megabytes)) set_hash_limit(megabytes);
    return Flow::next;
}
