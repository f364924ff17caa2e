// Labelled positions from played games: the referee's PGN files (coordinate moves) turned into
// the tuner's data lines.
#pragma once

#include <cstdio>
#include <string>

struct SampleRules {
    int skip_plies = 16;  // the opening: the longest ECO line the matches start from
    int every = 1;        // one position in this many plies
    // When above 0, a game is named by its first moves instead of its round, so that the
    // games of one opening are held out together.
    int opening_plies = 0;
};

struct SampleCount {
    int games = 0;    // games whose positions were written
    int skipped = 0;  // games left out: unfinished, or ended by a fault
    int positions = 0;
};

// Reads the games of the PGN text and writes "FEN;RESULT;GAME" lines to out: the positions
// after the opening, not in check, of every game that ended on the board or by resignation.
// GAME is the name given and the game's round, or the game's first opening_plies moves.
SampleCount write_game_positions(const std::string& pgn, const std::string& name,
                                 const SampleRules& rules, std::FILE* out);
