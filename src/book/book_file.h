// The open opening book and the search for a position in it.
#pragma once

#include <cstdint>

#include "book/book_entry.h"

struct BookFile {
    int fd = -1;
    std::uint64_t size = 0;              // bytes when opened; anything past them reads as all ones
    const unsigned char* map = nullptr;  // the whole file, when it was mapped
    std::uint32_t white_count = 0;
    std::uint32_t black_count = 0;
};

// The engine's book, opened once at start-up and never closed.
extern BookFile book_file;

inline constexpr const char* BOOK_FILE_NAME = "book.dat";

// Positioned reads suit a book probed once a move; mapping is kept for measuring the two.
enum class BookAccess { read, mapped };

// Opens a book and reads its counts; false (and b untouched) when the file cannot be opened.
[[nodiscard]] bool open_book_file(BookFile& b, const char* name, BookAccess access);
// Opens "book.dat" of the working directory as the engine's book; false when there is none.
[[nodiscard]] bool open_book();

// The 16 bytes of record index (both groups counted together from 0), all ones past the end.
void read_record(const BookFile& b, std::uint64_t index, unsigned char* out);

// Bisection for key among the records of the mover's group (White's moves or Black's).
[[nodiscard]] bool book_lookup(const BookFile& b, std::uint64_t key, int mover, BookEntry& out);
