// The UCI front end through the real binary: a first line "uci" switches the run to UCI.
#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "control/skill_elo.h"
#include "support/transcript.h"

namespace {

using transcript::conversation_is;
using transcript::Lines;

// The engine's own remarks come as "info string <line>"; those about the search (allocation,
// statistics, thinking) depend on the search, as do the thinking lines, and are left out.
bool is_search_remark(const std::string& line) {
    static const std::string PREFIX = "info string ";
    if (line.rfind("info depth ", 0) == 0) return true;
    if (line.rfind(PREFIX, 0) != 0) return false;
    return transcript::is_search_chatter(line.substr(PREFIX.size()));
}

// The start-up lines, held back until "uci" came, go out as remarks.
bool is_startup_remark(const std::string& line) {
    static const std::string PREFIX = "info string ";
    return line.rfind(PREFIX, 0) == 0 && transcript::is_startup_line(line.substr(PREFIX.size()));
}

Lines uci_lines(const std::string& out) {
    Lines kept;
    for (const std::string& line : engine_run::lines_of(out))
        if (!is_startup_remark(line) && !is_search_remark(line)) kept.push_back(line);
    return kept;
}

// bestmoves: the answers the input stays open for (the end of input ends a search).
Lines talk_uci(const std::string& input, const std::string& ini = "", int bestmoves = 0) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", ini);
    const std::string all = "uci\n" + input;
    return uci_lines(
        (bestmoves > 0 ? dir.run_until(all, "^bestmove", bestmoves) : dir.run(all)).out);
}

int bestmoves_in(const Lines& expected) {
    int n = 0;
    for (const std::string& line : expected) n += line.rfind("bestmove", 0) == 0 ? 1 : 0;
    return n;
}

