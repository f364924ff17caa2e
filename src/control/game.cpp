/*
 * Defines the game's shared state; progress starts with every field zero.
 */
#include "control/game.h"

Searcher game_searcher;
GameProgress game_progress{};
