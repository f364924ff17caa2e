// The evaluation's commands: table sizes ("eht", "pht") and the test commands "score" and
// "runeval". The interpreter reads the arguments and calls these.
#pragma once

#include "core/searcher.h"

// Resizes every active slot's evaluation hash and prints "eht N X 16 = MMB".
void command_eht(int megabytes);
// Resizes every active slot's pawn hash and prints "pht N X 24 = MMB".
void command_pht(int megabytes);
// Prints the static score of the position, side to move's view.
void command_score(Searcher& game);
// Evaluates every position of an EPD file and its colour-flipped mirror, reporting mismatches.
void command_runeval(const char* path);
