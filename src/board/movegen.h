// Pseudo-legal move generation. Each generator appends to s.current_entry->moves from
// count onwards and raises count; none resets it. Moves past the list's capacity are
// dropped, never written.
#pragma once

#include "core/searcher.h"

// Captures, en-passant captures and pushes promoting to a queen.
void gen_captures(Searcher& s);
// Castling, all other piece moves and pawn pushes, under-promotions included.
void gen_quiets(Searcher& s);
// gen_captures then gen_quiets.
void gen_all(Searcher& s);
