/*
 * Merges two sorted books as sorted lists are merged: a Group stands on one record of each source,
 * and the smaller key is written and moved past. merge_books runs this for White's group and then
 * for Black's, so the sources are read forwards. The counts must first be cut by fit_counts,
 * because open_group finds Black's first record from White's count. The output header is written
 * twice, since the merged counts are known only at the end.
 */
#include "book/book_merge.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "book/book_entry.h"
#include "book/book_output.h"
#include "core/output.h"
#include "core/regular_file.h"

namespace {

// One source book, read in order; records past the end of the file read as all ones.
struct Source {
    std::FILE* file = nullptr;
    double weight = 1;
    std::uint32_t counts[2] = {0, 0};  // White's group, Black's group, as the header says
    std::uint64_t held = 0;            // records the file actually holds (the last may be cut)
    // ~0 stands for an unknown position and forces the next read to seek.
    std::uint64_t next_index = 0;      // record the file position stands at
};

// The fraction is dropped: 101 at weight 0.5 gives 50. The upper bound is tested before the cast,
// as converting a double that does not fit is undefined.
std::uint16_t weighted(double learn, double w) {
    const double v = std::trunc(learn * w);
    if (!(v > 0)) return 0;  // negative weights and NaN give 0
    return v >= 65535 ? 0xFFFF : static_cast<std::uint16_t>(v);
}

void read_raw(Source& src, std::uint64_t index, unsigned char* out) {
    std::memset(out, 0xFF, BOOK_RECORD_BYTES);
    const std::uint64_t offset = BOOK_HEADER_BYTES + BOOK_RECORD_BYTES * index;
    // Reading in order needs no seek: open_source leaves the file just after the header, where
    // record 0 begins. Record 3 would be at 8 + 16 * 3 = 56.
    if (index != src.next_index && std::fseek(src.file, static_cast<long>(offset), SEEK_SET) != 0) {
        src.next_index = ~0ull;
        return;
    }
    const std::size_t got = std::fread(out, 1, BOOK_RECORD_BYTES, src.file);
    src.next_index = got == BOOK_RECORD_BYTES ? index + 1 : ~0ull;
}

BookEntry read_entry(Source& src, std::uint64_t index) {
    unsigned char bytes[BOOK_RECORD_BYTES];
    read_raw(src, index, bytes);
    BookEntry e = decode_entry(bytes);
    e.learn = weighted(e.learn, src.weight);
    return e;
}

bool open_source(Source& src, const char* name, double weight) {
    src.file = open_regular_file(name);
    if (src.file == nullptr) return false;
    src.weight = weight;
    unsigned char header[BOOK_HEADER_BYTES];
    std::memset(header, 0xFF, sizeof header);
    const std::size_t got = std::fread(header, 1, sizeof header, src.file);
    src.counts[0] = decode_u32(header);
    src.counts[1] = decode_u32(header + 4);
    src.next_index = 0;
    struct stat st;
    const std::uint64_t size =
        ::fstat(::fileno(src.file), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Rounded up so that a cut record counts: 48 bytes less the header leave 40, and (40 + 15) /
    // 16 = 3. The size test keeps the unsigned subtraction from wrapping.
    src.held = got == sizeof header && size > BOOK_HEADER_BYTES
                   ? (size - BOOK_HEADER_BYTES + BOOK_RECORD_BYTES - 1) / BOOK_RECORD_BYTES
                   : 0;
    return true;
}

// A header that promises more records than the file holds would have the merge write
// billions of all-ones records: each group is cut to what is there.
void fit_counts(Source& src, const char* name) {
    // White's group is served first: with 5 records held and counts of 3 and 4, White keeps 3 and
    // Black gets 2.
    const std::uint64_t white = src.counts[0] < src.held ? src.counts[0] : src.held;
    const std::uint64_t rest = src.held - white;
    const std::uint64_t black = src.counts[1] < rest ? src.counts[1] : rest;
    if (white != src.counts[0] || black != src.counts[1])
        print_out("Warning: %s holds fewer records than its header counts\n", name);
    src.counts[0] = static_cast<std::uint32_t>(white);
    src.counts[1] = static_cast<std::uint32_t>(black);
}

// entry is valid only while has() is true; advance() reads nothing at the end, so White's group
// does not pick up Black's first record.
struct Group {
    Source& src;
    std::uint64_t index;
    std::uint64_t end;
    BookEntry entry;
    [[nodiscard]] bool has() const { return index < end; }
    void advance() {
        if (++index < end) entry = read_entry(src, index);
    }
};

Group open_group(Source& src, int group) {
    const std::uint64_t first = group == 0 ? 0 : src.counts[0];
    Group g{src, first, first + src.counts[group], BookEntry{}};
    if (g.has()) g.entry = read_entry(src, g.index);
    return g;
}

void emit(BookOutput& out, const BookEntry& e, std::uint32_t& written) {
    // Empty records are left out of the count too, so the header agrees with what was written.
    if (e.key == 0) return;
    unsigned char bytes[BOOK_RECORD_BYTES];
    encode_entry(e, bytes);
    write_bytes(out, bytes, BOOK_RECORD_BYTES);
    written += 1;
}

// The sums are made in int, so 40000 + 30000 reaches saturate_u16 as 70000 and stops at 65535. Two
// learn values of 100 with both weights 0.5 arrive as 50 and 50 and join to 50.
BookEntry combined(const BookEntry& a, const BookEntry& b, double w1, double w2) {
    BookEntry e;
    e.key = a.key;
    e.wins = saturate_u16(a.wins + b.wins);
    e.losses = saturate_u16(a.losses + b.losses);
    e.draws = saturate_u16(a.draws + b.draws);
    // Both learn values were weighted when read, so a shared position gets each weight twice.
    e.learn = weighted(static_cast<double>(a.learn) * w1 + static_cast<double>(b.learn) * w2, 1);
    return e;
}

// Relies on each group being in ascending key order; otherwise equal positions could pass each
// other and both be written.
std::uint32_t merge_group(Source& s1, Source& s2, int group, BookOutput& out) {
    Group a = open_group(s1, group);
    Group b = open_group(s2, group);
    std::uint32_t written = 0;
    while (a.has() && b.has()) {
        if (a.entry.key < b.entry.key) {
            emit(out, a.entry, written);
            a.advance();
        } else if (b.entry.key < a.entry.key) {
            emit(out, b.entry, written);
            b.advance();
        } else {
            emit(out, combined(a.entry, b.entry, s1.weight, s2.weight), written);
            a.advance();
            b.advance();
        }
    }
    for (; a.has(); a.advance()) emit(out, a.entry, written);
    for (; b.has(); b.advance()) emit(out, b.entry, written);
    return written;
}

void close_sources(Source& s1, Source& s2) {
    if (s1.file != nullptr) std::fclose(s1.file);
    if (s2.file != nullptr) std::fclose(s2.file);
}

}  // namespace

void merge_books(const char* name1, const char* name2, const char* name_out, double w1, double w2) {
    Source s1, s2;
    BookOutput out;
    // The output comes last, so a missing source leaves no temporary file behind.
    if (!open_source(s1, name1, w1) || !open_source(s2, name2, w2) || !open_output(out, name_out)) {
        close_sources(s1, s2);
        return;
    }
    print_out("Merging...\n");
    fit_counts(s1, name1);
    fit_counts(s2, name2);
    unsigned char header[BOOK_HEADER_BYTES] = {};
    write_bytes(out, header, sizeof header);
    const std::uint32_t white = merge_group(s1, s2, 0, out);
    const std::uint32_t black = merge_group(s1, s2, 1, out);
    encode_u32(white, header);
    encode_u32(black, header + 4);
    rewind_output(out);
    write_bytes(out, header, sizeof header);
    close_sources(s1, s2);
    if (!commit_output(out)) {
        print_out("Error (cannot write book file): %s\n", name_out);
        return;
    }
    // These are the counts fit_counts left, which may be below the header's.
    print_out("%d %d positions from %s\n", static_cast<int>(s1.counts[0]),
              static_cast<int>(s1.counts[1]), name1);
    print_out("%d %d positions from %s\n", static_cast<int>(s2.counts[0]),
              static_cast<int>(s2.counts[1]), name2);
    print_out("%d %d positions  to  %s\n", static_cast<int>(white), static_cast<int>(black),
              name_out);
    print_out("Finished\n");
}
