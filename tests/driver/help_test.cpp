// The help listing: spelt right, and saying what the commands really do.
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using transcript::Lines;
using transcript::talk;

bool has_line(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(HelpText, HasNoneOfTheOldMisspellings) {
    const Lines lines = talk("help\n");
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines)
        for (const char* wrong : {"restult", "evalution", "postions", "syle "})
            EXPECT_EQ(l.find(wrong), std::string::npos) << l;
}

// How many thinking lines a two-ply search prints after the given command.
int thinking_lines_after(const std::string& command) {
    engine_session::Session engine("sd 2\n");
    for (const char* line : {"xboard", "new", "force"}) engine.send(line);
    engine.send(command);
    engine.send("go");
    const std::string move = engine.wait_for_prefix("move ");
    engine.send("quit");
    EXPECT_FALSE(move.empty()) << command;
    int thinking = 0;
    for (const std::string& l : engine.lines()) thinking += transcript::is_thinking_line(l);
    return thinking;
}

// "post" and "nopost" are listed as ignored, and they are: only "pvstyle 1" hides the thinking.
TEST(HelpText, PostAndNopostAreIgnoredAsItSays) {
    const Lines lines = talk("help\n");
    EXPECT_TRUE(
        has_line(lines, "nopost -- Ignored: thinking is still shown ('pvstyle 1' hides it)."));
    EXPECT_TRUE(has_line(lines, "post -- Ignored: thinking is shown unless 'pvstyle 1' is set."));
    EXPECT_GT(thinking_lines_after("nopost"), 0);
    EXPECT_GT(thinking_lines_after("post"), 0);
    EXPECT_EQ(thinking_lines_after("pvstyle 1"), 0);
}

}  // namespace
