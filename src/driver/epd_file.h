// Reading the positions of an EPD file, one line at a time.
#pragma once

#include <cstdio>

#include "board/fen.h"
#include "driver/tokenize.h"

// Reads one line without its line end; the rest of a line longer than the buffer is skipped,
// not read as a line. False at the end of the file.
[[nodiscard]] bool read_epd_line(std::FILE* f, char (&line)[LINE_SIZE]);

// Builds the FEN text from the first four words of the line (split in place), each followed
// by a space; the operations after them are ignored. False when the line has fewer.
[[nodiscard]] bool fen_of(char* line, char (&fen)[LINE_SIZE]);

// What set-up corrected in the position of the line, one line each.
void print_setup_notes(int line_number, const SetupNotes& notes);

// The column titles above the one-row statistics (pvstyle 1), or a line of stars.
void print_epd_header();
