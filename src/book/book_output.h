// Writing a book file safely: into a fresh file beside the target, which replaces the target
// only when everything was written. A failed write leaves no file, and a running engine that
// has the old book open keeps reading it intact (even when a book is merged into itself).
// The file reaches the disk before the rename, and the rename before success is reported; the
// temporary file a killed write left behind is removed by the next write to the same name.
#pragma once

#include <cstddef>
#include <cstdio>

struct BookOutput {
    std::FILE* file = nullptr;
    bool failed = false;  // a write or seek went wrong
    char target[4096] = {};
    char temp[4096 + 8] = {};
};

// false when the file cannot be created (nothing is left behind then).
[[nodiscard]] bool open_output(BookOutput& o, const char* name);
void write_bytes(BookOutput& o, const unsigned char* bytes, std::size_t n);
// Back to the first byte, to write the header over its placeholder.
void rewind_output(BookOutput& o);
// Closes the file and puts it in place; false (and no file) when anything failed.
[[nodiscard]] bool commit_output(BookOutput& o);
// Closes and removes the file.
void discard_output(BookOutput& o);
