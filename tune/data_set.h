// Positions labelled with game results: the tuner's input.
#pragma once

#include <string>
#include <vector>

// One line of a data file: "FEN;RESULT" or "FEN;RESULT;GAME". RESULT is White's score, 1, 0.5
// or 0 (also "1-0", "1/2-1/2", "0-1", or any decimal from 0 to 1); GAME names the game the
// position comes from, so that a game's positions stay together when a tenth of the games is
// held out. Blank lines and lines starting with '#' are skipped.
struct LabelledPosition {
    std::string fen;
    double result;
    bool held_out;
};

struct DataSet {
    std::vector<LabelledPosition> positions;
    int bad_lines = 0;  // lines that could not be read, skipped
    int first_bad = 0;  // the first of them
};

// false when the file cannot be read; bad lines are counted and skipped.
[[nodiscard]] bool read_data_set(const char* path, DataSet& out);

// Reads the text of a data file.
[[nodiscard]] DataSet parse_data_set(const std::string& text);

// A game goes to the held-out tenth when its name hashes there; a position without a game
// name counts as a game of its own (its line number).
[[nodiscard]] bool held_out_game(const std::string& game);
