// The game: its position and history, which moves are made on and searches start from.
#pragma once

#include "core/searcher.h"

extern Searcher game_searcher;
