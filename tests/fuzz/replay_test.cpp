// Every seed and every past finding of the fuzz targets, run through the same target bodies
// in the ordinary builds (release, sanitizer, i386): a reader that breaks on one of them
// fails here even where no fuzzer is installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

namespace fs = std::filesystem;
using Body = void (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;
    Body body;
};

const Target TARGETS[] = {
    {"fen", fuzz_fen}, {"commands", fuzz_commands}, {"config", fuzz_config},   {"epd", fuzz_epd},
    {"pgn", fuzz_pgn}, {"book", fuzz_book},         {"bitbase", fuzz_bitbase},
};

std::vector<fs::path> inputs_of(const std::string& name) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(TAVORIN_SOURCE_DIR) / "fuzz" / kind / name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The engine's answers would bury the test's own report; they go nowhere while a body runs.
class QuietStdout {
   public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

   private:
    int saved_;
};

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EverySeedAndFindingRunsCleanly) {
    const auto files = inputs_of(GetParam().name);
    ASSERT_FALSE(files.empty()) << "no seed corpus for " << GetParam().name;
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        const std::string bytes = read_bytes(p);
        QuietStdout quiet;
        // A fault aborts the whole program (sanitizer or fuzz::fail), naming the input above
        // only through its own report; the last file printed below is the culprit.
        std::fprintf(stderr, "replay %s\n", p.filename().c_str());
        GetParam().body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