Lines join(std::vector<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The answer to "uci" with the options at their defaults, or with the values given.
Lines handshake(const std::string& hash = "0", const std::string& book = "false",
                const std::string& skill = "20", const std::string& limit = "false",
                const std::string& elo = std::to_string(MAX_SKILL_ELO)) {
    return {"id name Tavorin 2.5",
            "id author the tavorin developers",
            "option name Hash type spin default " + hash + " min 0 max 2047",
            "option name Threads type spin default 1 min 1 max 8",
            "option name Ponder type check default false",
            "option name OwnBook type check default " + book,
            "option name BitbasePath type string default ./egbb/",
            "option name BitbaseLoadType type spin default 1 min 0 max 3",
            "option name MultiPV type spin default 1 min 1 max 64",
            "option name Skill Level type spin default " + skill + " min 0 max 20",
            "option name UCI_LimitStrength type check default " + limit,
            "option name UCI_Elo type spin default " + elo + " min " +
                std::to_string(MIN_SKILL_ELO) + " max " + std::to_string(MAX_SKILL_ELO),
            "option name Weights type string default default",
            "option name Rules type combo default classic var classic var modern",
            "uciok"};
}

// White has one legal move, Kxb2: every search answers it, and at once.
const std::string ONE_MOVE = "position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1\n";

struct Case {
    const char* name;
    std::string input;  // after the first line "uci"
    Lines expected;     // after the answer to it
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class UciConversation : public ::testing::TestWithParam<Case> {};

TEST_P(UciConversation, AnswersAsAUciFrontEndExpects) {
    const Case& c = GetParam();
    EXPECT_TRUE(conversation_is(join({handshake(), c.expected}),
                                talk_uci(c.input, "", bestmoves_in(c.expected))));
}

INSTANTIATE_TEST_SUITE_P(
    Uci, UciConversation,
    ::testing::Values(
        Case{"HandshakeAndQuit", "quit\nisready\n", {}}, Case{"IsReady", "isready\n", {"readyok"}},
        Case{"DebugAndRegisterAreAccepted", "debug on\nregister later\nisready\n", {"readyok"}},
        Case{"UnknownCommand", "xboard\n", {"info string Error (unknown command): xboard"}},
        // The table sizes are remarks: shown only with "debug on".
        Case{"HashThroughTheHtCommand",
             "debug on\nsetoption name Hash value 1\n",
             {"info string ht 16384 X 64 = 1MB"}},
        // Never more than the front end allows: down to a power of two.
        Case{"HashIsAnUpperBound",
             "debug on\nsetoption name Hash value 3\nsetoption name Hash value 100\n"
             "setoption name Hash value 0\n",
             {"info string ht 32768 X 64 = 2MB", "info string ht 1048576 X 64 = 64MB",
              "info string ht 0 X 64 = 0MB"}},
        Case{"OptionNamesIgnoreCase",
             "debug on\nsetoption name hash value 1\n",
             {"info string ht 16384 X 64 = 1MB"}},
        Case{"BadOptionValuesChangeNothing",
             "setoption name Hash value 2048\nsetoption name Hash value -1\n"
             "setoption name Hash value 12x\nsetoption name Hash\n"
             "setoption name Threads value 9\nsetoption name Threads value 0\n"
             "setoption name OwnBook value yes\nsetoption name BitbaseLoadType value 4\nuci\n",
             join({{"info string Error (out of range): setoption name Hash value 2048",
                    "info string Error (out of range): setoption name Hash value -1",
                    "info string Error (not a number): setoption name Hash value 12x",
                    "info string Error (not a number): setoption name Hash",
                    "info string Error (out of range): setoption name Threads value 9",
                    "info string Error (out of range): setoption name Threads value 0",
                    "info string Error (OwnBook takes true or false): yes",
                    "info string Error (out of range): setoption name BitbaseLoadType value 4"},
                   handshake()})},
        Case{"StrengthOptionsTakeEffect",
             "setoption name Skill Level value 5\nsetoption name UCI_LimitStrength value true\n"
             "setoption name UCI_Elo value 1500\nuci\n",
             handshake("0", "false", "5", "true", "1500")},
        Case{"BadStrengthValuesChangeNothing",
             "setoption name Skill Level value 21\nsetoption name Skill Level value -1\n"
             "setoption name UCI_LimitStrength value 1\nsetoption name UCI_Elo value " +
                 std::to_string(MIN_SKILL_ELO - 1) + "\nsetoption name UCI_Elo value " +
                 std::to_string(MAX_SKILL_ELO + 1) + "\nuci\n",
             join({{"info string Error (out of range): setoption name Skill Level value 21",
                    "info string Error (out of range): setoption name Skill Level value -1",
                    "info string Error (UCI_LimitStrength takes true or false): 1",
                    "info string Error (out of range): setoption name UCI_Elo value " +
                        std::to_string(MIN_SKILL_ELO - 1),
                    "info string Error (out of range): setoption name UCI_Elo value " +
                        std::to_string(MAX_SKILL_ELO + 1)},
                   handshake()})},
        Case{"MalformedSetoption",
             "setoption Hash 1\nsetoption name Nothing value 1\n",
             {"info string Error (setoption needs: name NAME [value VALUE])",
              "info string Error (unknown option): Nothing"}},
        Case{"OptionsTakeEffect",
             "debug on\nsetoption name Hash value 64\nsetoption name OwnBook value true\nuci\n",
             join({{"info string ht 1048576 X 64 = 64MB"}, handshake("64", "true")})},
        Case{"GoOnAPosition", ONE_MOVE + "go depth 5\n", {"bestmove a1b2 ponder *"}},
        // On the clock the only move is played at once, and the next line waits for it.
        Case{"GoWithTheClock",
             ONE_MOVE + "go wtime 60000 btime 60000 winc 1000 binc 1000\n",
             {"bestmove a1b2"}},
        Case{"GoWithMovesToGoAndMoveTime",
             ONE_MOVE + "go wtime 1000 btime 1000 movestogo 5\ngo movetime 100\n",
             {"bestmove a1b2", "bestmove a1b2*"}},
        // Mated and stalemated: no move to announce.
        Case{"MatedHasNoMove",
             "position fen k7/8/8/8/8/8/1q6/K1q5 w - - 0 1\ngo depth 2\n",
             {"bestmove 0000"}},
        Case{"StalemateHasNoMove",
             "position fen 7k/5Q2/8/8/8/8/8/K7 b - - 0 1\ngo depth 2\n",
             {"bestmove 0000"}},
        Case{"MovesAfterStartpos",
             "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5\nisready\n",
             {"readyok"}},
        Case{"ContinuingTheLastPosition",
             "position startpos moves e2e4\nposition startpos moves e2e4 e7e5\n"
             "position startpos moves e2e4 e7e5 g1f3\nposition startpos\nisready\n",
             {"readyok"}},
        // Each of these is refused whole: the one-move position stays.
        Case{"MalformedPositionsChangeNothing",
             ONE_MOVE + "position startpos e2e4\nposition\nposition middle\nposition fen\n"
                        "position fen 8/8/8/8/8/8/8/8 w - - 0 1\ngo depth 3\n",
             {"info string Error (expected moves): e2e4",
              "info string Error (position needs startpos or fen): position",
              "info string Error (position needs startpos or fen): middle",
              "info string Error (position fen needs a FEN): fen",
              "info string Error (illegal position): 8/8/8/8/8/8/8/8 w - - 0 1", "bestmove a1b2*"}},
        // The moves before the first illegal one are played (the queen checks, and White's
        // king has one move), the rest is reported; so a list ending in one. On the clock the
        // forced move is played without a search, before the next line is read.
        Case{
            "IllegalMoveEndsTheMoves",
            "position fen k7/8/8/8/8/8/2q5/K7 b - - 0 1 moves c2b2 e2e4 a1b2 b8a7\n"
            "go wtime 9000 btime 9000\n"
            "position fen k7/8/8/8/8/8/2q5/K7 b - - 0 1 moves c2b2 a1a2\ngo wtime 9000 btime 9000\n"
            "position fen k7/8/8/8/8/8/2q5/K7 b - - 0 1 moves c2b2 a1b2 x\ngo depth 3\n",
            {"info string Error (illegal move): e2e4 and the 2 moves after it ignored",
             "bestmove a1b2", "info string Error (illegal move): a1a2 ignored", "bestmove a1b2",
             "info string Error (not a move): x ignored", "bestmove *"}},
        Case{"PromotionInUciNotation",
             "position fen 8/4P2k/8/8/8/8/8/K7 w - - 0 1 moves e7e8q\nisready\n",
             {"readyok"}},
        Case{"NewGame",
             ONE_MOVE + "ucinewgame\nposition startpos moves e2e4\nisready\n",
             {"readyok"}},
        // Infinite searches announce their move only when told to stop.
        Case{"GoInfiniteWaitsForStop",
             ONE_MOVE + "go infinite\nisready\nstop\n",
             {"readyok", "bestmove a1b2*"}},
        Case{"BareGoIsInfinite", ONE_MOVE + "go\nisready\nstop\n", {"readyok", "bestmove a1b2*"}},
        Case{"StopDuringASearch",
             "position startpos\ngo infinite\nisready\nstop\nisready\n",
             {"readyok", "bestmove *", "readyok"}},
        Case{"CommandsRefusedWhileSearching",
             "position startpos\ngo infinite\nposition startpos moves e2e4\ngo depth 1\nstop\n",
             {"info string Error (not while searching): position",
              "info string Error (not while searching): go", "bestmove *"}},
        Case{"PonderhitPlaysOnUnderTheClock",
             "position startpos moves e2e4 e7e5\ngo ponder wtime 2000 btime 2000\nponderhit\n"
             "isready\n",
             // The search reads both lines at its first poll and answers isready at once.
             {"readyok", "bestmove *"}},
        Case{"StopDuringPonder",
             "position startpos moves e2e4 e7e5\ngo ponder wtime 2000 btime 2000\nstop\n",
             {"bestmove *"}},
        Case{"PonderhitWithoutPondering",
             "ponderhit\nstop\nisready\n",
             {"info string Error (no ponder search is running): ponderhit", "readyok"}},
        Case{"QuitDuringASearchEndsWithoutAMove", "position startpos\ngo infinite\nquit\n", {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct GoCase {
    const char* name;
    std::string go;    // the go line's words after "go"
    Lines remarks;     // the error lines before the search
    std::string best;  // the bestmove line, '*' ending a prefix
};

void PrintTo(const GoCase& c, std::ostream* os) {
    *os << c.name;
}

class UciGo : public ::testing::TestWithParam<GoCase> {};

// Every "go" gets exactly one "bestmove", whatever its values: a bad one is clamped or ignored
// with a remark, and the search runs. The xboard clock of the configuration (three seconds for
// 40 moves) times the searches whose clock words are unusable.
TEST_P(UciGo, AnswersEveryGoWithOneBestMove) {
    const GoCase& c = GetParam();
    Lines expected = c.remarks;
    expected.push_back(c.best);
    EXPECT_TRUE(
        conversation_is(join({handshake(), expected}),
                        talk_uci("position startpos\ngo " + c.go + "\n", "level 40 0:03 0\n", 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Uci, UciGo,
    ::testing::Values(
        GoCase{"DepthZero",
               "depth 0",
               {"info string Error (out of range): go depth 0 taken as 1"},
               "bestmove *"},
        GoCase{"NegativeMoveTime",
               "movetime -5",
               {"info string Error (out of range): go movetime -5 taken as 0"},
               "bestmove *"},
        GoCase{"TimeNotANumber",
               "wtime abc btime 1000",
               {"info string Error (not a number): go wtime abc ignored"},
               "bestmove *"},
        GoCase{"MovesToGoZero",
               "wtime 1000 btime 1000 movestogo 0",
               {"info string Error (out of range): go movestogo 0 taken as 1"},
               "bestmove *"},
        GoCase{"BareTimeWord",
               "wtime",
               {"info string Error (go wtime needs a value): ignored"},
               "bestmove *"},
        GoCase{"TimeWordBeforeAnother",
               "wtime depth 3",
               {"info string Error (go wtime needs a value): ignored"},
               "bestmove *"},
        GoCase{"HugeDepth",
               "depth 99999999999999999999 movetime 50",
               {"info string Error (out of range): go depth 99999999999999999999 taken as 70"},
               "bestmove *"},
        GoCase{"UnknownWord",
               "fast depth 2",
               {"info string Error (go: unknown word): fast ignored"},
               "bestmove *"},
        GoCase{"NodeLimit", "nodes 3000", {}, "bestmove *"},
        GoCase{"NodeLimitZero",
               "nodes 0",
               {"info string Error (out of range): go nodes 0 taken as 1"},
               "bestmove *"},
        GoCase{"MateWithoutAMate", "mate 2", {}, "bestmove *"},
        GoCase{"OneSearchMove", "depth 4 searchmoves h2h4", {}, "bestmove h2h4*"},
        GoCase{"SearchMovesNoneLegal",
               "searchmoves e2e5 depth 3",
               {"info string Error (go searchmoves: illegal move): e2e5 ignored",
                "info string Error (go searchmoves: no legal move given): searching all"},
               "bestmove *"},
        GoCase{"AllTogether",
               "wtime 2000 btime 2000 winc 10 binc 10 movestogo 20 depth 4",
               {},
               "bestmove *"}),
    [](const ::testing::TestParamInfo<GoCase>& info) { return std::string(info.param.name); });

// The best move and the moves of the search's lines, and its node count.
struct SearchRun {
    std::string best;
    std::vector<std::string> root_moves;  // the first move of every variation
    long long nodes = -1;                 // from the statistics line
    int depth = 0;                        // the last info line's
};

SearchRun run_search(const std::string& input) {
    engine_run::EngineDir dir;
    SearchRun run;
    const std::regex info("info depth (\\d+) .* pv ([a-h][1-8][a-h][1-8][qrbn]?).*");
    const std::regex statistics("info string nodes = (\\d+) .*");
    for (const std::string& line : dir.run_until("uci\n" + input, "^bestmove").lines()) {
        std::smatch m;
        if (std::regex_match(line, m, info)) {
            run.depth = std::stoi(m[1]);
            run.root_moves.push_back(m[2]);
        } else if (std::regex_match(line, m, statistics)) {
            run.nodes = std::stoll(m[1]);
        } else if (line.rfind("bestmove ", 0) == 0) {
            run.best = line.substr(9, line.find(' ', 9) - 9);
        }
    }
    return run;
}

// The queen on d5 is there for the taking; searchmoves leaves only the king's moves.
TEST(UciGoLimits, SearchMovesRestrictTheRootMoves) {
    const SearchRun r = run_search(
        "position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1\ngo depth 5 searchmoves e1d1 e1f1\n");
    ASSERT_FALSE(r.root_moves.empty());
    for (const std::string& m : r.root_moves) EXPECT_TRUE(m == "e1d1" || m == "e1f1") << m;
    EXPECT_TRUE(r.best == "e1d1" || r.best == "e1f1") << r.best;
    // Without it the capture wins.
    EXPECT_EQ(run_search("position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1\ngo depth 5\n").best,
              "e4d5");
}

TEST(UciGoLimits, NodesLimitTheSearch) {
    for (const long long limit : {5000LL, 40000LL}) {
        const SearchRun r =
            run_search("debug on\nposition startpos\ngo nodes " + std::to_string(limit) + "\n");
        EXPECT_FALSE(r.best.empty());
        EXPECT_GE(r.nodes, limit);
        EXPECT_LE(r.nodes, limit + 1);
    }
}

// The mate in one is found at the first depth, and the search ends there.
TEST(UciGoLimits, MateStopsAtTheMate) {
    const SearchRun r =
        run_search("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo mate 1\n");
    EXPECT_EQ(r.best, "a1a8");
    EXPECT_EQ(r.depth, 2);
    // No mate in two from the start: the search ends within the depth of one.
    EXPECT_LE(run_search("position startpos\ngo mate 2\n").depth, 3);
}

// Stockfish as the judge of move sequences: how many of the moves, played in order from the
// position, it accepted (it stops at the first it does not take as legal). One answer per
// sequence, all asked in one run.
std::vector<int> legal_prefixes(const std::string& position,
                                const std::vector<std::vector<std::string>>& sequences) {
    std::string input = "uci\n" + position + "\nd\n";
    for (const auto& moves : sequences) {
        input += position + (position.find(" moves") == std::string::npos ? " moves" : "");
        for (const std::string& m : moves) input += " " + m;
        input += "\nd\n";
    }
    engine_run::EngineDir dir;
    dir.write("stockfish.in", input + "quit\n");
    const std::string command =
        "cd " + engine_run::quoted(dir.path().string()) +
        " && timeout 60 /usr/games/stockfish < stockfish.in > stockfish.out";
    if (std::system(command.c_str()) != 0) return {};
    // Half-moves played so far, from the move number and the side to move of each "Fen:" line.
    std::vector<int> plies;
    const std::regex fen("Fen: \\S+ ([wb]) \\S+ \\S+ \\d+ (\\d+)");
    for (const std::string& line : engine_run::lines_of(dir.read("stockfish.out"))) {
        std::smatch m;
        if (std::regex_match(line, m, fen))
            plies.push_back(2 * (std::stoi(m[2]) - 1) + (m[1] == "b" ? 1 : 0));
    }
    std::vector<int> accepted;
    for (std::size_t i = 1; i < plies.size(); ++i) accepted.push_back(plies[i] - plies[0]);
    return accepted;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::stringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

struct SearchCase {
    const char* name;
    std::string position;
    const char* score;    // the last line's score, when the position forces it
    bool bounds = false;  // the search is known to fail high or low on the way
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class UciSearch : public ::testing::TestWithParam<SearchCase> {};

// A real search's info lines are well formed, with depths and node counts that only grow; every
// principal variation and the best move with its ponder move are legal (by Stockfish) and in UCI
// notation; the best move and the ponder move are the start of the last variation.
TEST_P(UciSearch, InfoLinesAndTheBestMoveAreLegalUci) {
    const SearchCase& c = GetParam();
    if (::access("/usr/games/stockfish", X_OK) != 0) GTEST_SKIP() << "no stockfish";
    engine_run::EngineDir dir;
    const engine_run::Result r =
        dir.run_until("uci\n" + c.position + "\ngo depth 6\n", "^bestmove");
    const std::regex info(
        "info depth (\\d+) score (cp -?\\d+|mate -?\\d+)( lowerbound| upperbound)? time \\d+ "
        "nodes (\\d+) nps \\d+ pv ((?: ?[a-h][1-8][a-h][1-8][qrbn]?)+)");
    const std::regex best(
        "bestmove ([a-h][1-8][a-h][1-8][qrbn]?)(?: ponder ([a-h][1-8][a-h][1-8][qrbn]?))?");
    std::vector<std::vector<std::string>> pvs;
    std::string last_score, bestmove, ponder, last_shown;
    int depth = 0, bounds = 0;
    long long nodes = 0;
    for (const std::string& line : r.lines()) {
        std::smatch m;
        if (line.rfind("info depth", 0) == 0) {
            ASSERT_TRUE(std::regex_match(line, m, info)) << line;
            EXPECT_GE(std::stoi(m[1]), depth) << line;
            EXPECT_GE(std::stoll(m[4]), nodes) << line;
            // A line is sent only when it shows something new.
            const std::string shown = std::string(m[1]) + " " + std::string(m[2]) +
                                      std::string(m[3]) + " " + std::string(m[5]);
            EXPECT_NE(shown, last_shown) << "sent twice: " << line;
            last_shown = shown;
            depth = std::stoi(m[1]);
            nodes = std::stoll(m[4]);
            last_score = m[2];
            if (m[3].matched) ++bounds;
            pvs.push_back(words_of(m[5]));
        } else if (line.rfind("bestmove", 0) == 0) {
            ASSERT_TRUE(std::regex_match(line, m, best)) << line;
            bestmove = m[1];
            ponder = m[2];
        }
    }
    ASSERT_FALSE(pvs.empty()) << r.out;
    ASSERT_FALSE(bestmove.empty()) << r.out;
    EXPECT_EQ(depth, 6) << r.out;
    EXPECT_EQ(bestmove, pvs.back()[0]) << r.out;
    // A searched move always comes with a move to ponder on, unless it mates.
    if (last_score != "mate 1") {
        EXPECT_FALSE(ponder.empty()) << r.out;
    }
    if (pvs.back().size() > 1) {
        EXPECT_EQ(ponder, pvs.back()[1]) << r.out;
    }
    if (c.bounds) {
        EXPECT_GT(bounds, 0) << r.out;
    }
    if (c.score != nullptr) {
        EXPECT_EQ(last_score, c.score) << r.out;
    }

    std::vector<std::string> answer = {bestmove};
    if (!ponder.empty()) answer.push_back(ponder);
    pvs.push_back(answer);
    const std::vector<int> accepted = legal_prefixes(c.position, pvs);
    ASSERT_EQ(accepted.size(), pvs.size()) << "stockfish did not answer";
    for (std::size_t i = 0; i < pvs.size(); ++i) {
        std::string moves;
        for (const std::string& m : pvs[i]) moves += " " + m;
        EXPECT_EQ(accepted[i], static_cast<int>(pvs[i].size()))
            << "illegal after " << accepted[i] << ":" << moves;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uci, UciSearch,
    ::testing::Values(
        SearchCase{"AfterAnOpeningMove", "position startpos moves e2e4", nullptr},
        SearchCase{
            "BothSidesMayCastle",
            "position fen r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
            nullptr, true},
        SearchCase{"EnPassantOnTheBoard",
                   "position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                   nullptr},
        SearchCase{"APawnPromotes", "position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1", nullptr},
        SearchCase{"BlackMatesInOneAfterAMove",
                   "position fen r5k1/8/8/8/8/8/5PPP/7K w - - 0 1 moves h1g1", "mate 1"},
        SearchCase{"WhiteMatesInOne", "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
                   "mate 1"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Three lines at every depth: ranked 1 to 3, three different first moves, scores from the
// best down, each line legal (by Stockfish); the best move is the first line's.
TEST(UciMultiPv, ThreeDistinctLegalLinesPerDepth) {
    if (::access("/usr/games/stockfish", X_OK) != 0) GTEST_SKIP() << "no stockfish";
    const std::string position =
        "position fen r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1";
    engine_run::EngineDir dir;
    const engine_run::Result r = dir.run_until(
        "uci\nsetoption name MultiPV value 3\n" + position + "\ngo depth 6\n", "^bestmove");
    const std::regex info(
        "info multipv (\\d) depth (\\d+) score cp (-?\\d+) time \\d+ nodes \\d+ nps \\d+ "
        "pv ((?: ?[a-h][1-8][a-h][1-8][qrbn]?)+)");
    std::map<int, std::vector<std::vector<std::string>>> by_depth;
    std::map<int, std::vector<int>> scores;
    std::vector<std::vector<std::string>> all;
    std::string best;
    for (const std::string& line : r.lines()) {
        std::smatch m;
        if (line.rfind("info depth", 0) == 0) ADD_FAILURE() << "a line without its rank: " << line;
        if (std::regex_match(line, m, info)) {
            const int depth = std::stoi(m[2]);
            EXPECT_EQ(std::stoi(m[1]), static_cast<int>(by_depth[depth].size()) + 1) << line;
            by_depth[depth].push_back(words_of(m[4]));
            scores[depth].push_back(std::stoi(m[3]));
            all.push_back(words_of(m[4]));
        } else if (line.rfind("bestmove ", 0) == 0) {
            best = words_of(line)[1];
        }
    }
    ASSERT_EQ(by_depth.size(), 5u) << r.out;  // depths 2 to 6
    for (const auto& [depth, lines] : by_depth) {
        ASSERT_EQ(lines.size(), 3u) << "depth " << depth << "\n" << r.out;
        EXPECT_NE(lines[0][0], lines[1][0]) << depth;
        EXPECT_NE(lines[0][0], lines[2][0]) << depth;
        EXPECT_NE(lines[1][0], lines[2][0]) << depth;
        EXPECT_GE(scores[depth][0], scores[depth][1]) << depth;
        EXPECT_GE(scores[depth][1], scores[depth][2]) << depth;
    }
    EXPECT_EQ(best, by_depth[6][0][0]);
    const std::vector<int> accepted = legal_prefixes(position, all);
    ASSERT_EQ(accepted.size(), all.size()) << "stockfish did not answer";
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(accepted[i], static_cast<int>(all[i].size())) << "line " << i;
}

// With one line the output is the single-line output, without ranks.
TEST(UciMultiPv, OneLineHasNoRank) {
    engine_run::EngineDir dir;
    const engine_run::Result r =
        dir.run("uci\nsetoption name MultiPV value 1\nposition startpos\ngo depth 4\n");
    EXPECT_EQ(r.out.find("multipv"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nbestmove "), std::string::npos) << r.out;
}

// A game of 80 half-moves is one long line, longer than an xboard line may be.
TEST(Uci, TakesLongPositionLines) {
    std::string line = "position startpos moves";
    for (int i = 0; i < 20; ++i) line += " g1f3 g8f6 f3g1 f6g8";
    ASSERT_GT(line.size(), 255u);
    EXPECT_TRUE(conversation_is(join({handshake(), {"readyok"}}), talk_uci(line + "\nisready\n")));
}

TEST(Uci, RefusesLinesLongerThanItsBuffer) {
    const std::string line = "position startpos moves" + std::string(9000, ' ') + "e2e4";
    EXPECT_TRUE(conversation_is(
        join({handshake(),
              {"info string Error (line longer than 8190 characters): ignored", "readyok"}}),
        talk_uci(line + "\nisready\n")));
}

TEST(Uci, OnlyAFirstLineStartsIt) {
    engine_run::EngineDir dir;
    const Lines lines = transcript::protocol_lines(dir.run("xboard\nuci\n").out);
    EXPECT_TRUE(conversation_is({"Error (unknown command): uci"}, lines));
}

TEST(Uci, EverythingAfterUciIsUci) {
    engine_run::EngineDir dir;
    // The start-up and settings lines too.
    dir.write("tavorin.ini", "ht 1\npht 1\neht 1\nmt 1\n");
    // Without "quit" (which the search would read and obey): the input ends, the search
    // finishes and answers.
    const engine_run::Result r =
        dir.run("uci\nsetoption name Hash value 2\nposition startpos\ngo depth 3\n");
    bool bestmove = false;
    for (const std::string& line : r.lines()) {
        if (line.rfind("bestmove ", 0) == 0) bestmove = true;
        // The UCI front end reads every line: none may be anything but a UCI message.
        EXPECT_TRUE(line.rfind("info ", 0) == 0 || line.rfind("id ", 0) == 0 ||
                    line.rfind("option ", 0) == 0 || line == "uciok" ||
                    line.rfind("bestmove ", 0) == 0)
            << line;
    }
    EXPECT_TRUE(bestmove) << r.out;
    EXPECT_EQ(r.status, 0);
}

}  // namespace
