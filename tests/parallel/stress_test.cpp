// Many short searches with eight threads through the real program, cut short by "?", "new" and
// position changes, with thread counts changed between searches and "quit" in the middle of a
// search: every move legal, the program always answering, and a clean exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "board/tables.h"
#include "engine_process.h"
#include "eval/pst.h"
#include "support/engine_run.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

#ifdef TAVORIN_SANITIZED
constexpr int ROUNDS = 30;
#else
constexpr int ROUNDS = 300;
#endif
// Deep enough that the nodes below the root's children have depth left to be split.
constexpr const char* SEARCH_DEPTH = "sd 6\n";
// The counts set between searches every sixth round; eight threads in the others.
constexpr int OTHER_COUNTS[] = {1, 3, 5, 7, 2, 6, 4};
constexpr std::int64_t ANSWER_MS = 60000;

constexpr const char* POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10",
};

// The engine and the game as the front end sees it: every move the engine announces must be
// legal in it.
class Session {
   public:
    explicit Session(const engine_run::EngineDir& dir) {
        init_board_tables();
        init_pst();
        set_start_position(game_);
        engine_.label = "tavorin";
        engine_.command = engine_run::quoted(TAVORIN_BINARY) + " mt 8";
        engine_.dir = dir.path().string();
        started_ = start_engine(engine_);
    }
    ~Session() { stop_engine(engine_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    void send(const std::string& line) { ASSERT_TRUE(send_line(engine_, line)) << line; }
    void set_game(const char* fen) {
        pending_fen_ = fen;
        send(std::string("setboard ") + fen);
    }
    void new_game() {
        pending_fen_ = START_FEN;
        send("new");
    }

    // "mt n", repeated while a search refuses it, until the count is confirmed: everything
    // sent before has then been done.
    void settle(int n) {
        const std::string command = "mt " + std::to_string(n);
        const std::string confirmed = "processors [" + std::to_string(n) + "]";
        send(command);
        for (;;) {
            std::string line;
            ASSERT_EQ(read_line(engine_, line, ANSWER_MS), ReadResult::line)
                << "no answer to " << command;
            if (line == confirmed) break;
            if (line.rfind("Error (not while searching): mt", 0) == 0) {
                send(command);
                continue;
            }
            take(line);
            if (::testing::Test::HasFatalFailure()) return;
        }
        if (pending_fen_ != nullptr) {
            ASSERT_NE(set_position(game_, pending_fen_), SetupResult::illegal);
            pending_fen_ = nullptr;
            over_ = false;
        }
    }

    [[nodiscard]] bool over() const { return over_; }
    [[nodiscard]] int moves() const { return moves_; }
    [[nodiscard]] long splits() const { return splits_; }
    EngineProcess& engine() { return engine_; }

   private:
    [[nodiscard]] std::string recent() const {
        std::string text;
        for (const std::string& l : engine_.recent) text += "  " + l + "\n";
        return text;
    }

    void take(const std::string& line) {
        if (line.rfind("move ", 0) == 0) {
            Move m = parse_coord_move(line.substr(5));
            ASSERT_TRUE(match_move(game_, m)) << line << " is not legal\n" << recent();
            do_game_move(game_, m);
            ++moves_;
            return;
        }
        const auto at = line.find(" splits = ");
        if (line.rfind("lazy_eval = ", 0) == 0 && at != std::string::npos) {
            splits_ += std::stol(line.substr(at + 10));
            return;
        }
        if (line.rfind("1-0", 0) == 0 || line.rfind("0-1", 0) == 0 ||
            line.rfind("1/2-1/2", 0) == 0 || line == "resign")
            over_ = true;
        EXPECT_NE(line.rfind("Error", 0), 0u) << line;
    }

    EngineProcess engine_;
    Searcher game_;
    const char* pending_fen_ = nullptr;
    bool started_ = false;
    bool over_ = false;
    int moves_ = 0;
    long splits_ = 0;
};

TEST(Stress, ShortSearchesInterruptedAndThreadCountsChanged) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", SEARCH_DEPTH);
    Session session(dir);
    ASSERT_TRUE(session.started());
    session.settle(8);
    for (int round = 0; round < ROUNDS && !::testing::Test::HasFatalFailure(); ++round) {
        if (session.over()) {
            session.new_game();
            session.settle(8);
        }
        switch (round % 6) {
            case 0:
                session.send("go");
                break;
            case 1:
                session.send("go");
                session.send("?");
                break;
            case 2:
                session.send("go");
                session.new_game();
                break;
            case 3:
                session.set_game(POSITIONS[round % 4]);
                session.settle(8);
                session.send("go");
                break;
            case 4:
                session.send("go");
                session.set_game(POSITIONS[(round + 1) % 4]);
                break;
            default:
                break;
        }
        // Thread counts change between searches; eight most of the time.
        const int n = std::size(OTHER_COUNTS);
        session.settle(round % 6 == 5 ? OTHER_COUNTS[(round / 6) % n] : 8);
    }
    EXPECT_GT(session.moves(), ROUNDS / 3);
    EXPECT_GT(session.splits(), 0) << "the helpers never joined a search";
    session.send("go");
    session.send("quit");
    std::string line;
    while (read_line(session.engine(), line, ANSWER_MS) == ReadResult::line) {
    }
    std::string state = exit_state(session.engine());
    for (int i = 0; i < 500 && state == "running"; ++i) {
        usleep(10000);
        state = exit_state(session.engine());
    }
    EXPECT_EQ(state, "exit 0");
}

// The game changes under a running search: the helper threads go on using their tables while
// the search runs, so the tables of the new game must wait for its end (a race the thread
// sanitizer build sees), and the next search plays in the new position.
TEST(Stress, ANewGameAndPositionDuringASearchWithEightThreads) {
    engine_session::Session e("mt 8\n");
    e.send("post");
    e.send("st 2");
    e.send("go");
    // Deep enough that every helper has work in its tables.
    const auto deep = [](const std::string& l) {
        return transcript::is_thinking_line(l) && std::atoi(l.c_str()) >= 6;
    };
    ASSERT_NE(e.wait_for(deep), "");
    e.send("new");
    e.send(std::string("setboard ") + POSITIONS[2]);
    e.send("name typed");
    ASSERT_NE(e.wait_for_prefix("Hello typed!"), "");
    ASSERT_NE(e.wait_for_prefix("nodes = "), "");
    e.send("go");
    const std::string move = e.wait_for_prefix("move ");
    ASSERT_NE(move, "");
    init_board_tables();
    init_pst();
    Searcher s;
    ASSERT_NE(set_position(s, POSITIONS[2]), SetupResult::illegal);
    Move m = parse_coord_move(move.substr(5));
    EXPECT_TRUE(match_move(s, m)) << move;
}

}  // namespace
