#include "book/book_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* TEMP_SUFFIX = ".XXXXXX";
constexpr std::size_t TEMP_SUFFIX_LENGTH = 7;

// The directory part of a path ("." when it has none) and where its last name starts.
const char* split_path(const char* path, char (&directory)[4096]) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::memcpy(directory, ".", 2);
        return path;
    }
    const auto length = static_cast<std::size_t>(slash - path);
    const std::size_t kept = length == 0 ? 1 : length;  // "/book.dat" lives in "/"
    std::memcpy(directory, path, kept);
    directory[kept] = '\0';
    return slash + 1;
}

// A name that mkstemp could have made for target: its name, a dot, six letters or digits.
bool is_temp_name(const char* name, const char* base, std::size_t base_length) {
    if (std::strncmp(name, base, base_length) != 0) return false;
    const char* tail = name + base_length;
    if (std::strlen(tail) != TEMP_SUFFIX_LENGTH || tail[0] != '.') return false;
    for (const char* p = tail + 1; *p != '\0'; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

// Removes the temporary file of a write that was killed. A live write holds a lock on its
// file until it is renamed, so a file whose lock can be taken belongs to nobody any more.
void remove_if_stale(int dir_fd, const char* name) {
    const int fd = ::openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        (void)::unlinkat(dir_fd, name, 0);
    ::close(fd);
}

void remove_stale_temps(const char* target) {
    char directory[4096];
    const char* base = split_path(target, directory);
    const std::size_t base_length = std::strlen(base);
    DIR* d = ::opendir(directory);
    if (d == nullptr) return;
    while (const dirent* entry = ::readdir(d))
        if (is_temp_name(entry->d_name, base, base_length))
            remove_if_stale(::dirfd(d), entry->d_name);
    ::closedir(d);
}

// A fresh temporary file beside the target, locked for as long as it is being written.
int create_locked_temp(BookOutput& o, std::size_t length) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::memcpy(o.temp + length, TEMP_SUFFIX, TEMP_SUFFIX_LENGTH + 1);
        const int fd = ::mkstemp(o.temp);
        if (fd < 0) return -1;
        // Where the file system has no locks the write goes on unlocked; clean-ups there
        // cannot take a lock either, so they remove nothing.
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        struct stat st {};
        // Another write's clean-up may have taken the file before the lock did: start again.
        if (!locked || (::fstat(fd, &st) == 0 && st.st_nlink > 0)) return fd;
        ::close(fd);
    }
    return -1;
}

// Makes the rename itself survive a crash.
void sync_directory_of(const char* path) {
    char directory[4096];
    (void)split_path(path, directory);
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // some file systems cannot sync a directory; the data is safe anyway
    ::close(fd);
}

}  // namespace

bool open_output(BookOutput& o, const char* name) {
    o = BookOutput{};
    const std::size_t length = std::strlen(name);
    if (length == 0 || length >= sizeof o.target) return false;
    std::memcpy(o.target, name, length + 1);
    std::memcpy(o.temp, name, length);
    remove_stale_temps(name);
    const int fd = create_locked_temp(o, length);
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
    // On disk before the rename: a crash must leave the old book or the whole new one. The
    // file stays open (and locked against clean-ups) until it has its final name.
    const bool synced = !o.failed && std::fflush(o.file) == 0 && ::fsync(::fileno(o.file)) == 0;
    const bool renamed = synced && std::rename(o.temp, o.target) == 0;
    // Everything was flushed and synced, so closing cannot lose data any more.
    (void)std::fclose(o.file);
    o.file = nullptr;
    if (!renamed) {
        ::unlink(o.temp);
        return false;
    }
    sync_directory_of(o.target);
    return true;
}

void discard_output(BookOutput& o) {
    if (o.file != nullptr) std::fclose(o.file);
    o.file = nullptr;
    ::unlink(o.temp);
}
