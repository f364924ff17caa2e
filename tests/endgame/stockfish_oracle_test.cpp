#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "endgame_positions.h"
#include "table_value.h"

namespace {

constexpr const char* STOCKFISH = "/usr/games/stockfish";

// Lines of a file written by another process.
std::vector<std::string> lines_of(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Stockfish's mate distance (moves, negative when the side to move is mated) for each FEN; 0
// where it reports no mate. It stops searching when its input ends, so each search is waited
// for (its "bestmove" line) before the next command goes in.
std::vector<int> stockfish_mates(const std::vector<std::string>& fens) {
    char name[] = "/tmp/egbb_stockfish_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    const std::string command = std::string(STOCKFISH) + " > " + name;
    std::FILE* in = popen(command.c_str(), "w");
    if (in == nullptr) return {};
    std::vector<int> mates;
    for (const std::string& fen : fens) {
        std::fprintf(in, "position fen %s\ngo depth 16\n", fen.c_str());
        std::fflush(in);
        for (int waited = 0; waited < 3000; ++waited) {
            std::size_t done = 0;
            for (const std::string& l : lines_of(name)) done += l.rfind("bestmove", 0) == 0;
            if (done > mates.size()) break;
            usleep(10000);
        }
        int last = 0;
        std::size_t seen = 0;
        for (const std::string& l : lines_of(name)) {
            if (l.rfind("bestmove", 0) == 0 && ++seen > mates.size()) break;
            if (seen < mates.size()) continue;
            const std::size_t at = l.find(" score mate ");
            if (at != std::string::npos) last = std::atoi(l.c_str() + at + 12);
            if (l.find(" score cp ") != std::string::npos) last = 0;
        }
        mates.push_back(last);
    }
    std::fprintf(in, "quit\n");
    pclose(in);
    std::remove(name);
    return mates;
}

// Another engine's search against the tables (knight and bishop, pawn, two knights): it cannot
// find a mate quicker than a table's distance, a mate for the side a table says loses or draws,
// or none where a table says mate. Stockfish's distances are not always the shortest, so only
// these one-sided facts are checked; the tests above hold the distances to a plain search.
TEST(StockfishOracle, NoMateContradictsTheTables) {
    if (access(STOCKFISH, X_OK) != 0) GTEST_SKIP() << "no " << STOCKFISH;
    std::mt19937 rng(8);
    std::vector<std::string> fens;
    std::vector<std::uint8_t> values_of;
    for (const char* name : {"KBNK", "KPK", "KNNK"}) {
        const egbb::Material m = endgame_test::material(name);
        const egbb::Layout layout = egbb::layout_of(m);
        const std::vector<std::uint8_t> values = endgame_test::table_values(name);
        int wins = 0, losses = 0, draws = 0;
        for (int tries = 0; tries < 200000 && (wins < 6 || losses < 4 || draws < 4); ++tries) {
            const egbb::Position p = endgame_test::random_position(m, rng);
            std::uint64_t index = 0;
            ASSERT_TRUE(egbb::encode(layout, p, index));
            const std::uint8_t v = values[index];
            int& count = egbb::is_win(v) ? wins : egbb::is_loss(v) ? losses : draws;
            const bool wanted = egbb::is_win(v) ? egbb::moves_of(v) <= 6 && wins < 6
                                : egbb::is_loss(v)
                                    ? egbb::moves_of(v) >= 1 && egbb::moves_of(v) <= 4 && losses < 4
                                    : draws < 4;
            if (!wanted) continue;
            ++count;
            fens.push_back(endgame_test::fen_of(p));
            values_of.push_back(v);
        }
    }
    const std::vector<int> mates = stockfish_mates(fens);
    ASSERT_EQ(mates.size(), fens.size());
    int wins = 0, wins_seen = 0;
    for (std::size_t i = 0; i < fens.size(); ++i) {
        const std::uint8_t v = values_of[i];
        if (egbb::is_win(v)) {
            ++wins;
            wins_seen += mates[i] != 0;
            if (mates[i] != 0) {
                EXPECT_GE(mates[i], egbb::moves_of(v)) << fens[i];
            }
        } else if (egbb::is_loss(v)) {
            EXPECT_LE(mates[i], 0) << fens[i];
        } else {
            EXPECT_EQ(mates[i], 0) << fens[i];
        }
    }
    EXPECT_GE(2 * wins_seen, wins);
}

}  // namespace
