#include "book/book_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool open_output(BookOutput& o, const char* name) {
    o = BookOutput{};
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= sizeof o.target) return false;
    std::memcpy(o.target, name, length + 1);
    std::memcpy(o.temp, name, length);
    std::memcpy(o.temp + length, ".XXXXXX", 8);
    const int fd = ::mkstemp(o.temp);
    if (fd < 0) return false;
    // mkstemp makes the file private; a book is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    o.file = ::fdopen(fd, "wb");
    if (o.file == nullptr) {
        ::close(fd);
        ::unlink(o.temp);
        return false;
    }
    return true;
}

void write_bytes(BookOutput& o, const unsigned char* bytes, std::size_t n) {
    if (!o.failed && std::fwrite(bytes, 1, n, o.file) != n) o.failed = true;
}

void rewind_output(BookOutput& o) {
    if (!o.failed && std::fseek(o.file, 0, SEEK_SET) != 0) o.failed = true;
}

bool commit_output(BookOutput& o) {
    const bool closed = std::fclose(o.file) == 0;
    o.file = nullptr;
    if (o.failed || !closed || std::rename(o.temp, o.target) != 0) {
        ::unlink(o.temp);
        return false;
    }
    return true;
}

void discard_output(BookOutput& o) {
    if (o.file != nullptr) std::fclose(o.file);
    o.file = nullptr;
    ::unlink(o.temp);
}
