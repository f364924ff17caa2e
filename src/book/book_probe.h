// Choosing a book move: every legal move's position looked up, rated by its results, its
// learn weight and how often it was played, with a little randomness.
#pragma once

#include "book/book_file.h"
#include "core/move.h"
#include "core/searcher.h"

// The current move list of s must hold the legal moves of the position. Prints the table of
// candidates found in the book and returns the best rated one, or 0.
[[nodiscard]] Move book_probe(Searcher& s, const BookFile& b = book_file);

// The "book" listing: the legal moves of s rated as above; the chosen move is not played.
void book_moves(Searcher& s, const BookFile& b = book_file);
