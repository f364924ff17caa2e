// Reading tavorin.ini, through the real binary.
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;
using Lines = std::vector<std::string>;

// The lines the configuration file produced: those between "feature done=0" and the loader.
Lines config_output(const engine_run::Result& r) {
    Lines lines = r.lines();
    Lines mid;
    // Starts at 1 to leave out "feature done=0". If the loader's line is missing, the rest of the
    // output is returned, so an early exit shows up in the comparison.
    for (std::size_t i = 1; i < lines.size() && lines[i] != "EgbbProbe not Loaded!"; i++) {
        mid.push_back(lines[i]);
    }
    return mid;
}

TEST(ConfigFile, CommentAndEmptyLinesAreSkipped) {
    EngineDir dir;
    // The last line starts with spaces, so its number sign is not the line's first character and
    // the word is run as a command.
    dir.write("tavorin.ini", "# comment\n/ slash comment\n\nword1\n  #inner\n");
    const auto r = dir.run("");
    // A number sign that does not open its line is part of an ordinary word.
    EXPECT_EQ(config_output(r),
              (Lines{"Error (unknown command): word1", "Error (unknown command): #inner"}));
}

TEST(ConfigFile, LongCommentLineIsSkippedWhole) {
    EngineDir dir;
    // A reader that took the line in pieces and judged each piece afresh would run "tail" as a
    // command.
    dir.write("tavorin.ini", "#" + std::string(400, 'c') + " tail\nword\n");
    const auto r = dir.run("");
    EXPECT_EQ(config_output(r), (Lines{"Error (unknown command): word"}));
}

TEST(ConfigFile, LongCommandLineIsNotCutAtPieceBoundaries) {
    EngineDir dir;
    const std::string word(300, 'w');
    dir.write("tavorin.ini", word + "\n");
    const auto r = dir.run("");
    EXPECT_EQ(config_output(r), (Lines{"Error (unknown command): " + word}));
}

TEST(ConfigFile, FileIsOneCommandListAcrossLines) {
    EngineDir dir;
    // "quit" ends the list before the next line of the file, and standard input is not read
    // either. The output stops before the loader's line, so the whole of it can be compared.
    dir.write("tavorin.ini", "quit\nnever_run\n");
    const auto r = dir.run("never_read\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", "Bye Bye"}));
}

TEST(ConfigFile, LastLineWithoutNewlineCounts) {
    EngineDir dir;
    dir.write("tavorin.ini", "a\nb");
    const auto r = dir.run("");
    EXPECT_EQ(config_output(r),
              (Lines{"Error (unknown command): a", "Error (unknown command): b"}));
}

TEST(ConfigFile, LongFileRunsWhole) {
    EngineDir dir;
    std::string text;
    for (int i = 0; i < 10; i++) text += std::string(199, 'a' + i) + "\n";  // 2000 characters
    text += std::string(100, 'z') + "\n";
    text += "after\n";
    dir.write("tavorin.ini", text);
    const Lines out = config_output(dir.run(""));
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], "Error (unknown command): " + std::string(199, 'a'));
    EXPECT_EQ(out[10], "Error (unknown command): " + std::string(100, 'z'));
    EXPECT_EQ(out[11], "Error (unknown command): after");
}

// No count of words cuts a command: its value after the 255th word is still its own.
TEST(ConfigFile, EveryWordRuns) {
    EngineDir dir;
    std::string text;
    for (int i = 0; i < 300; i++) text += "w" + std::to_string(i) + "\n";
    dir.write("tavorin.ini", text + "ht\n1\n");
    const Lines out = config_output(dir.run(""));
    ASSERT_EQ(out.size(), 301u);
    EXPECT_EQ(out[0], "Error (unknown command): w0");
    EXPECT_EQ(out[299], "Error (unknown command): w299");
    EXPECT_EQ(out[300], "ht 16384 X 64 = 1MB");
}

// NUL would glue two lines, other control bytes would reach the front end raw: such lines are
// left out, with one line for all of them that repeats none of their bytes.
TEST(ConfigFile, LinesWithControlCharactersAreLeftOut) {
    EngineDir dir;
    const char text[] =
        "alpha\nbin\x01\x02"
        "ary quit\nnul\0quit\n\x7f\x1b[2J\nomega\n";
    dir.write("tavorin.ini", std::string(text, sizeof text - 1));
    const auto r = dir.run("");
    EXPECT_EQ(
        config_output(r),
        (Lines{"Error (tavorin.ini: control characters in 3 lines, the first line 2): left out",
               "Error (unknown command): alpha", "Error (unknown command): omega"}));
    for (char ch : r.out)
        EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << static_cast<int>(ch);
}

TEST(ConfigFile, EchoComesBeforeTheFilesOwnLogOn) {
    // Logging is off while the file is read, so the echo is never in the log; the file's own
    // commands after "log on" are.
    EngineDir dir;
    dir.write("tavorin.ini", "# note\nlog on\nafter_log\n");
    (void)dir.run("");
    const std::string log = dir.read("log/log000.txt");
    EXPECT_EQ(log.find("tavorin.ini ="), std::string::npos) << log;
    // Position 0 means more than being found: nothing may stand in the log before the answer to
    // the first command after "log on".
    EXPECT_EQ(log.find("Error (unknown command): after_log\n"), 0u) << log;
}

TEST(ConfigFile, RepositoryDefaultRunsWithoutErrors) {
    EngineDir dir;
    // Runs a copy of the repository's own file, so a setting there that the engine no longer
    // accepts fails this test.
    dir.write("tavorin.ini",
              engine_run::read_file(std::string(TAVORIN_SOURCE_DIR) + "/tavorin.ini"));
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_EQ(r.lines().back(), "Bye Bye");
    // The default switches the log on, so the settings' answers are logged as well.
    EXPECT_NE(dir.read("log/log000.txt").find("processors [1]"), std::string::npos);
}

TEST(ConfigFile, UnreadableFileEndsTheProgramWithAnErrorLine) {
    EngineDir dir;
    std::filesystem::remove(dir.path() / "tavorin.ini");
    std::filesystem::create_directory(dir.path() / "tavorin.ini");
    const auto r = dir.run("foo\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", "Error (tavorin.ini cannot be read)"}));
}

}  // namespace
