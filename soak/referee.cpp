// Plays games between two xboard engines under a clock and counts what must never happen:
// crashes, illegal moves, time forfeits, hangs, false result claims, rejected legal moves;
// and the engines' resident memory over the run. The engine code's own board is the
// arbiter of legality and of the end of a game.
//
//   tavorin_referee -a CMD -da DIR [-ia LINE]... -b CMD -db DIR [-ib LINE]...
//                   [-n GAMES] [-base SECONDS] [-inc SECONDS] [-ponder] [-pgn FILE]
//                   [-openings FILE [-seed N]] [-random PLIES]
// An openings file holds one line of coordinate moves per opening; each is played twice with
// colours swapped, the engines set up in force mode and told "go" at their first turn. -random
// adds that many random legal moves after the opening, others in every game, so that engines
// which play alike at a fixed node count (self-play) do not repeat their games.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/tables.h"
#include "control/game.h"
#include "draw_claims.h"
#include "driver/adjudicate.h"
#include "engine_process.h"
#include "eval/pst.h"

namespace {

constexpr std::int64_t HANG_MARGIN_MS = 10000;  // past its clock an engine counts as hung
constexpr std::int64_t HANDSHAKE_MS = 60000;    // bitbase loading may take a while
constexpr int MAX_PLIES = 400;                  // a longer game is adjudicated a draw
constexpr std::int64_t QUIET_MS = 150;          // an engine silent this long has said all

struct Options {
    EngineProcess engine[2];
    std::vector<std::string> init[2];
    int games = 10;
    double base_seconds = 1.0;
    double inc_seconds = 0.01;
    bool ponder = false;
    std::string pgn;
    std::vector<std::vector<std::string>> openings;
    unsigned seed = 0;
    int random_plies = 0;
};

struct Faults {
    int crashes = 0, illegal = 0, forfeits = 0, hangs = 0, false_claims = 0, rejected = 0;
    int wins = 0, draws = 0, losses = 0;  // games from this engine's side
    long rss_start = 0, rss_first_game = 0, rss_end = 0;
};

struct Game {
    std::vector<std::string> moves;
    std::string result = "*";
    std::string reason;
};

std::vector<Move> legal_moves_of(Searcher& s) {
    StackEntry& e = *s.current_entry;
    e.count = 0;  // the generator appends
    gen_all(s);
    const std::vector<Move> all(e.moves, e.moves + e.count);
    std::vector<Move> legal;
    for (Move m : all)
        if (is_legal_after_make(s, m)) legal.push_back(m);
    return legal;
}

bool starts_with(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

void report_crash(EngineProcess& e, const char* what) {
    std::fprintf(stderr, "referee: engine %s %s (%s); its last lines:\n", e.label.c_str(), what,
                 exit_state(e).c_str());
    for (const std::string& l : e.recent) std::fprintf(stderr, "    %s\n", l.c_str());
}

// xboard's opening exchange; false when the engine never answers.
bool handshake(EngineProcess& e, const std::vector<std::string>& init) {
    if (!start_engine(e)) return false;
    send_line(e, "xboard");
    send_line(e, "protover 2");
    const std::int64_t deadline = clock_ms() + HANDSHAKE_MS;
    bool done = false, asked_to_wait = false;
    std::string line;
    while (!done) {
        // An engine of protocol 1 sends no features: a quiet second ends the wait.
        const std::int64_t left = asked_to_wait ? deadline - clock_ms() : 2000;
        const ReadResult r = read_line(e, line, left);
        if (r == ReadResult::closed) return false;
        if (r == ReadResult::timeout) {
            if (asked_to_wait) return false;
            break;
        }
        if (!starts_with(line, "feature")) continue;
        if (line.find("usermove=1") != std::string::npos) e.usermove = true;
        if (line.find("done=0") != std::string::npos) asked_to_wait = true;
        if (line.find("done=1") != std::string::npos) done = true;
    }
    for (const std::string& l : init) send_line(e, l);
    return true;
}

std::string clock_word(std::int64_t ms) {
    return std::to_string(ms > 0 ? ms / 10 : 0);
}

std::string level_line(const Options& o) {
    char text[80];
    const int seconds = static_cast<int>(o.base_seconds);
    std::snprintf(text, sizeof text, "level 0 %d:%02d %g", seconds / 60, seconds % 60,
                  o.inc_seconds);
    return text;
}

// Reads what an engine still says after the game (its own result line, a last thinking line)
// until it falls quiet, so that nothing of this game is read as part of the next.
void drain(EngineProcess& e) {
    std::string line;
    while (e.alive && read_line(e, line, QUIET_MS) == ReadResult::line) {
    }
}

bool is_result_claim(const std::string& l) {
    return starts_with(l, "1-0") || starts_with(l, "0-1") || starts_with(l, "1/2-1/2");
}

const char* result_of_end(const Searcher& s, GameEnd end) {
    switch (result_code(s, end)) {
        case RESULT_WHITE_WINS:
            return "1-0";
        case RESULT_BLACK_WINS:
            return "0-1";
        default:
            return "1/2-1/2";
    }
}

const char* reason_of_end(GameEnd end) {
    switch (end) {
        case GameEnd::mate:
            return "checkmate";
        case GameEnd::stalemate:
            return "stalemate";
        case GameEnd::repetition:
            return "repetition";
        case GameEnd::fifty_moves:
            return "fifty moves";
        default:
            return "insufficient material";
    }
}

class Match {
   public:
    explicit Match(Options& o) : o_(o) {}

    bool start() {
        for (int i = 0; i < 2; ++i) {
            if (!handshake(o_.engine[i], o_.init[i])) {
                report_crash(o_.engine[i], "did not start");
                return false;
            }
            faults_[i].rss_start = resident_kb(o_.engine[i]);
        }
        return true;
    }

    void play(int number) {
        const int white = number % 2;  // engine A has White in the even games
        Game g;
        play_game(g, number, white);
        for (int i = 0; i < 2; ++i) {
            if (o_.engine[i].alive)
                send_line(o_.engine[i], "result " + g.result + " {" + g.reason + "}");
            score(i, g.result, i == white);
        }
        for (EngineProcess& e : o_.engine) drain(e);
        write_pgn(g, number, white);
        for (int i = 0; i < 2; ++i) {
            if (!o_.engine[i].alive || exit_state(o_.engine[i]) != "running") restart(i);
            if (number == 0) faults_[i].rss_first_game = resident_kb(o_.engine[i]);
        }
    }

    void finish() {
        for (int i = 0; i < 2; ++i) {
            faults_[i].rss_end = resident_kb(o_.engine[i]);
            stop_engine(o_.engine[i]);
        }
    }

    [[nodiscard]] const Faults& faults(int i) const { return faults_[i]; }

   private:
    Options& o_;
    Faults faults_[2];
    Searcher& board_ = game_searcher;
    std::int64_t clock_[2] = {0, 0};  // by engine

    void restart(int i) {
        stop_engine(o_.engine[i]);
        if (!handshake(o_.engine[i], o_.init[i])) {
            report_crash(o_.engine[i], "could not be restarted");
            std::exit(2);
        }
    }

    void score(int i, const std::string& result, bool is_white) {
        if (result == "1/2-1/2") ++faults_[i].draws;
        if (result == "1-0") ++(is_white ? faults_[i].wins : faults_[i].losses);
        if (result == "0-1") ++(is_white ? faults_[i].losses : faults_[i].wins);
    }

    void lose(Game& g, int loser_engine, int white, const std::string& why) {
        g.result = loser_engine == white ? "0-1" : "1-0";
        g.reason = why;
    }

    bool started_[2] = {false, false};  // told "go" in this game

    // Both engines in force mode at the opening's last position, as is the referee's board.
    void new_game(int number, Game& g) {
        set_start_position(board_);
        const std::int64_t base = static_cast<std::int64_t>(o_.base_seconds * 1000);
        for (int i = 0; i < 2; ++i) {
            clock_[i] = base;
            started_[i] = false;
            send_line(o_.engine[i], "new");
            send_line(o_.engine[i], level_line(o_));
            send_line(o_.engine[i], o_.ponder ? "hard" : "easy");
            send_line(o_.engine[i], "force");
        }
        if (!o_.openings.empty()) {
            const auto& line = o_.openings[(o_.seed + static_cast<unsigned>(number / 2) * 7919u) %
                                           o_.openings.size()];
            for (const std::string& m : line) {
                if (!make(m)) break;  // a line that does not fit the rules ends there
                tell_both(g, m);
            }
        }
        random_moves(g, number);
    }

    void tell_both(Game& g, const std::string& m) {
        g.moves.push_back(m);
        for (EngineProcess& e : o_.engine) send_line(e, (e.usermove ? "usermove " : "") + m);
    }

    // Random legal moves that leave the game on, others in every game.
    void random_moves(Game& g, int number) {
        std::mt19937 rng(o_.seed * 1000003u + static_cast<unsigned>(number));
        for (int k = 0; k < o_.random_plies; ++k) {
            const std::vector<Move> moves = legal_moves_of(board_);
            if (moves.empty()) return;
            const Move m = moves[rng() % moves.size()];
            do_game_move(board_, m);
            if (legal_moves_of(board_).empty()) {
                undo_game_move(board_);
                return;
            }
            tell_both(g, move_to_coord(m).c_str());
        }
    }

    // Tells the engine to move: the clocks, the opponent's last move if it has not seen it,
    // and "go" at its first turn of the game.
    void hand_over(int e, const std::string& last_move) {
        EngineProcess& p = o_.engine[e];
        send_line(p, "time " + clock_word(clock_[e]));
        send_line(p, "otim " + clock_word(clock_[1 - e]));
        if (!last_move.empty()) send_line(p, (p.usermove ? "usermove " : "") + last_move);
        if (!started_[e]) send_line(p, "go");
        started_[e] = true;
    }

    enum class Reply { move, resigned, claimed, rejected, hung, crashed };

    Reply await_move(int e, std::string& word, std::int64_t& elapsed) {
        EngineProcess& p = o_.engine[e];
        const std::int64_t sent = clock_ms();
        std::string line;
        for (;;) {
            const std::int64_t waited = clock_ms() - sent;
            const ReadResult r = read_line(p, line, clock_[e] + HANG_MARGIN_MS - waited);
            elapsed = clock_ms() - sent;
            if (r == ReadResult::closed) return Reply::crashed;
            if (r == ReadResult::timeout) return Reply::hung;
            if (starts_with(line, "move ")) {
                word = line.substr(5);
                return Reply::move;
            }
            if (line == "resign" || line.find(" resign") != std::string::npos)
                return Reply::resigned;
            if (is_result_claim(line)) {
                word = line;
                return Reply::claimed;
            }
            if (starts_with(line, "Illegal move") || starts_with(line, "Error (")) {
                word = line;
                return Reply::rejected;
            }
        }
    }

    // The referee's board after the move; false when the move is not legal here.
    bool make(const std::string& word) {
        Move m = parse_coord_move(word);
        if (m == NO_MOVE || !match_move(board_, m)) return false;
        do_game_move(board_, m);
        return true;
    }

    void play_game(Game& g, int number, int white) {
        new_game(number, g);
        std::string last;
        for (int ply = static_cast<int>(g.moves.size());; ++ply) {
            const int e = board_.player == WHITE ? white : 1 - white;
            if (ply >= MAX_PLIES) {
                g.result = "1/2-1/2";
                g.reason = "move limit";
                return;
            }
            hand_over(e, last);
            std::string word;
            std::int64_t elapsed = 0;
            const Reply r = await_move(e, word, elapsed);
            if (!settle_reply(g, e, white, r, word)) return;
            clock_[e] -= elapsed;
            if (clock_[e] < 0) {
                ++faults_[e].forfeits;
                // The engine's own allocation and time lines tell an overrun of its limits
                // from a process that did not get the processor.
                std::fprintf(stderr,
                             "referee: engine %s lost on time (%lld ms over, %lld ms for the move) "
                             "at ply %d; its last lines:\n",
                             o_.engine[e].label.c_str(), static_cast<long long>(-clock_[e]),
                             static_cast<long long>(elapsed), ply);
                for (const std::string& l : o_.engine[e].recent)
                    std::fprintf(stderr, "    %s\n", l.c_str());
                lose(g, e, white, "time forfeit");
                return;
            }
            clock_[e] += static_cast<std::int64_t>(o_.inc_seconds * 1000);
            if (!make(word)) {
                ++faults_[e].illegal;
                std::fprintf(stderr, "referee: engine %s played the illegal move %s at ply %d\n",
                             o_.engine[e].label.c_str(), word.c_str(), ply);
                lose(g, e, white, "illegal move " + word);
                return;
            }
            g.moves.push_back(word);
            last = word;
            const GameEnd end = game_end(board_);
            if (end != GameEnd::none) {
                g.result = result_of_end(board_, end);
                g.reason = reason_of_end(end);
                return;
            }
        }
    }

    // Everything but a move ends the game here; true when a move arrived.
    bool settle_reply(Game& g, int e, int white, Reply r, const std::string& word) {
        EngineProcess& p = o_.engine[e];
        switch (r) {
            case Reply::move:
                return true;
            case Reply::resigned:
                lose(g, e, white, "resigned");
                return false;
            case Reply::claimed:
                if (starts_with(word, "1/2-1/2") && is_dead_bishop_position(board_)) {
                    g.result = "1/2-1/2";
                    g.reason = "insufficient material";
                    return false;
                }
                // Every other true result is seen by the referee first, after the move that
                // made it.
                ++faults_[e].false_claims;
                std::fprintf(stderr, "referee: engine %s claimed \"%s\" in a game still on\n",
                             p.label.c_str(), word.c_str());
                lose(g, e, white, "false claim");
                return false;
            case Reply::rejected:
                ++faults_[e].rejected;
                std::fprintf(stderr, "referee: engine %s rejected a legal move: %s\n",
                             p.label.c_str(), word.c_str());
                lose(g, e, white, "rejected a legal move");
                return false;
            case Reply::hung:
                ++faults_[e].hangs;
                report_crash(p, "hung");
                stop_engine(p);
                lose(g, e, white, "hang");
                return false;
            case Reply::crashed:
                ++faults_[e].crashes;
                report_crash(p, "crashed");
                lose(g, e, white, "crash");
                return false;
        }
        return false;
    }

    void write_pgn(const Game& g, int number, int white) {
        if (o_.pgn.empty()) return;
        std::FILE* f = std::fopen(o_.pgn.c_str(), "a");
        if (f == nullptr) return;
        std::fprintf(f, "[Event \"soak\"]\n[Round \"%d\"]\n[White \"%s\"]\n[Black \"%s\"]\n",
                     number + 1, o_.engine[white].command.c_str(),
                     o_.engine[1 - white].command.c_str());
        std::fprintf(f, "[Result \"%s\"]\n[Termination \"%s\"]\n\n", g.result.c_str(),
                     g.reason.c_str());
        for (std::size_t i = 0; i < g.moves.size(); ++i) {
            if (i % 2 == 0) std::fprintf(f, "%zu. ", i / 2 + 1);
            std::fprintf(f, "%s%s", g.moves[i].c_str(), (i % 12 == 11) ? "\n" : " ");
        }
        std::fprintf(f, "%s\n\n", g.result.c_str());
        std::fclose(f);
    }
};

// One opening per line, coordinate moves; other words (a result, "*") are left out.
bool read_openings(const char* name, std::vector<std::vector<std::string>>& out) {
    std::ifstream in(name);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> moves;
        for (std::string w; words >> w;)
            if (parse_coord_move(w) != NO_MOVE) moves.push_back(w);
        if (!moves.empty()) out.push_back(moves);
    }
    return true;
}

bool parse_options(int argc, char** argv, Options& o) {
    o.engine[0].label = "A";
    o.engine[1].label = "B";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "-ponder") {
            o.ponder = true;
        } else if (!has_value) {
            return false;
        } else if (a == "-a" || a == "-b") {
            o.engine[a == "-b"].command = argv[++i];
        } else if (a == "-da" || a == "-db") {
            o.engine[a == "-db"].dir = argv[++i];
        } else if (a == "-ia" || a == "-ib") {
            o.init[a == "-ib"].push_back(argv[++i]);
        } else if (a == "-n") {
            o.games = std::atoi(argv[++i]);
        } else if (a == "-base") {
            o.base_seconds = std::atof(argv[++i]);
        } else if (a == "-inc") {
            o.inc_seconds = std::atof(argv[++i]);
        } else if (a == "-pgn") {
            o.pgn = argv[++i];
        } else if (a == "-openings") {
            if (!read_openings(argv[++i], o.openings)) return false;
        } else if (a == "-random") {
            o.random_plies = std::atoi(argv[++i]);
        } else if (a == "-seed") {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    for (EngineProcess& e : o.engine)
        if (e.dir.empty()) e.dir = ".";
    return !o.engine[0].command.empty() && !o.engine[1].command.empty() && o.games > 0;
}

void print_summary(const Match& m, const Options& o) {
    for (int i = 0; i < 2; ++i) {
        const Faults& f = m.faults(i);
        std::printf(
            "engine %s: +%d =%d -%d  crashes %d  illegal %d  forfeits %d  hangs %d  "
            "false_claims %d  rejected %d  rss_kb start %ld first_game %ld end %ld  (%s)\n",
            o.engine[i].label.c_str(), f.wins, f.draws, f.losses, f.crashes, f.illegal, f.forfeits,
            f.hangs, f.false_claims, f.rejected, f.rss_start, f.rss_first_game, f.rss_end,
            o.engine[i].command.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    static Options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: tavorin_referee -a CMD -da DIR [-ia LINE]... -b CMD -db DIR "
                     "[-ib LINE]... [-n GAMES] [-base S] [-inc S] [-ponder] [-pgn FILE] [-openings "
                     "FILE [-seed N]] [-random PLIES]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    init_board_tables();
    init_pst();
    Match match(o);
    if (!match.start()) return 2;
    for (int g = 0; g < o.games; ++g) match.play(g);
    match.finish();
    print_summary(match, o);
    return 0;
}
