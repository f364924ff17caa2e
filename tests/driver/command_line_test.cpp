// Command-line arguments run as one command list after the configuration file.
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;
using Lines = std::vector<std::string>;

TEST(CommandLine, ArgumentsAreJoinedIntoOneList) {
    EngineDir dir;
    const auto r = dir.run("", {"a b", "c"});
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Error (unknown command): a");
    EXPECT_EQ(lines[4], "Error (unknown command): b");
    EXPECT_EQ(lines[5], "Error (unknown command): c");
}

TEST(CommandLine, ArgumentsBeyond2047CharactersAreDroppedWhole) {
    EngineDir dir;
    std::vector<std::string> args;
    for (int i = 0; i < 12; i++) args.push_back(std::string(199, 'a' + i));  // 200 each with space
    const auto r = dir.run("", args);
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[3],
              "Error (command line longer than 2047 characters): arguments 11 to 12 "
              "dropped, from \"" +
                  std::string(40, 'k') + "\" on");
    EXPECT_EQ(lines[4], "Error (unknown command): " + std::string(199, 'a'));
    EXPECT_EQ(lines[13], "Error (unknown command): " + std::string(199, 'j'));
}

TEST(CommandLine, WordsBeyond255AreDroppedWithAnErrorLine) {
    EngineDir dir;
    std::vector<std::string> args(300, "x");
    const auto r = dir.run("", args);
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 3u + 1u + 255u);
    EXPECT_EQ(lines[3],
              "Error (the command line has more than 255 words): 45 words dropped, from \"x\" on");
}

TEST(CommandLine, HugeSingleArgumentIsDropped) {
    EngineDir dir;
    const auto r = dir.run("", {std::string(5000, 'q'), "ok"});
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3],
              "Error (command line longer than 2047 characters): arguments 1 to 2 "
              "dropped, from \"" +
                  std::string(40, 'q') + "\" on");
}

}  // namespace
