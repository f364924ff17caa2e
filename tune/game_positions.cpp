/*
 * Turns PGN text into data lines in two stages. The text is first split into games holding their
 * tags and coordinate moves; each game that ended properly is then replayed from the start
 * position on one board, and the positions that pass the sampling rules are written as they arise.
 * Games left out are only counted.
 */
#include "game_positions.h"

#include <memory>
#include <sstream>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"

namespace {

struct PgnGame {
    std::string round;
    std::string result;
    std::string termination;
    std::vector<std::string> moves;
};

std::string tag_value(const std::string& line) {
    const std::size_t a = line.find('"');
    const std::size_t b = line.rfind('"');
    return a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
}

// A tag line that follows move text closes the game before it, and the end of the text closes the
// last one. Blank lines hold no words, so the gap between tags and moves ends nothing.
std::vector<PgnGame> games_of(const std::string& pgn) {
    std::vector<PgnGame> games;
    std::istringstream in(pgn);
    PgnGame g;
    bool in_moves = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[", 0) == 0) {
            if (in_moves) games.push_back(g), g = PgnGame{}, in_moves = false;
            if (line.rfind("[Round ", 0) == 0) g.round = tag_value(line);
            if (line.rfind("[Result ", 0) == 0) g.result = tag_value(line);
            if (line.rfind("[Termination ", 0) == 0) g.termination = tag_value(line);
            continue;
        }
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            in_moves = true;
            // Move numbers and the closing result are dropped here because they do not parse as
            // moves.
            if (parse_coord_move(w) != NO_MOVE) g.moves.push_back(w);
        }
    }
    if (in_moves) games.push_back(g);
    return games;
}

// A game that ended on the board, by resignation or by the move limit; not by a fault.
bool finished_in_play(const PgnGame& g) {
    if (g.result != "1-0" && g.result != "0-1" && g.result != "1/2-1/2") return false;
    // Matched anywhere in the termination text, so a longer phrase containing one of these words
    // also counts.
    for (const char* fault : {"time forfeit", "crash", "hang", "illegal", "claim", "rejected"})
        if (g.termination.find(fault) != std::string::npos) return false;
    return true;
}

const char* result_word(const std::string& r) {
    // Anything else is a draw, which holds because finished_in_play has already refused other
    // results.
    return r == "1-0" ? "1" : r == "0-1" ? "0" : "0.5";
}

std::string game_name(const PgnGame& g, const std::string& name, int opening_plies) {
    if (opening_plies <= 0) return name + " " + g.round;
    std::string moves;
    // A game shorter than opening_plies is named by all its moves.
    for (std::size_t i = 0; i < g.moves.size() && i < static_cast<std::size_t>(opening_plies); ++i)
        moves += (i > 0 ? " " : "") + g.moves[i];
    return moves;
}

}  // namespace

SampleCount write_game_positions(const std::string& pgn, const std::string& name,
                                 const SampleRules& rules, std::FILE* out) {
    // One board is kept across calls, so each game must be set to the start position first, and
    // calls must not overlap.
    static const std::unique_ptr<Searcher> board = std::make_unique<Searcher>();
    Searcher& s = *board;
    SampleCount count;
    for (const PgnGame& g : games_of(pgn)) {
        if (!finished_in_play(g)) {
            ++count.skipped;
            continue;
        }
        ++count.games;
        const std::string game = game_name(g, name, rules.opening_plies);
        set_start_position(s);
        for (std::size_t ply = 0; ply < g.moves.size(); ++ply) {
            Move m = parse_coord_move(g.moves[ply]);
            // A move that does not fit the board ends the replay, but positions already written
            // stay.
            if (m == NO_MOVE || !match_move(s, m)) break;
            do_game_move(s, m);
            const int played = static_cast<int>(ply) + 1;
            if (played < rules.skip_plies || s.in_check()) continue;
            // Counted from the first position allowed: skip_plies 2 and every 2 take plies 2, 4,
            // 6. The divisor every must not be 0.
            if ((played - rules.skip_plies) % rules.every != 0) continue;
            std::fprintf(out, "%s;%s;%s\n", fen_text(s).c_str(), result_word(g.result),
                         game.c_str());
            ++count.positions;
        }
    }
    return count;
}
