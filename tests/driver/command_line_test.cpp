// Command-line arguments run as one command list after the configuration file.
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;
using Lines = std::vector<std::string>;

// Each case names its test and says which arguments to pass and whether a configuration file lies
// in the directory.
struct AnswerCase {
    const char* name;
    Lines args;
    bool ini;  // a tavorin.ini that would print a line is there
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswersAtOnce : public ::testing::TestWithParam<AnswerCase> {};

// --help and --version start nothing: no tavorin.ini is read (or needed), no log file is made,
// no input is read, and the exit status is 0.
TEST_P(AnswersAtOnce, WithoutStartingTheEngine) {
    const AnswerCase& c = GetParam();
    EngineDir dir;
    if (c.ini) {
        // If this file were read, its name command would answer with a line starting "Hello",
        // which the search below would find.
        dir.write("tavorin.ini", "name FromIni\n");
    } else {
        // remove is no error when the file is absent, so the case holds whether or not EngineDir
        // puts one there.
        std::filesystem::remove(dir.path() / "tavorin.ini");
    }
    // The input has a name command of its own, so reading it would show as "Hello" or as the "Bye
    // Bye" of quit.
    const auto r = dir.run("name FromInput\nquit\n", c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.lines().empty());
    for (const char* engine_line : {"feature done=0", "Hello", "Tavorin.ini not found!", "Bye Bye"})
        EXPECT_EQ(r.out.find(engine_line), std::string::npos) << engine_line << " in\n" << r.out;
    // is_empty throws if the path does not exist, so the log directory has to be there and hold
    // nothing.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "log"));
}

// The lambda makes the case's name part of the test's name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Options, AnswersAtOnce,
    ::testing::Values(AnswerCase{"Help", {"--help"}, true}, AnswerCase{"ShortHelp", {"-h"}, true},
                      AnswerCase{"Version", {"--version"}, true},
                      AnswerCase{"HelpWithoutIni", {"--help"}, false},
                      AnswerCase{"VersionWithoutIni", {"--version"}, false},
                      AnswerCase{"HelpBeforeCommands", {"--help", "sd", "6"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpPrintsAShortUsage) {
    EngineDir dir;
    const auto r = dir.run("", {"--help"});
    const Lines lines = r.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Usage: tavorin [--] [COMMAND ...]");
    EXPECT_LE(lines.size(), 12u);
    EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
}

// The version printed is the one the engine gives front ends in both protocols.
TEST(CommandLine, VersionIsTheOneTheProtocolsName) {
    EngineDir dir;
    const auto v = dir.run("", {"--version"});
    ASSERT_EQ(v.lines().size(), 1u) << v.out;
    const std::string line = v.lines()[0];
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    ASSERT_EQ(line.rfind("tavorin ", 0), 0u) << line;
    // The prefix "tavorin " is 8 characters long; what follows is the bare version.
    const std::string version = line.substr(8);
    EXPECT_FALSE(version.empty());
    const auto x = dir.run("xboard\nprotover 2\nquit\n");
    EXPECT_NE(x.out.find("myname=\"Tavorin_" + version + "\""), std::string::npos) << x.out;
    const auto u = dir.run("uci\nquit\n");
    // The newline in the pattern makes the match end with the version, so extra text after it
    // would fail.
    EXPECT_NE(u.out.find("id name Tavorin " + version + "\n"), std::string::npos) << u.out;
}

// An option the program does not know: the usage on standard error, status 2, nothing started.
TEST(CommandLine, UnknownOptionsGiveTheUsageAndStatusTwo) {
    // A known option with a value attached, a negative number and three dashes count as unknown
    // options too, not as engine commands.
    for (const char* option : {"--foo", "--version=1", "--help=x", "-x", "-5", "---"}) {
        EngineDir dir;
        const auto r = dir.run("name FromInput\nquit\n", {option, "name", "x"});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_EQ(r.out, "") << option;
        EXPECT_EQ(r.err.rfind(std::string("tavorin: unknown option ") + option + "\nUsage: ", 0),
                  0u)
            << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "log")) << option;
    }
}

// Only a first argument is taken as an option; "--" ends the options, and other words are
// engine commands as always.
TEST(CommandLine, OtherArgumentsStayEngineCommands) {
    struct Case {
        Lines args;
        Lines answers;
    };
    // An option word in second place is a command or a command's value. "--" is itself removed, so
    // alone it leaves an empty list, while a single "-" is a command word.
    const Case cases[] = {
        {{"ht", "0", "--helpme"}, {"ht 0 X 64 = 0MB", "Error (unknown command): --helpme"}},
        {{"name", "--version"}, {"Hello --version!"}},
        {{"--", "name", "--foo"}, {"Hello --foo!"}},
        {{"--", "--help"}, {"Error (unknown command): --help"}},
        {{"--"}, {}},
        {{"-"}, {"Error (unknown command): -"}},
    };
    for (const Case& c : cases) {
        EngineDir dir;
        const auto r = dir.run("quit\n", c.args);
        EXPECT_EQ(r.status, 0);
        // An ordinary start prints these three lines before the arguments run, which is why the
        // tests below look for the first answer at index 3.
        Lines expected = {"feature done=0", "EgbbProbe not Loaded!", "loading_time = 0s"};
        expected.insert(expected.end(), c.answers.begin(), c.answers.end());
        expected.push_back("Bye Bye");
        EXPECT_EQ(r.lines(), expected) << c.args[0];
    }
}

TEST(CommandLine, ArgumentsAreJoinedIntoOneList) {
    EngineDir dir;
    const auto r = dir.run("", {"a b", "c"});
    const Lines lines = r.lines();
    // Three start lines and three answers: "a b" is split at its space like typed text. Without a
    // quit there is no "Bye Bye".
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
    // Ten arguments take 2000 characters and the eleventh would pass 2047, so 3 start lines, 1
    // error line and 10 answers remain.
    ASSERT_EQ(lines.size(), 14u);
    // The eleventh argument is made of 'a' + 10 = 'k', and the message quotes just its first 40
    // characters.
    EXPECT_EQ(lines[3],
              "Error (command line longer than 2047 characters): arguments 11 to 12 "
              "dropped, from \"" +
                  std::string(40, 'k') + "\" on");
    EXPECT_EQ(lines[4], "Error (unknown command): " + std::string(199, 'a'));
    EXPECT_EQ(lines[13], "Error (unknown command): " + std::string(199, 'j'));
}

TEST(CommandLine, WordsBeyond255AreDroppedWithAnErrorLine) {
    EngineDir dir;
    // 300 words of one letter take about 600 characters, well within 2047, so the limit on words
    // is the one that applies.
    std::vector<std::string> args(300, "x");
    const auto r = dir.run("", args);
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 3u + 1u + 255u);
    EXPECT_EQ(lines[3],
              "Error (the command line has more than 255 words): 45 words dropped, from \"x\" on");
}

TEST(CommandLine, HugeSingleArgumentIsDropped) {
    EngineDir dir;
    // "ok" would fit by itself, but dropping runs from the first argument that does not fit to the
    // end, so no command runs.
    const auto r = dir.run("", {std::string(5000, 'q'), "ok"});
    const Lines lines = r.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3],
              "Error (command line longer than 2047 characters): arguments 1 to 2 "
              "dropped, from \"" +
                  std::string(40, 'q') + "\" on");
}

}  // namespace
