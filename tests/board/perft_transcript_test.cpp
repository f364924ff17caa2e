// The "perft" command through the real binary's standard input and output.
#include <regex>
#include <string>

#include "support/engine_run.h"

namespace {

TEST(PerftTranscript, DotsCountAndTime) {
    const engine_run::EngineDir dir;
    const engine_run::Result r = dir.run(
        "perft 2\n"
        "setboard 4k3/8/8/8/8/8/4r3/4K3 w - - 0 1\n"
        "perft 3\n"
        "perft 1\n"
        "quit\n");
    ASSERT_EQ(r.status, 0);
    const std::regex want(
        "\\.{20}\nnodes 400\ntime \\d+\\.\\d\\d sec\n"
        "\\.{3}\nnodes 126\ntime \\d+\\.\\d\\d sec\n"
        "\nnodes 3\ntime \\d+\\.\\d\\d sec\n");
    EXPECT_TRUE(std::regex_search(r.out, want)) << r.out;
}

TEST(PerftTranscript, ImpossibleDepthsAreRefused) {
    const engine_run::EngineDir dir;
    const engine_run::Result r = dir.run("perft -1\nperft 69\nperft 1\nquit\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Error (perft depth must be 0 to 68): -1\n"
                         "Error (perft depth must be 0 to 68): 69\n"
                         "\nnodes 20\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
