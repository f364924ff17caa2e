#include "driver/uci_output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "control/multi_pv.h"
#include "control/search_control.h"
#include "core/output.h"

namespace {

// Scores beyond this are mates: a side mated at ply p scores 40 * p - 19960.
constexpr std::int32_t MATE_BOUND = 17200;
constexpr std::int32_t MATE_SCORE = 19960;
constexpr std::int32_t MATE_STEP = 40;

// The trailing spaces make the whole word match, so a line starting with "information" does not
// count as "info ".
constexpr const char* UCI_WORDS[] = {"id ",       "option ", "uciok",           "readyok",
                                     "bestmove ", "info ",   "copyprotection ", "registration "};

constexpr const char* USER_MESSAGES[] = {"Error", "telluser", "tellusererror",
                                         "bitbases already loaded"};

bool starts_with_any(const char* text, const char* const* words, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (std::strncmp(text, words[i], std::strlen(words[i])) == 0) return true;
    return false;
}

}  // namespace

MoveText uci_move(Move m) {
    MoveText t{};
    if (m == NO_MOVE) {
        std::snprintf(t.text, sizeof t.text, "0000");
        return t;
    }
    t = move_to_coord(m);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : t.text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

// With 19840 the mate is (19960 - 19840) / 40 = 3 plies away, printed as "mate 2"; with -19880 it
// is 2 plies away, printed as "mate -1".
ScoreText uci_score(std::int32_t score) {
    ScoreText t{};
    if (score > MATE_BOUND) {
        // The opponent is mated at ply p (odd): (p + 1) / 2 moves of ours.
        const std::int32_t plies = (MATE_SCORE - score) / MATE_STEP;
        std::snprintf(t.text, sizeof t.text, "mate %d", (plies + 1) / 2);
    } else if (score < -MATE_BOUND) {
        const std::int32_t plies = (MATE_SCORE + score) / MATE_STEP;
        std::snprintf(t.text, sizeof t.text, "mate -%d", plies / 2);
    } else {
        std::snprintf(t.text, sizeof t.text, "cp %d", score);
    }
    return t;
}

namespace {

// What the last info line of a rank showed: a line that shows nothing new is not sent again
// (the search reports a new best move when it finds it and once more when the depth ends).
struct ShownLine {
    std::uint32_t search = 0;
    std::int32_t depth = -1;
    std::int32_t score = 0;
    int length = -1;
    Move pv[MAX_PLY] = {};
};

ShownLine shown[MAX_MULTI_PV + 1];  // by rank, 0 when a single line is searched

// True (and the line noted) when it differs from the last one of its rank.
bool is_new(int line, std::int32_t score, const Move* pv, int length) {
    ShownLine& last = shown[line >= 0 && line <= MAX_MULTI_PV ? line : 0];
    const int n = length < MAX_PLY ? length : MAX_PLY;
    if (last.search == search_control.search_serial && last.depth == search_control.search_depth &&
        last.score == score && last.length == n && std::equal(pv, pv + n, last.pv))
        return false;
    last.search = search_control.search_serial;
    last.depth = search_control.search_depth;
    last.score = score;
    last.length = n;
    std::copy(pv, pv + n, last.pv);
    return true;
}

// A single line's score at or outside the window the iteration started with is a bound: the
// move failed high (at least this much) or the first move failed low (at most this much).
const char* bound_word(std::int32_t score, int line) {
    if (line > 0) return "";
    const RootWindow& w = search_control.root_window;
    if (score >= w.beta) return " lowerbound";
    if (score <= w.alpha) return " upperbound";
    return "";
}

}  // namespace

void print_uci_info(const Searcher& root, std::int32_t score, const Move* pv, int length,
                    int line) {
    if (!is_new(line, score, pv, length)) return;
    const std::int32_t elapsed = now_ms() - search_control.search_start;
    const long long nodes = static_cast<long long>(root.nodes);
    const long long nps = elapsed > 0 ? nodes * 1000 / elapsed : 0;
    // One line in one call: the variation is at most MAX_PLY moves of at most 6 characters.
    char text[128 + 6 * MAX_PLY];
    int used = std::snprintf(text, sizeof text, "info");
    if (line > 0) used += std::snprintf(text + used, sizeof text - used, " multipv %d", line);
    used += std::snprintf(text + used, sizeof text - used,
                          " depth %d score %s%s time %d nodes %lld nps %lld",
                          search_control.search_depth, uci_score(score).c_str(),
                          bound_word(score, line), elapsed < 0 ? 0 : elapsed, nodes, nps);
    if (length > 0) used += std::snprintf(text + used, sizeof text - used, " pv");
    for (int i = 0; i < length && i < MAX_PLY; ++i)
        used += std::snprintf(text + used, sizeof text - used, " %s", uci_move(pv[i]).c_str());
    print_out("%s\n", text);
}

bool is_uci_message(const char* text) {
    return starts_with_any(text, UCI_WORDS, std::size(UCI_WORDS));
}

bool is_user_message(const char* text) {
    return starts_with_any(text, USER_MESSAGES, std::size(USER_MESSAGES));
}
