#include "book/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/regular_file.h"
#include "core/types.h"

BookFile book_file;

namespace {

// Copies bytes [offset, offset + n) of the book; what lies past its end reads as 0xFF.
void read_bytes(const BookFile& b, std::uint64_t offset, unsigned char* out, int n) {
    std::memset(out, 0xFF, static_cast<std::size_t>(n));
    if (offset >= b.size) return;
    const std::uint64_t room = b.size - offset;
    const auto wanted = static_cast<std::size_t>(room < static_cast<std::uint64_t>(n) ? room : n);
    // offset < size, and size fits off_t because fstat could report it.
    std::size_t done = 0;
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

}  // namespace

bool open_book_file(BookFile& b, const char* name) {
    // Anything but a regular file (a FIFO would wait for a writer) means no book.
    const int fd = open_regular_fd(name);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    BookFile opened;
    opened.fd = fd;
    opened.size = static_cast<std::uint64_t>(st.st_size);
    unsigned char header[BOOK_HEADER_BYTES];
    read_bytes(opened, 0, header, BOOK_HEADER_BYTES);
    opened.white_count = decode_u32(header);
    opened.black_count = decode_u32(header + 4);
    b = opened;
    return true;
}

bool open_book() {
    return open_book_file(book_file, BOOK_FILE_NAME);
}

void read_record(const BookFile& b, std::uint64_t index, unsigned char* out) {
    read_bytes(b, BOOK_HEADER_BYTES + BOOK_RECORD_BYTES * index, out, BOOK_RECORD_BYTES);
}

bool book_lookup(const BookFile& b, std::uint64_t key, int mover, BookEntry& out) {
    if (b.fd < 0) return false;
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
        if (e.key < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return false;
}
