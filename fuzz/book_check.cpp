/*
 * Checks the bytes of a book file against the file's own header, and runs the engine's book lookup
 * on such a file. read_layout reports the two group counts and whether the keys are in order. With
 * written set, a size that does not fit the header is a failure; otherwise the book just counts as
 * unsorted.
 */
#include "book_check.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "board/fen.h"
#include "book/book_entry.h"
#include "book/book_probe.h"
#include "fuzz_support.h"

namespace fuzz {

BookLayout read_layout(const std::uint8_t* bytes, std::size_t size, bool written) {
    BookLayout l;
    if (size < BOOK_HEADER_BYTES) {
        if (written) fail("a written book has no header");
        l.sorted = false;
        return l;
    }
    l.counts[0] = decode_u32(bytes);
    l.counts[1] = decode_u32(bytes + 4);
    // Added in 64 bits: counts of 4294967295 and 1 would wrap to 0 in 32 and match a book without
    // records.
    const std::uint64_t records = std::uint64_t{l.counts[0]} + l.counts[1];
    const std::uint64_t held = (size - BOOK_HEADER_BYTES) / BOOK_RECORD_BYTES;
    if (records != held || (size - BOOK_HEADER_BYTES) % BOOK_RECORD_BYTES != 0) {
        if (written) fail("a written book's size is not what its header counts");
        l.sorted = false;
        return l;
    }
    std::uint64_t index = 0;
    for (int group = 0; group < 2; ++group) {
        // Order starts afresh in each group while index runs on; equal keys within a group, or a
        // zero key, make the book unsorted.
        std::uint64_t last = 0;
        for (std::uint32_t i = 0; i < l.counts[group]; ++i, ++index) {
            const BookEntry e = decode_entry(bytes + BOOK_HEADER_BYTES + BOOK_RECORD_BYTES * index);
            if (e.key == 0 || (i > 0 && e.key <= last)) l.sorted = false;
            last = e.key;
        }
    }
    return l;
}

BookLayout read_book_file(const std::string& path, bool written) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return read_layout(bytes.data(), bytes.size(), written);
}

void probe_book(const std::string& path) {
    BookFile b;
    if (!open_book_file(b, path.c_str())) return;
    static Searcher s;
    // The searcher outlives the call, so a position is set before each lookup.
    set_start_position(s);
    book_moves(s, b);
    (void)set_position(s, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    book_moves(s, b);
    // The engine's book is opened once and kept; these are opened per input and must go.
    close(b.fd);
}

}  // namespace fuzz
