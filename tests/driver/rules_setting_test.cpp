// The search rules setting through the real binary: every way of setting it, a bad value
// refused, and a change while a search runs.
#include <string>

#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using transcript::Lines;

const std::string CLASSIC = "feature option=\"Rules -combo *classic /// modern\"";
const std::string MODERN = "feature option=\"Rules -combo classic /// *modern\"";

// The Rules line of xboard's features after the input, and every error line before it.
Lines rules_after(const std::string& input, const std::string& ini = "sd 2\n") {
    Lines kept;
    for (const std::string& l : transcript::talk(input + "protover 2\n", ini))
        if (l.rfind("Error", 0) == 0 || l.rfind("feature option=\"Rules", 0) == 0)
            kept.push_back(l);
    return kept;
}

struct Case {
    const char* name;
    std::string ini;
    std::string input;
    Lines expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RulesSetting : public ::testing::TestWithParam<Case> {};

TEST_P(RulesSetting, TakesEffectOrIsRefused) {
    const Case& c = GetParam();
    EXPECT_TRUE(transcript::conversation_is(c.expected, rules_after(c.input, c.ini)));
}

INSTANTIATE_TEST_SUITE_P(
    Driver, RulesSetting,
    ::testing::Values(Case{"ClassicByDefault", "sd 2\n", "", {CLASSIC}},
                      Case{"Ini", "sd 2\nrules modern\n", "", {MODERN}},
                      Case{"Command", "sd 2\n", "rules modern\n", {MODERN}},
                      Case{"BackToClassic", "sd 2\nrules modern\n", "rules classic\n", {CLASSIC}},
                      Case{"XboardOption", "sd 2\n", "option Rules=modern\n", {MODERN}},
                      Case{"BadValue",
                           "sd 2\nrules modern\n",
                           "rules Modern\nrules 1\n",
                           {"Error (rules takes classic or modern): rules Modern",
                            "Error (rules takes classic or modern): rules 1", MODERN}},
                      Case{"BadXboardValue",
                           "sd 2\n",
                           "option Rules=fast\n",
                           {"Error (Rules takes \"classic\" or \"modern\"): fast", CLASSIC}}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// The Rules option as a UCI front end sees it after the input.
std::string uci_rules_after(const std::string& input) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "sd 2\n");
    std::string seen;
    for (const std::string& l : engine_run::lines_of(dir.run("uci\n" + input + "uci\n").out))
        if (l.find("Rules") != std::string::npos) seen += l + "\n";
    return seen;
}

TEST(RulesSetting, UciComboOption) {
    const std::string classic =
        "option name Rules type combo default classic var classic var modern\n";
    const std::string modern =
        "option name Rules type combo default modern var classic var modern\n";
    EXPECT_EQ(uci_rules_after("setoption name Rules value modern\n"), classic + modern);
    EXPECT_EQ(uci_rules_after("setoption name Rules value Fast\n"),
              classic + "info string Error (Rules takes classic or modern): Fast\n" + classic);
}

// Accepted while a game's search runs, counting from the next search: the running search ends
// with its move, and no error.
TEST(RulesSetting, ChangeDuringAGameSearchCountsFromTheNextSearch) {
    engine_session::Session e("st 1\n");
    for (const char* line : {"xboard", "new", "force", "go"}) e.send(line);
    ASSERT_NE(e.wait_for(transcript::is_thinking_line), "");
    e.send("rules modern");
    ASSERT_NE(e.wait_for_prefix("move "), "");
    e.send("protover 2");
    EXPECT_EQ(e.wait_for_prefix("feature option=\"Rules"), MODERN);
    e.send("quit");
    for (const std::string& l : e.lines()) EXPECT_EQ(l.rfind("Error", 0), std::string::npos) << l;
}

// An analysis starts again with the new rules: its depths begin anew.
TEST(RulesSetting, ChangeDuringAnAnalysisRestartsIt) {
    engine_session::Session e;
    for (const char* line : {"xboard", "new", "analyze"}) e.send(line);
    const auto at_depth = [](int depth) {
        return [depth](const std::string& l) {
            return transcript::is_thinking_line(l) && std::stoi(l) == depth;
        };
    };
    ASSERT_NE(e.wait_for(at_depth(5)), "");
    e.send("rules modern");
    EXPECT_NE(e.wait_for(at_depth(2)), "");
    e.send("exit");
    e.send("quit");
}

}  // namespace
