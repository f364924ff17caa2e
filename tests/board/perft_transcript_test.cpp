// The "perft" command through the real binary's standard input and output.
#include <cctype>
#include <string>

#include "support/engine_run.h"

namespace {

// Replaces the seconds of every "time N.NN sec" line by "T", checking their form.
std::string mask_times(const std::string& out) {
    // Collects the text seen so far with times replaced; at is the start of the part not yet
    // copied.
    std::string masked;
    std::size_t at = 0;
    for (std::size_t p; (p = out.find("time ", at)) != std::string::npos;) {
        std::size_t q = p + 5;
        while (q < out.size() && std::isdigit(static_cast<unsigned char>(out[q]))) ++q;
        const bool digits_before = q > p + 5;
        // The length test comes first, so that out[q + 1] and out[q + 2] stay inside the string.
        const bool two_after = q + 3 <= out.size() && out[q] == '.' &&
                               std::isdigit(static_cast<unsigned char>(out[q + 1])) &&
                               std::isdigit(static_cast<unsigned char>(out[q + 2]));
        // Copies up to and including "time ". For "time 0.05 sec", q stops at the point and at
        // moves to " sec". A malformed time is left as it is, so the later comparison fails.
        masked += out.substr(at, p + 5 - at);
        if (digits_before && two_after) {
            masked += "T";
            at = q + 3;
        } else {
            at = p + 5;
        }
    }
    return masked + out.substr(at);
}

TEST(PerftTranscript, DotsCountAndTime) {
    const engine_run::EngineDir dir;
    const engine_run::Result r = dir.run(
        "perft 2\n"
        "setboard 4k3/8/8/8/8/8/4r3/4K3 w - - 0 1\n"
        "perft 3\n"
        "perft 1\n"
        "quit\n");
    ASSERT_EQ(r.status, 0);
    // One dot is expected per root move: 20 at the start and three in the check position. The
    // depth 1 run prints none.
    const std::string want = std::string(20, '.') + "\nnodes 400\ntime T sec\n" +
                             "...\nnodes 126\ntime T sec\n" + "\nnodes 3\ntime T sec\n";
    EXPECT_NE(mask_times(r.out).find(want), std::string::npos) << r.out;
}

TEST(PerftTranscript, ImpossibleDepthsAreRefused) {
    const engine_run::EngineDir dir;
    // The closing "perft 1" shows that a refused depth leaves the session and the start position
    // usable.
    const engine_run::Result r = dir.run("perft -1\nperft 69\nperft 1\nquit\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Error (perft depth must be 0 to 68): -1\n"
                         "Error (perft depth must be 0 to 68): 69\n"
                         "\nnodes 20\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
