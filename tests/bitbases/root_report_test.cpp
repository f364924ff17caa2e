// What a front end is shown for positions the test tables decide, through the real program
// with the tables loaded: the value of a lost root, a mate asked for, and the bitbase settings.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_run.h"

namespace {

const std::string TABLES = EGBB_TEST_DIR "/";

struct Answer {
    std::string last_info;  // the last "info depth" line
    std::string best;
    std::string out;
};

Answer ask_uci(const std::string& input) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "egbb_path " + TABLES + "\n");
    Answer a;
    a.out = dir.run_uci_searches("uci\n" + input).out;
    for (const std::string& line : engine_run::lines_of(a.out)) {
        if (line.rfind("info depth ", 0) == 0) a.last_info = line;
        if (line.rfind("bestmove ", 0) == 0) a.best = line;
    }
    return a;
}

int centipawns(const std::string& info) {
    static const std::regex cp("score cp (-?\\d+)");
    std::smatch m;
    return std::regex_search(info, m, cp) ? std::stoi(m[1]) : 0;
}

// Lost for the side to move: the tables leave one move at the root, which used to be played
// with "cp 0" and no search. Searched, or played on the clock, it shows the loss.
TEST(BitbaseRoot, LostRootShowsTheLoss) {
    const char* lost[] = {"8/8/8/8/3k4/8/8/KQ6 b - - 0 1", "8/8/8/8/3k4/8/8/KR6 b - - 0 1",
                          "8/4P3/8/8/8/8/k7/4K3 b - - 0 1"};
    for (const char* fen : lost) {
        for (const char* go : {"go depth 8", "go wtime 10000 btime 10000"}) {
            const Answer a = ask_uci(std::string("position fen ") + fen + "\n" + go + "\n");
            ASSERT_FALSE(a.best.empty()) << fen << " " << go << "\n" << a.out;
            const bool mate_against = a.last_info.find("score mate -") != std::string::npos;
            EXPECT_TRUE(mate_against || centipawns(a.last_info) < -1000) << fen << " " << go << "\n"
                                                                         << a.out;
        }
    }
}

// A table's win is no mate: "go mate 2" searches on until the mate shows.
TEST(BitbaseRoot, GoMateFindsTheMateBehindTheTableWin) {
    const Answer a = ask_uci("position fen 2k5/8/1K6/8/8/8/8/7R w - - 0 1\ngo mate 2\n");
    EXPECT_NE(a.last_info.find("score mate 2"), std::string::npos) << a.out;
    EXPECT_FALSE(a.best.empty()) << a.out;
}

// The library loads its tables once: a changed load type or cache says it waits for the next
// start, in xboard as a plain line and in UCI as a remark sent without "debug on".
TEST(BitbaseSettings, ChangesAfterLoadingSayTheyApplyAtTheNextStart) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "egbb_path " + TABLES + "\negbb_load_type 1\n");
    const std::string xboard = dir.run("egbb_load_type 3\negbb_cache_size 8\nquit\n").out;
    EXPECT_NE(xboard.find("bitbases already loaded; the new load type is used from the next start"),
              std::string::npos)
        << xboard;
    EXPECT_NE(
        xboard.find("bitbases already loaded; the new cache size is used from the next start"),
        std::string::npos)
        << xboard;
    const Answer uci = ask_uci("setoption name BitbaseLoadType value 3\n");
    EXPECT_NE(uci.out.find("info string bitbases already loaded; the new load type is used from "
                           "the next start"),
              std::string::npos)
        << uci.out;
}

}  // namespace
