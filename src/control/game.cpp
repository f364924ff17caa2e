#include "control/game.h"

Searcher game_searcher;
