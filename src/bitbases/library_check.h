// Looking at the bitbase library before it is loaded. The dynamic loader maps every segment
// the file's headers promise, and touching a page past the end of a cut-short file (an
// interrupted copy) kills the process with SIGBUS; a FIFO in its place would make it wait
// forever. Such files are refused instead.
#pragma once

enum class LibraryCheck { usable, missing, refused };

// usable when path is a whole ELF shared object of this build's architecture and word size;
// missing when it cannot be opened at all; refused otherwise, with *problem saying why (a
// phrase that follows the path, such as "is not a regular file").
[[nodiscard]] LibraryCheck check_library_file(const char* path, const char** problem);
