// Opening files that come from outside (books, PGN and EPD files, the configuration, the
// bitbase library) only when they are regular files. A FIFO, a device or a directory in their
// place is refused at once: opening a FIFO for reading waits for a writer, and reading a
// device or a directory is never what the user meant.
#pragma once

#include <cstdio>

// A read-only descriptor of path, or -1 when it cannot be opened or is not a regular file
// (then *not_regular, if given, tells which). Never waits on the file.
[[nodiscard]] int open_regular_fd(const char* path, bool* not_regular = nullptr);

// The same as a stream for reading; nullptr when refused.
[[nodiscard]] std::FILE* open_regular_file(const char* path, bool* not_regular = nullptr);
