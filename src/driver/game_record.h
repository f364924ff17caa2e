// The game written to the log when it ends.
#pragma once

#include "core/searcher.h"

// The set-up FEN and the moves made since, from record first_hply on, as a score sheet.
void print_game_record(const Searcher& s, int first_hply);
