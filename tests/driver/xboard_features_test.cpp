// What an xboard front end finds after "protover": ping, memory, cores and the settings of its
// Engine Settings dialog, through the real binary.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/skill_elo.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using transcript::conversation_is;
using transcript::Lines;
using transcript::talk;

// No setting shows up in this line, so features() puts it unchanged at the head of every expected
// answer. The engine's name is spelled out in it and has to be altered together with the one the
// engine sends.
const char* const FIRST_FEATURES =
    "feature sigint=0 sigterm=0 setboard=1 draw=0 colors=0 name=1 myname=\"Tavorin_2.5\"";

// Holds the dialog's values as the text xboard is sent, ready to be spliced into the option lines.
// The defaults describe an engine started with INI, so INI and these members must change together:
// "book on" gives "1", and "egbb_cache_size 4" gives "4". In the two combo settings the star marks
// the entry in force.
struct Settings {
    std::string book = "1";
    std::string resign = "600";
    std::string style = "*thinking lines /// statistics only";
    std::string path = "./egbb/";
    std::string load_type = "1";
    std::string cache = "4";
    std::string pawn_hash = "0";
    std::string eval_hash = "0";
    std::string multi_pv = "1";
    std::string skill = "20";
    std::string limit_strength = "0";
    std::string elo = std::to_string(MAX_SKILL_ELO);
    std::string weights = "default";
    std::string rules = "*classic /// modern";
};

// The answer to "protover 2" with these values in force.
Lines features(const Settings& s) {
    // The Elo limits come from the constants in skill_elo.h, while the other ranges are written
    // out here, so a new limit for one of those in the engine has to be repeated in this list. The
    // order is the order in which the lines are expected.
    return {FIRST_FEATURES,
            "feature ping=1 memory=1 smp=1 exclude=1 analyze=1",
            "feature option=\"Book -check " + s.book + "\"",
            "feature option=\"Resign threshold -spin " + s.resign + " 0 30000\"",
            "feature option=\"Thinking style -combo " + s.style + "\"",
            "feature option=\"Bitbase path -path " + s.path + "\"",
            "feature option=\"Bitbase load type -spin " + s.load_type + " 0 3\"",
            "feature option=\"Bitbase cache (MB) -spin " + s.cache + " 0 2047\"",
            "feature option=\"Pawn hash (MB) -spin " + s.pawn_hash + " 0 2048\"",
            "feature option=\"Evaluation hash (MB) -spin " + s.eval_hash + " 0 2048\"",
            "feature option=\"MultiPV -spin " + s.multi_pv + " 1 64\"",
            "feature option=\"Skill level -spin " + s.skill + " 0 20\"",
            "feature option=\"Limit strength -check " + s.limit_strength + "\"",
            "feature option=\"Elo -spin " + s.elo + " " + std::to_string(MIN_SKILL_ELO) + " " +
                std::to_string(MAX_SKILL_ELO) + "\"",
            "feature option=\"Weights -file " + s.weights + "\"",
            "feature option=\"Rules -combo " + s.rules + "\"",
            "feature done=1"};
}

