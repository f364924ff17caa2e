/*
 * Turns the engine's moves, scores and search figures into UCI text. Moves and scores come back by
 * value in small fixed buffers, which the thinking line then strings together and prints in one
 * piece. A separate prefix test tells lines that already are UCI messages from other output.
 */
#include "driver/uci_output.h"

#include <cctype>
#include <cstdio>
#include <cstring>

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

void print_uci_info(const Searcher& root, std::int32_t score, const Move* pv, int length,
                    int line) {
    const std::int32_t elapsed = now_ms() - search_control.search_start;
    const long long nodes = static_cast<long long>(root.nodes);
    // Stays 0 until a millisecond has passed, which avoids a division by zero.
    const long long nps = elapsed > 0 ? nodes * 1000 / elapsed : 0;
    // One line in one call: the variation is at most MAX_PLY moves of at most 6 characters.
    char text[128 + 6 * MAX_PLY];
    // used is the offset of the closing null, where the next piece is written; this holds only
    // while nothing is cut short, so a new field needs room in text.
    int used = std::snprintf(text, sizeof text, "info");
    if (line > 0) used += std::snprintf(text + used, sizeof text - used, " multipv %d", line);
    used +=
        std::snprintf(text + used, sizeof text - used,
                      " depth %d score %s time %d nodes %lld nps %lld", search_control.search_depth,
                      uci_score(score).c_str(), elapsed < 0 ? 0 : elapsed, nodes, nps);
    if (length > 0) used += std::snprintf(text + used, sizeof text - used, " pv");
    for (int i = 0; i < length && i < MAX_PLY; ++i)
        used += std::snprintf(text + used, sizeof text - used, " %s", uci_move(pv[i]).c_str());
    print_out("%s\n", text);
}

bool is_uci_message(const char* text) {
    for (const char* word : UCI_WORDS)
        if (std::strncmp(text, word, std::strlen(word)) == 0) return true;
    return false;
}
