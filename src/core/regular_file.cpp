#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_regular_fd(const char* path, bool* not_regular) {
    if (not_regular != nullptr) *not_regular = false;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; O_NOCTTY: a terminal
    // never becomes the engine's controlling terminal.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        if (not_regular != nullptr) *not_regular = known;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never block anyway; the flag goes so that nothing later sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* open_regular_file(const char* path, bool* not_regular) {
    const int fd = open_regular_fd(path, not_regular);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "r");
    if (f == nullptr) ::close(fd);
    return f;
}