// Appends the parts in the order given. The tests use it to put table sizes or error messages,
// which come out first, ahead of the features block.
Lines join(std::vector<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// No book file in the test directory: "book on" sets the switch all the same.
const std::string INI = "sd 2\nbook on\negbb_path ./egbb/\negbb_cache_size 4\negbb_load_type 1\n";

// The first run checks the defaults of Settings against INI alone, the second checks values set in
// the configuration file. Load type and cache are left out of the second set, so they must still
// show what INI gave them.
TEST(XboardFeatures, ProtoverAnnouncesPingMemoryCoresAndTheSettingsInForce) {
    EXPECT_TRUE(conversation_is(features({}), talk("xboard\nprotover 2\n", INI)));
    Settings changed;
    changed.book = "0";
    changed.resign = "900";
    changed.style = "thinking lines /// *statistics only";
    changed.path = "/nowhere";
    changed.pawn_hash = "4";
    changed.eval_hash = "8";
    changed.skill = "3";
    changed.limit_strength = "1";
    changed.elo = "1234";
    // The added lines follow INI, which already holds "book on" and a bitbase path. The expected
    // "0" and "/nowhere" therefore also check that a later line overrides an earlier one.
    const std::string ini = INI +
                            "book off\nresign 900\npvstyle 1\npht 4\neht 8\negbb_path /nowhere\n"
                            "skill 3\nlimit_strength on\nelo 1234\n";
    // The size lines show the table really made, in whole megabytes rounded down: 174762 entries
    // of 24 bytes are 4194288 bytes, 16 short of 4 MB, hence "3MB". The dialog still shows the 4
    // that was asked for. 524288 X 16 is exactly 8 MB.
    EXPECT_TRUE(conversation_is(
        join({{"pht 174762 X 24 = 3MB", "eht 524288 X 16 = 8MB"}, features(changed)}),
        talk("xboard\nprotover 2\n", ini)));
}

// Makes the changes through "option" commands and reads them back with a closing "protover 2". The
// path is the one dialog setting not altered, so it keeps its value from INI.
TEST(XboardFeatures, OptionCommandsChangeTheSettings) {
    Settings changed;
    changed.book = "0";
    changed.resign = "250";
    changed.style = "thinking lines /// *statistics only";
    changed.load_type = "3";
    changed.cache = "16";
    changed.pawn_hash = "1";
    changed.eval_hash = "2";
    changed.multi_pv = "5";
    changed.skill = "7";
    changed.limit_strength = "1";
    changed.elo = "1500";
    // A combo choice is sent as the bare entry name, without the star that marks it in the
    // features answer. The final "protover 2" must stay last, since it reports the values in force
    // at that point.
    const Lines answers = talk(
        "option Book=0\noption Resign threshold=250\noption Thinking style=statistics only\n"
        "option Bitbase load type=3\noption Bitbase cache (MB)=16\noption Pawn hash (MB)=1\n"
        "option Evaluation hash (MB)=2\noption MultiPV=5\noption Skill level=7\n"
        "option Limit strength=1\noption Elo=1500\nprotover 2\n",
        INI);
    // Of these options only the two hash sizes print a line of their own. 43690 entries of 24
    // bytes are 1048560 bytes, just under 1 MB, so the rounded figure is "0MB" although the
    // setting reads 1.
    EXPECT_TRUE(conversation_is(
        join({{"pht 43690 X 24 = 0MB", "eht 131072 X 16 = 2MB"}, features(changed)}), answers));
}

// The numbers lie just past their limits: 21 and -1 around 0 to 20, one below and one above the
// Elo range, and 4294967296, which is 2 to the power 32 and one too many for 32 unsigned bits.
TEST(XboardFeatures, BadStrengthValuesChangeNothing) {
    const std::string below = std::to_string(MIN_SKILL_ELO - 1);
    const std::string above = std::to_string(MAX_SKILL_ELO + 1);
    const Lines answers =
        talk("skill 21\nskill -1\nskill x\nskill_seed 4294967296\nlimit_strength yes\nelo " +
                 below + "\nelo " + above +
                 "\noption Skill level=21\noption Limit strength=2\noption Elo=12x\nprotover 2\n",
             INI);
    // Each refusal repeats the command as it was typed, so the same bad value reads differently
    // from "skill" and from "option Skill level". The untouched default features at the end prove
    // that nothing was stored. The seed is not among them, so for it only the message is checked.
    EXPECT_TRUE(conversation_is(
        join({{"Error (out of range): skill 21", "Error (out of range): skill -1",
               "Error (not a number): skill x", "Error (out of range): skill_seed 4294967296",
               "Error (not on or off): limit_strength yes", "Error (out of range): elo " + below,
               "Error (out of range): elo " + above, "Error (out of range): option Skill level=21",
               "Error (out of range): option Limit strength=2",
               "Error (not a number): option Elo=12x"},
              features({})}),
        answers));
}

// Analysis with three lines: at every depth three thinking lines with different first moves.
TEST(XboardFeatures, MultiPvAnalysisShowsThreeLinesPerDepth) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "sd 5\n");
    std::map<int, std::vector<std::string>> first_moves;
    // The run goes on until three lines of depth 5 have come, one for each MultiPV line. Stopping
    // at the first would leave depth 5 short of the three moves checked below.
    for (const std::string& line :
         engine_run::lines_of(dir.run_until("option MultiPV=3\nanalyze\n", "^5 ", 3).out)) {
        if (!transcript::is_thinking_line(line)) continue;
        std::stringstream words(line);
        int depth = 0;
        std::string score, time, nodes, first;
        // A thinking line starts with depth, score, time and nodes, and the fifth word is the
        // first move. The middle three are read only to get past them.
        words >> depth >> score >> time >> nodes >> first;
        first_moves[depth].push_back(first);
    }
    // Must stop the test on failure: with an empty map the loop below would check nothing and
    // pass.
    ASSERT_EQ(first_moves.size(), 4u);  // depths 2 to 5
    for (const auto& [depth, moves] : first_moves) {
        ASSERT_EQ(moves.size(), 3u) << depth;
        // The set drops repeats, so a move shown twice at one depth would give 2 instead of 3.
        EXPECT_EQ(std::set<std::string>(moves.begin(), moves.end()).size(), 3u) << depth;
    }
}

