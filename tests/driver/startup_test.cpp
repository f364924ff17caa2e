// Start-up order and the end of a run, through the real binary.
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;
using Lines = std::vector<std::string>;

// What a run prints on the EngineDir's own configuration file before it answers any input. The
// first line comes before that file is read, the other two after it. Tests compare whole lists, so
// one extra, missing or reordered line fails them.
const Lines STARTUP = {"feature done=0", "EgbbProbe not Loaded!", "loading_time = 0s"};

Lines with_startup(const Lines& rest) {
    Lines all = STARTUP;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST(Startup, FirstLineComesBeforeAnyInputIsRead) {
    EngineDir dir;
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(), with_startup({"Bye Bye"}));
    EXPECT_EQ(r.err, "");
}

TEST(Startup, EndOfInputEndsQuietly) {
    EngineDir dir;
    const auto r = dir.run("");
    EXPECT_EQ(r.status, 0);
    // The goodbye belongs to quit: when input just runs out, the start-up lines are the last
    // output.
    EXPECT_EQ(r.lines(), STARTUP);
}

TEST(Startup, EmptyAndBlankLinesDoNothing) {
    EngineDir dir;
    // The carriage return counts as blank too, so a line ending in CR LF yields no unknown
    // command.
    const auto r = dir.run("\n   \n\t \r\n\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(), with_startup({"Bye Bye"}));
}

TEST(Startup, InputAfterQuitIsNotRead) {
    EngineDir dir;
    // Had foo been read, it would have left an error line of its own after the goodbye.
    const auto r = dir.run("quit\nfoo\n");
    EXPECT_EQ(r.lines(), with_startup({"Bye Bye"}));
}

TEST(Startup, EachUnknownWordGetsItsOwnErrorLine) {
    EngineDir dir;
    const auto r = dir.run("pong 5\n");
    EXPECT_EQ(r.lines(),
              with_startup({"Error (unknown command): pong", "Error (unknown command): 5"}));
}

struct ConfigFailure {
    const char* name;
    // Called once the name tavorin.ini is free; a maker that does nothing leaves the file missing.
    void (*make)(const EngineDir& dir);  // puts something unusable in place of tavorin.ini
    const char* message;
};

void PrintTo(const ConfigFailure& c, std::ostream* os) {
    *os << c.name;
}

class UnusableConfigFile : public ::testing::TestWithParam<ConfigFailure> {};

// The program ends after its message with a failure status, before the loader, the command
// line and the input.
TEST_P(UnusableConfigFile, EndsTheProgramWithAFailure) {
    EngineDir dir;
    // The directory comes with a configuration file, and creating a directory or link under a name
    // already taken would fail.
    std::filesystem::remove(dir.path() / "tavorin.ini");
    GetParam().make(dir);
    // Both foo and bar are unknown words, so either would add an error line if it were run.
    const auto r = dir.run("foo\n", {"bar"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", GetParam().message}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableConfigFile,
    ::testing::Values(ConfigFailure{"Missing", [](const EngineDir&) {}, "Tavorin.ini not found!"},
                      ConfigFailure{"Directory",
                                    [](const EngineDir& d) {
                                        std::filesystem::create_directory(d.path() / "tavorin.ini");
                                    },
                                    "Error (tavorin.ini cannot be read)"},
                      ConfigFailure{"DeviceOfZeros",
                                    [](const EngineDir& d) {
                                        // Reading this device never reaches an end, so a reader
                                        // waiting for one would hang.
                                        std::filesystem::create_symlink("/dev/zero",
                                                                        d.path() / "tavorin.ini");
                                    },
                                    "Error (tavorin.ini cannot be read)"},
                      ConfigFailure{"DanglingLink",
                                    [](const EngineDir& d) {
                                        // The link itself exists but its target does not, so the
                                        // answer is the one for a missing file.
                                        std::filesystem::create_symlink("nowhere.ini",
                                                                        d.path() / "tavorin.ini");
                                    },
                                    "Tavorin.ini not found!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A quit asked for is no failure.
TEST(Startup, QuitInTheConfigurationFileEndsWithSuccess) {
    EngineDir dir;
    dir.write("tavorin.ini", "quit\n");
    EXPECT_EQ(dir.run("foo\n").status, 0);
}

TEST(Startup, ConfigurationThenLoaderThenArgumentsThenInput) {
    EngineDir dir;
    dir.write("tavorin.ini", "from_ini\n");
    // Each source leaves its own line, so the order of the output shows the order of reading. The
    // arguments form one command list, with a command and its value as separate words: ht 1 gives
    // 16384 X 64 = 1048576 bytes, which is 1MB.
    const auto r = dir.run("from_input\n", {"ht", "1", "ht", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", "Error (unknown command): from_ini",
                                "EgbbProbe not Loaded!", "loading_time = 0s", "ht 16384 X 64 = 1MB",
                                "ht 0 X 64 = 0MB", "Error (unknown command): from_input"}));
}

TEST(Startup, QuitOnTheCommandLineEndsBeforeInput) {
    EngineDir dir;
    // Quit drops the arguments after it as well as the input: neither extra nor from_input gets an
    // error line.
    const auto r = dir.run("from_input\n", {"quit", "extra"});
    EXPECT_EQ(r.lines(), with_startup({"Bye Bye"}));
}

TEST(Startup, WordsAreSplitAtTabsAndCarriageReturns) {
    EngineDir dir;
    const auto r = dir.run("a\tb\r\n");
    EXPECT_EQ(r.lines(),
              with_startup({"Error (unknown command): a", "Error (unknown command): b"}));
}

TEST(Startup, LongLineIsRunWhole) {
    EngineDir dir;
    // A line cut into pieces would give several errors with shorter words instead of one with all
    // 300 letters.
    const std::string word(300, 'x');
    const auto r = dir.run(word + "\n");
    EXPECT_EQ(r.lines(), with_startup({"Error (unknown command): " + word}));
}

TEST(Startup, LastLineWithoutNewlineIsStillRun) {
    EngineDir dir;
    const auto r = dir.run("foo");
    EXPECT_EQ(r.lines(), with_startup({"Error (unknown command): foo"}));
}

TEST(Startup, MissingBitbaseLibraryIsReportedWithTheLoadingTime) {
    EngineDir dir;
    dir.write("tavorin.ini", "egbb_path ./nowhere/\n");
    const auto r = dir.run("");
    const auto lines = r.lines();
    // Stops the test here on a shorter output, since the unsigned size() - 2 would wrap round to a
    // huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "EgbbProbe not Loaded!");
    EXPECT_EQ(lines.back(), "loading_time = 0s");
}

}  // namespace
