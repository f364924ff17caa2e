// PGN files as "build" reads them: comments, variations, NAGs, bad moves, unfinished games,
// stray bytes. The first input byte chooses the book size, the number of half-moves and the
// colour; the written book must be well formed and in order, and is probed afterwards.
#include <cstdio>
#include <string>

#include "book_check.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

constexpr const char* SIZES[] = {"1000", "3", "0", "100000"};
constexpr const char* HALF_PLIES[] = {"20", "1", "0", "1000"};
constexpr const char* COLOURS[] = {"both", "white", "black", "both"};

}  // namespace

void fuzz_pgn(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    if (size < 1) return;
    const std::uint8_t mode = data[0];
    const fuzz::MemoryFile pgn(data + 1, size - 1);
    const std::string out = fuzz::scratch_dir() + "/built.book";
    std::remove(out.c_str());
    (void)fuzz::run_words({"build", pgn.path(), out, SIZES[mode & 3], HALF_PLIES[(mode >> 2) & 3],
                           COLOURS[(mode >> 4) & 3]});
    std::FILE* f = std::fopen(out.c_str(), "rb");
    if (f == nullptr) return;  // nothing to write, or the input was refused
    std::fclose(f);
    if (!fuzz::read_book_file(out, true).sorted) fuzz::fail("a built book is not in order");
    fuzz::probe_book(out);
    std::remove(out.c_str());
}
