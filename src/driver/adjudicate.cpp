/*
 * Decides whether the current position ends the game and turns the ending into a result code and a
 * result line. The tests run once, in game_end, and both outputs are derived from its answer
 * together with the side to move, so they must be asked for before the position changes.
 */
#include "driver/adjudicate.h"

#include "board/movegen.h"
#include "board/notation.h"
#include "core/output.h"

bool has_legal_move(Searcher& s) {
    StackEntry& e = *s.current_entry;
    // The current entry's move list serves as scratch space here, so whatever moves it held are
    // lost.
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i)
        if (is_legal_after_make(s, e.moves[i])) return true;
    return false;
}

// Steps back two half-moves at a time, as only those records have the same side to move. With hply
// and fifty both 8 it reads records 6, 4, 2 and 0; equal keys at 4 and 0 make this the third
// occurrence.
bool is_repetition(const Searcher& s) {
    if (s.hply < 2 || s.fifty < 2) return false;
    int count = 0;
    // Never look below the first record: the reversible stretch may be longer than the game
    // this Searcher has seen since its set-up.
    for (int k = 1; k <= s.fifty / 2 && s.hply - 2 * k >= 0; ++k)
        if (s.hist[s.hply - 2 * k].hash_key == s.hash_key) ++count;
    return count >= 2;
}

// With minor pieces counted as 3, a lone rook (5) or two minors (6) already exceed the limit.
bool is_insufficient_material(const Searcher& s) {
    return s.pawn_count[WHITE] == 0 && s.pawn_count[BLACK] == 0 &&
           s.piece_material[WHITE] + s.piece_material[BLACK] <= 3;
}

GameEnd game_end(Searcher& s) {
    // Comes first so that a mate delivered as the fifty-move count reaches 100 is still a mate.
    if (!has_legal_move(s)) return s.in_check() ? GameEnd::mate : GameEnd::stalemate;
    if (is_repetition(s)) return GameEnd::repetition;
    if (s.fifty >= 100) return GameEnd::fifty_moves;
    if (is_insufficient_material(s)) return GameEnd::material;
    return GameEnd::none;
}

int result_code(const Searcher& s, GameEnd end) {
    if (end == GameEnd::none) return RESULT_NONE;
    if (end != GameEnd::mate) return RESULT_DRAW;
    // The side to move is the one that has been mated.
    return s.player == BLACK ? RESULT_WHITE_WINS : RESULT_BLACK_WINS;
}

const char* result_message(const Searcher& s, GameEnd end) {
    switch (end) {
        case GameEnd::mate:
            return s.player == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
        case GameEnd::stalemate:
            return "1/2-1/2 {Stalemate}\n";
        case GameEnd::repetition:
            return "1/2-1/2 {Draw by repetition}\n";
        case GameEnd::fifty_moves:
            return "1/2-1/2 {Draw by fifty move rule}\n";
        case GameEnd::material:
            return "1/2-1/2 {Draw by insufficent material}\n";
        case GameEnd::none:
            break;
    }
    return "";
}

int adjudicate(Searcher& s, bool announce) {
    const GameEnd end = game_end(s);
    if (announce && end != GameEnd::none) print_out("%s", result_message(s, end));
    return result_code(s, end);
}
