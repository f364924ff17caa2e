// Colour-flip of a position: ranks mirrored, colours exchanged.
#pragma once

#include "core/searcher.h"

// Keeps fifty and hply; the records below hply no longer describe this position and are
// cleared, except the check status of the last one, which is mirrored with the board.
void mirror_board(Searcher& s);
