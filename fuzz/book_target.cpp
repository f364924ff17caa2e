// Book files as the engine meets them: damaged, cut short, with headers that promise more (or
// fewer) records than there are, groups out of order. The first input byte chooses how the
// book is read and the merge weights, the next two where the first book ends and the second
// begins. Each book is probed, then both are merged, and the merged book must be well formed
// (and in order whenever both sources were).
#include <cstdio>
#include <string>

#include "book_check.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

constexpr const char* WEIGHTS[] = {"1", "0.5", "0", "2", "-1", "nan", "1e300", "inf"};
// The last three are no weight merge takes: it refuses them with an error line and writes
// nothing.
constexpr int TAKEN_WEIGHTS = 5;

}  // namespace

void fuzz_book(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    if (size < 3) return;
    const std::uint8_t mode = data[0];
    std::size_t split = static_cast<std::size_t>(data[1]) << 8 | data[2];
    data += 3;
    size -= 3;
    if (split > size) split = size;
    const fuzz::MemoryFile first(data, split);
    const fuzz::MemoryFile second(data + split, size - split);
    fuzz::probe_book(first.path());
    fuzz::probe_book(second.path());

    const std::string out = fuzz::scratch_dir() + "/merged.book";
    const int w1 = (mode >> 1) & 7, w2 = (mode >> 4) & 7;
    (void)fuzz::run_words({"merge", first.path(), second.path(), out, WEIGHTS[w1], WEIGHTS[w2]});
    if (w1 >= TAKEN_WEIGHTS || w2 >= TAKEN_WEIGHTS) return;
    const bool sources_sorted = fuzz::read_layout(data, split, false).sorted &&
                                fuzz::read_layout(data + split, size - split, false).sorted;
    const fuzz::BookLayout merged = fuzz::read_book_file(out, true);
    if (sources_sorted && !merged.sorted) fuzz::fail("merging sorted books gave an unsorted one");
    fuzz::probe_book(out);
    std::remove(out.c_str());
}
