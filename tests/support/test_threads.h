// The thread sanitizer build runs the searching tests again with 2, 4 and 8 threads: CTest
// sets TAVORIN_TEST_THREADS, in-process tests get that many slots before the first test, and
// every run of the binary gets "mt N" as its first command-line words.
#pragma once

#include <cstdlib>
#include <string>

namespace test_threads {

// The thread count the environment asks for; 0 when the tests run as they are.
inline int forced() {
    const char* v = std::getenv("TAVORIN_TEST_THREADS");
    return v == nullptr ? 0 : std::atoi(v);
}

// The lines "mt N" itself prints, which a transcript then leaves out.
inline bool is_forced_thread_line(const std::string& line) {
    if (forced() == 0) return false;
    return line.rfind("+ Thread ", 0) == 0 || line.rfind("processors [", 0) == 0;
}

}  // namespace test_threads
