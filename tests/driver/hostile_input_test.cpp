// Malformed and over-long outside input through the real binary: every line ends in a clear
// answer, and the engine is still there to say goodbye.
#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;

const std::vector<std::string> MALFORMED_FEN = {
    "setboard",
    "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "setboard 99999999/9/9/9/9/9/9/9/9/9/9/9 w KQkq - 0 1",
    "setboard kkkkkkkk/KKKKKKKK/pppppppp/PPPPPPPP/8/8/8/8 b KQkq e3 -5 -7",
    "setboard 4k3/8/8/8/8/8/8/4K3 w KQkq z9 99999999999999999999 99999999999999999999",
    "setboard 4k3/8/8/8/8/8/8/4K3 x ???? ?? 0 2147483647",
    "setboard " + std::string(600, '/') + " w - - 0 1",
    "setboard " + std::string(300, 'P') + " " + std::string(300, 'q'),
    "setboard %s%s%n %d %x %p",
};

std::string hostile_lines() {
    std::string text;
    for (const std::string& line : MALFORMED_FEN) text += line + "\n";
    text += std::string(5000, 'a') + "\n";
    text += std::string(1000, ' ') + "x\n";
    text += std::string(700, '\t') + "\n";
    text += std::string("\x01\x02\xff\xfe binary \x7f\n");
    text += std::string("nul\0inside\n", 11);
    text += "\r\r\r\n";
    return text;
}

TEST(HostileInput, MalformedFenAndOverLongLinesNeverStopTheEngine) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    const auto r = dir.run(hostile_lines() + "new\nd\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto lines = r.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "Bye Bye");
    // The engine still holds a sound game afterwards: "new" and "d" show the start position.
    EXPECT_EQ(lines[lines.size() - 2], "\tRNBQKBNR");
    EXPECT_EQ(lines[lines.size() - 9], "\trnbqkbnr");
}

TEST(HostileInput, SameInputInTheConfigurationFileAndOnTheCommandLine) {
    EngineDir dir;
    dir.write("tavorin.ini", hostile_lines());
    std::vector<std::string> args = {"setboard", "8/8/8/8", "w", std::string(3000, 'Q')};
    const auto r = dir.run("quit\n", args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.lines().empty());
    EXPECT_EQ(r.lines().back(), "Bye Bye");
}

// Words that look like moves but are not in the form the protocol gives them (two squares
// and an optional promotion letter) are refused whole, not played as their first letters.
// Words in that form that the position does not allow are illegal moves, which a front end
// takes back.
TEST(HostileInput, MalformedMovesAreUnknownCommandsAndChangeNothing) {
    const std::vector<std::string> words = {"e2e4e5", "E2E4E5", "e2e4qq", "e2e44", "e2e4=", "e2-e4",
                                            "e2xe4",  "Pe2e4",  "1e2e4",  "e2",    "e2e",   "ee24",
                                            "e2e9",   "i2i4",   "e2 e4",  "e2e4."};
    const std::vector<std::string> illegal = {"e2e4x", "e2e4q", "g1f3n", "e7e5", "e2e5", "e1e2"};
    std::string input = "new\nforce\n";
    std::vector<std::string> expected;
    for (const std::string& w : words) {
        input += w + "\n";
        // "e2 e4" is two words on one line, each refused on its own.
        if (w == "e2 e4") {
            expected.push_back("Error (unknown command): e2");
            expected.push_back("Error (unknown command): e4");
        } else {
            expected.push_back("Error (unknown command): " + w);
        }
    }
    for (const std::string& w : illegal) {
        input += w + "\n";
        expected.push_back("Illegal move: " + w);
    }
    EngineDir dir;
    const auto r = dir.run(input + "d\nquit\n");
    const auto lines = r.lines();
    for (const std::string& e : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e;
    // Nothing was played: the start position, then the goodbye.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[lines.size() - 3], "\tPPPPPPPP");
    EXPECT_EQ(lines[lines.size() - 5], "\t________");  // the fourth rank: no pawn on e4
}

TEST(HostileInput, NumericSettingsRefuseWordsThatAreNotNumbers) {
    EngineDir dir;
    const auto r = dir.run("ht abc\nmt two\nresign x\nht 1\nquit\n");
    const auto lines = r.lines();
    for (const char* e : {"Error (not a number): ht abc", "Error (not a number): mt two",
                          "Error (not a number): resign x", "ht 16384 X 64 = 1MB"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e << "\n" << r.out;
    EXPECT_EQ(r.out.find("processors ["), std::string::npos) << r.out;
}

}  // namespace
