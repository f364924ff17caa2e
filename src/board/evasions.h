// Generators for the side to move in check, and of quiet checking moves.
#pragma once

#include "core/searcher.h"

// Every legal reply to the check of the last move; precondition: in check.
void gen_evasions(Searcher& s);
// Quiet, non-promoting moves that give (or, for one kind of pawn push, seem to give)
// check; pseudo-legal. Precondition: not in check.
void gen_checks(Searcher& s);
