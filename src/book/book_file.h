// The open opening book and the search for a position in it.
#pragma once

#include <cstdint>

#include "book/book_entry.h"

struct BookFile {
    int fd = -1;
    std::uint64_t size = 0;  // bytes when opened; anything past them reads as all ones
    std::uint32_t white_count = 0;
    std::uint32_t black_count = 0;
};

// The engine's book, opened once at start-up and never closed.
extern BookFile book_file;

inline constexpr const char* BOOK_FILE_NAME = "book.dat";

// Opens a book and reads its counts; false (and b untouched) when the file cannot be opened,
// with *why (when given) saying why, or nullptr when there is no file of that name. The book is
// read by positioned reads: it is probed once a move, and a file shortened while open reads as
// missing records instead of ending the program as a mapped one would.
[[nodiscard]] bool open_book_file(BookFile& b, const char* name, const char** why = nullptr);
// Why an opened book cannot be used as it is, as a phrase after its name ("is empty"), written
// into out; false when its size is that of the records its header counts.
[[nodiscard]] bool book_shape_problem(const BookFile& b, char (&out)[128]);
// Opens "book.dat" of the working directory as the engine's book; false when there is none.
// A book.dat that is there but unusable gets one line saying why, and the engine goes on
// without a book.
[[nodiscard]] bool open_book();

// The 16 bytes of record index (both groups counted together from 0), all ones past the end.
void read_record(const BookFile& b, std::uint64_t index, unsigned char* out);

// Bisection for key among the records of the mover's group (White's moves or Black's).
[[nodiscard]] bool book_lookup(const BookFile& b, std::uint64_t key, int mover, BookEntry& out);