// The first moves of the analysis lines, by depth.
std::map<int, std::set<std::string>> analysed_moves(const std::string& input) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "sd 4\n");
    std::map<int, std::set<std::string>> moves;
    // Ends at the first line of depth 4, so the set for that depth may hold fewer moves than a
    // finished search would show.
    for (const std::string& line : engine_run::lines_of(dir.run_until(input, "^4 ").out)) {
        if (!transcript::is_thinking_line(line)) continue;
        std::stringstream words(line);
        int depth = 0;
        std::string score, time, nodes, first;
        words >> depth >> score >> time >> nodes >> first;
        moves[depth].insert(first);
    }
    return moves;
}

TEST(XboardFeatures, ExcludedMovesAreLeftOutOfTheAnalysis) {
    // The commands build on one another: everything is excluded, e2e4, a2a3 and d2d4 are let back
    // in, and a2a3 is taken out again. Two moves remain, typed as e2e4 but printed as e2-e4.
    const auto kept = analysed_moves(
        "new\nforce\nexclude all\ninclude e2e4\ninclude a2a3\nexclude a2a3\ninclude d2d4\n"
        "analyze\n");
    ASSERT_EQ(kept.size(), 3u);  // depths 2 to 4
    for (const auto& [depth, moves] : kept)
        for (const std::string& m : moves) EXPECT_TRUE(m == "e2-e4" || m == "d2-d4") << m;
    // They belong to the position: after a move and back they no longer count.
    const auto all = analysed_moves("new\nforce\nexclude all\ne2e4\nundo\nanalyze\n");
    // With the exclusions still in force no move would be left to analyse and the map would be
    // empty, so three depths show that they were dropped.
    ASSERT_EQ(all.size(), 3u);
}

// An analysis that has ended by itself (its depth reached, or every move excluded) starts again
// when its moves or its number of lines change; each search ends with its statistics line.
TEST(XboardFeatures, AnEndedAnalysisStartsAgainWhenItsMovesOrLinesChange) {
    engine_session::Session e("sd 3\n");
    e.send("new");
    e.send("force");
    e.send("exclude all");
    e.send("analyze");
    // With every move excluded the analysis ends at once, which gives the first ended search to
    // start again from.
    ASSERT_NE(e.wait_for_prefix("no moves", 20000), "");
    e.send("include e2e4");
    const std::string only = e.wait_for_prefix("3 ", 20000);
    EXPECT_NE(only.find(" e2-e4"), std::string::npos) << only;
    // Waiting for the statistics line makes sure this search is over before the next command. It
    // also uses the line up, so that the next wait for "nodes = " can only be met by the restarted
    // search.
    ASSERT_NE(e.wait_for_prefix("nodes = ", 20000), "");
    e.send("include all");
    ASSERT_NE(e.wait_for_prefix("nodes = ", 20000), "");
    e.send("option MultiPV=2");
    // Two waits for depth 3, because MultiPV=2 shows two lines at that depth.
    ASSERT_NE(e.wait_for_prefix("3 ", 20000), "");
    ASSERT_NE(e.wait_for_prefix("3 ", 20000), "");
    ASSERT_NE(e.wait_for_prefix("nodes = ", 20000), "");
    e.send("quit");
    EXPECT_TRUE(e.exited_within(20000));
}

