// "position startpos|fen FEN [moves M1 M2 ...]" for the game Searcher.
#pragma once

// words are the words after "position". The whole command is checked first: a malformed one,
// a position that cannot be set up or an illegal move gets an "info string" error and the game
// stays as it was. A position that continues the last one (same start, more moves) is reached
// by playing the new moves only, so the tables, the book window and the clock state carry on.
void set_uci_position(char** words);

// Forgets the last position, so that the next one is set up afresh ("ucinewgame").
void forget_uci_position();
