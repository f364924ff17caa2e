/*
 * Opens an opening book, checks that its size fits its header, and finds positions in it by
 * bisection on disk. open_book ties the steps together: open_book_file fills a local BookFile,
 * book_shape_problem compares the counts with the size, and the result becomes the shared
 * book_file that later lookups can use. Reads go through read_bytes, which pads with ones whatever
 * the file cannot supply, so a short file needs no error path in the callers.
 */
#include "book/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/output.h"
#include "core/regular_file.h"
#include "core/types.h"

BookFile book_file;

namespace {

// Copies bytes [offset, offset + n) of the book; what lies past its end reads as 0xFF.
void read_bytes(const BookFile& b, std::uint64_t offset, unsigned char* out, int n) {
    std::memset(out, 0xFF, static_cast<std::size_t>(n));
    if (offset >= b.size) return;
    const std::uint64_t room = b.size - offset;
    // With 12 bytes left and n = 16, 12 are read and the last 4 keep the 0xFF fill.
    const auto wanted = static_cast<std::size_t>(room < static_cast<std::uint64_t>(n) ? room : n);
    // offset < size, and size fits off_t because fstat could report it.
    std::size_t done = 0;
    // pread may deliver fewer bytes than asked for, so the loop continues from where the last call
    // stopped.
    while (done < wanted) {
        const ssize_t got =
            ::pread(b.fd, out + done, wanted - done, static_cast<off_t>(offset + done));
        if (got <= 0) {
            std::memset(out + done, 0xFF, wanted - done);  // shortened since it was opened
            return;
        }
        done += static_cast<std::size_t>(got);
    }
}

// Why a book that is not a regular file could not be opened; nullptr when there is no such
// name at all (no book is no fault). Start-up calls this once, on the main thread.
const char* open_failure(const char* name) {
    static char text[96];
    // Saved first, because the lstat below can overwrite errno.
    const int error = errno;
    struct stat st;
    // lstat does not follow links: if it finds the name although opening gave ENOENT, the link's
    // target is what is missing.
    if (error == ENOENT && ::lstat(name, &st) != 0) return nullptr;
    if (error == ENOENT) return "is a link to a file that does not exist";
    std::snprintf(text, sizeof text, "cannot be opened: %s", std::strerror(error));
    return text;
}

}  // namespace

bool open_book_file(BookFile& b, const char* name, const char** why) {
    // Anything but a regular file (a FIFO would wait for a writer) means no book.
    bool not_regular = false;
    const int fd = open_regular_fd(name, &not_regular);
    if (fd < 0) {
        if (why != nullptr) *why = not_regular ? "is not a regular file" : open_failure(name);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        if (why != nullptr) *why = "cannot be read";
        ::close(fd);
        return false;
    }
    BookFile opened;
    opened.fd = fd;
    // Must be set before the header is read, since read_bytes treats everything past size as
    // missing.
    opened.size = static_cast<std::uint64_t>(st.st_size);
    unsigned char header[BOOK_HEADER_BYTES];
    read_bytes(opened, 0, header, BOOK_HEADER_BYTES);
    opened.white_count = decode_u32(header);
    opened.black_count = decode_u32(header + 4);
    b = opened;
    return true;
}

bool book_shape_problem(const BookFile& b, char (&out)[128]) {
    const auto size = static_cast<unsigned long long>(b.size);
    const unsigned long long records =
        b.size < BOOK_HEADER_BYTES ? 0 : (b.size - BOOK_HEADER_BYTES) / BOOK_RECORD_BYTES;
    // Widened before adding, so two large 32-bit counts cannot wrap to a small sum that happens to
    // match. A 56-byte file holds (56 - 8) / 16 = 3 records, so counts of 2 and 1 pass.
    const unsigned long long counted =
        static_cast<unsigned long long>(b.white_count) + b.black_count;
    if (size == 0) {
        std::snprintf(out, sizeof out, "is empty");
    } else if (size < BOOK_HEADER_BYTES) {
        std::snprintf(out, sizeof out, "is too short for its header (%llu bytes)", size);
    } else if ((size - BOOK_HEADER_BYTES) % BOOK_RECORD_BYTES != 0) {
        std::snprintf(out, sizeof out,
                      "is not a whole number of records (%llu bytes): cut short or no book", size);
    } else if (counted != records) {
        std::snprintf(out, sizeof out,
                      "has a header that counts %u + %u records for the %llu it holds",
                      b.white_count, b.black_count, records);
    } else {
        return false;
    }
    return true;
}

bool open_book() {
    const char* why = nullptr;
    char shape[128];
    BookFile b;
    if (!open_book_file(b, BOOK_FILE_NAME, &why)) {
        if (why != nullptr)
            print_out("Error (%s %s): playing without a book\n", BOOK_FILE_NAME, why);
        return false;
    }
    if (book_shape_problem(b, shape)) {
        print_out("Error (%s %s): playing without a book\n", BOOK_FILE_NAME, shape);
        ::close(b.fd);
        return false;
    }
    // The descriptor now belongs to book_file, so it stays open here, unlike on the rejection path
    // above.
    book_file = b;
    return true;
}

void read_record(const BookFile& b, std::uint64_t index, unsigned char* out) {
    read_bytes(b, BOOK_HEADER_BYTES + BOOK_RECORD_BYTES * index, out, BOOK_RECORD_BYTES);
}

bool book_lookup(const BookFile& b, std::uint64_t key, int mover, BookEntry& out) {
    if (b.fd < 0) return false;
    // The half-open range [lo, hi) covers one group: with 3 White and 2 Black records, Black's
    // search runs over 3 to 5. An empty group skips the loop.
    std::uint64_t lo = mover == WHITE ? 0 : b.white_count;
    std::uint64_t hi = lo + (mover == WHITE ? b.white_count : b.black_count);
    unsigned char record[BOOK_RECORD_BYTES];
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        read_record(b, mid, record);
        const BookEntry e = decode_entry(record);
        if (e.key == key) {
            out = e;
            return true;
        }
        // A record lost to shortening has a key of all ones, so it compares as too high and the
        // search moves down towards records still present.
        if (e.key < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return false;
}
