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

TEST(ConfigFile, TextBeyond2047CharactersIsDroppedByWholeLines) {
    EngineDir dir;
    std::string text;
    for (int i = 0; i < 10; i++) text += std::string(199, 'a' + i) + "\n";  // 2000 characters
    // Ten lines fill 2000 characters and this one of 101 would make 2101. The short "after" would
    // still fit behind the first ten, but everything from the first line that does not fit is
    // dropped.
    text += std::string(100, 'z') + "\n";                                   // would pass 2047
    text += "after\n";
    dir.write("tavorin.ini", text);
    const auto r = dir.run("");
    const Lines out = config_output(r);
    // One error line and the ten lines kept. The error comes first because the cut is made before
    // the commands run.
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[0],
              "Error (tavorin.ini holds more than 2047 characters of commands): line 11 and all "
              "after it dropped");
    EXPECT_EQ(out[10], "Error (unknown command): " + std::string(199, 'j'));
}

TEST(ConfigFile, WordsBeyond255AreDroppedWithAnErrorLine) {
    EngineDir dir;
    std::string text;
    // Words are counted across lines: w0 to w254 are the 255 kept, and w255 to w299 are the 45
    // dropped.
    for (int i = 0; i < 300; i++) text += "w" + std::to_string(i) + "\n";
    dir.write("tavorin.ini", text);
    const auto r = dir.run("");
    const Lines out = config_output(r);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[0],
              "Error (tavorin.ini has more than 255 words): 45 words dropped, from \"w255\" on");
    EXPECT_EQ(out[1], "Error (unknown command): w0");
    EXPECT_EQ(out[255], "Error (unknown command): w254");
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
    // A directory of that name exists but cannot be read as text, which must be told apart from a
    // missing file. The file has to go first, since create_directory does not replace one. The
    // program ends before "foo" is read, still with status 0.
    std::filesystem::create_directory(dir.path() / "tavorin.ini");
    const auto r = dir.run("foo\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", "Error (tavorin.ini cannot be read)"}));
}

}  // namespace
