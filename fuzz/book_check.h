// What every book the engine writes must be, whatever it was made from.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_file.h"
#include "core/searcher.h"

namespace fuzz {

struct BookLayout {
    std::uint32_t counts[2] = {0, 0};
    bool sorted = true;  // each group strictly ascending, no empty record
};

// Reads a book file as bytes: the header, and whether each group is in order. A file whose
// size is not what its header counts is a fault only when written is true (the engine's own
// output); a damaged source may be anything.
[[nodiscard]] BookLayout read_layout(const std::uint8_t* bytes, std::size_t size, bool written);
[[nodiscard]] BookLayout read_book_file(const std::string& path, bool written);

// Opens the book and lists the candidates at the start position, after 1.e4
// and at the Searcher's own position, then closes it again.
void probe_book(const std::string& path);

}  // namespace fuzz