// Only an analysis leaves them out: the engine's own move may be any.
TEST(XboardFeatures, ExclusionsLeaveTheEnginesMoveAlone) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "sd 3\n");
    // "exclude all" is the hardest case: if it applied to "go", there would be no move to play.
    // The star stands for whichever move is chosen.
    EXPECT_TRUE(conversation_is(
        {"move *"}, transcript::protocol_lines(dir.run("new\nforce\nexclude all\ngo\n").out)));
}

TEST(XboardFeatures, ThinkingStyleChosenInTheDialogHidesTheThinkingLines) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "sd 4\n");
    // This run is the control: the same search with the default style must show thinking lines, or
    // finding none in the second run would prove nothing.
    const auto with_lines = engine_run::lines_of(dir.run_until("new\nforce\ngo\n", "^move ").out);
    const auto without = engine_run::lines_of(
        dir.run_until("option Thinking style=statistics only\nnew\nforce\ngo\n", "^move ").out);
    auto thinking = [](const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& l : lines) n += transcript::is_thinking_line(l) ? 1 : 0;
        return n;
    };
    EXPECT_GT(thinking(with_lines), 0);
    EXPECT_EQ(thinking(without), 0);
}

struct Case {
    const char* name;
    std::string input;
    Lines expected;
};

// GoogleTest finds this overload through the namespace of Case, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FeatureConversation : public ::testing::TestWithParam<Case> {};

TEST_P(FeatureConversation, AnswersAsXboardExpects) {
    const Case& c = GetParam();
    EXPECT_TRUE(conversation_is(c.expected, talk(c.input)));
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores. In the memory case 100 falls to 64, as 1048576 X 64 bytes is 64 MB and doubling it
// would pass the request. "cores 2" starts a single extra thread, the first being there already.
// "option Book" without a value is treated as an empty one, hence "Book=" in its error.
INSTANTIATE_TEST_SUITE_P(
    Xboard, FeatureConversation,
    ::testing::Values(
        Case{"PingIsAnsweredAtOnce", "ping 7\nping 8\n", {"pong 7", "pong 8"}},
        // The pings are read while the engine searches its reply to e2e4: their answers wait
        // for the move.
        Case{"PongComesAfterTheMoveBeingMade",
             "new\nsd 6\ne2e4\nping 1\nping 2\n",
             {"move *", "pong 1", "pong 2"}},
        Case{"PongWhileAnalysingComesAtOnce",
             "new\nsd 5\nanalyze\nping 3\nexit\nping 4\n",
             {"pong 3", "pong 4"}},
        // A move dropped by "force" during the search still releases the pong.
        Case{"PongAfterAnAbandonedSearch", "new\nsd 6\ne2e4\nforce\nping 5\n", {"pong 5"}},
        // At most the request, rounded down to a power of two.
        Case{"MemorySetsTheTranspositionTable",
             "memory 100\nmemory 64\nmemory 1\n",
             {"ht 1048576 X 64 = 64MB", "ht 1048576 X 64 = 64MB", "ht 16384 X 64 = 1MB"}},
        Case{"CoresSetsTheThreads",
             "cores 2\ncores 1\n",
             {"+ Thread 1 started.", "processors [2]", "- Thread 1 terminated.", "processors [1]"}},
        Case{"ExcludeTakesLegalMovesOrAll",
             "new\nforce\nexclude e2e5\ninclude x\nexclude all\ninclude all\n",
             {"Error (illegal move): exclude e2e5", "Error (illegal move): include x"}},
        Case{"UnknownOption",
             "option Nonsense=3\noption Book\n",
             {"Error (unknown option): Nonsense", "Error (not a number): option Book="}},
        Case{"OptionValueOutOfRange",
             "option Resign threshold=abc\noption Bitbase load type=4\n"
             "option Thinking style=loud\n",
             {"Error (not a number): option Resign threshold=abc",
              "Error (out of range): option Bitbase load type=4",
              "Error (Thinking style takes \"thinking lines\" or \"statistics only\"): loud"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
