/*
 * Builds books from short PGN texts with build_book, then checks the return value, the printed
 * text and the file written. build() does one such run in a scratch directory and reads the book
 * back; counts() then looks up a record by the key that key_after() gets from replaying the same
 * moves. Both work on the one Searcher from board(), so the position a build leaves must be read
 * before the next key_after() call. random_game(), with san_of(), supplies a long legal game for
 * the test of line length.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "board/notation.h"
#include "core/types.h"
#include "book/book_build.h"
#include "book_fixture.h"

namespace {

using book_test::board;
using book_test::key_after;

// ok is what build_book returned and written is whether the file exists; they are kept apart
// because a failed build must also leave no file. Without a file, book stays empty with both
// counts at zero.
struct BuildRun {
    bool ok = false;
    std::string out;
    book_test::BookImage book;
    bool written = false;
};

BuildRun build(const std::string& pgn, std::int32_t size, std::int32_t half_plies,
               int colour = BUILD_BOTH) {
    engine_run::EngineDir dir;
    dir.write("games.pgn", pgn);
    const std::string in = (dir.path() / "games.pgn").string();
    const std::string out = (dir.path() / "out.dat").string();
    BuildRun r;
    r.out = book_test::captured(
        [&] { r.ok = build_book(board(), in.c_str(), out.c_str(), size, half_plies, colour); });
    r.written = book_test::file_exists(out);
    if (r.written) r.book = book_test::read_image(dir.read("out.dat"));
    return r;
}

// The scan is linear, so it works on an unsorted group too. The pointer leads into the group and
// is valid only as long as the group lives unchanged.
const BookEntry* find(const std::vector<BookEntry>& group, std::uint64_t key) {
    for (const BookEntry& e : group)
        if (e.key == key) return &e;
    return nullptr;
}

// Wins, losses, draws and learn of the entry, or {-1} when the key is missing.
std::vector<int> counts(const std::vector<BookEntry>& group, std::uint64_t key) {
    const BookEntry* e = find(group, key);
    // A single -1 can never equal a list of four counts, so a missing key fails any comparison
    // with real counts.
    if (e == nullptr) return {-1};
    return {e->wins, e->losses, e->draws, e->learn};
}

// The games end in a White win, a Black win, a draw and no result. Game c hides a move in a
// comment that runs over two lines, and has an illegal Qxd7 on a line starting with a blank;
// reading either as a move would upset the build. The finished games hold four different positions
// for each side.
const char* const FOUR_GAMES =
    "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
    "[Event \"b\"]\n[Result \"0-1\"]\n[White \"x\"]\n\n1. e4 e5 2. Nf3 Nf6 0-1\n\n"
    "[Event \"c\"]\n[Result \"1/2-1/2\"]\n\n1. d4 {a comment\nspread over lines 1. h4} d5\n"
    "  2. Qxd7 this line starts with a blank and is not read\n2. c4 1/2-1/2\n\n"
    "[Event \"d\"]\n[Result \"*\"]\n\n1. e4 c5 2. Nf3 *\n";

TEST(BuildBook, CountsEachResultForTheMover) {
    Searcher& s = board();
    const BuildRun r = build(FOUR_GAMES, 100, 100);
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ(r.out,
              "Game 1\t\rGame 2\t\rGame 3\t\rGame 4\t\r\nw_positions 4\nb_positions 4\n"
              "Sorting...\nWriting...\nFinished\n");
    EXPECT_EQ(r.book.white_count, 4u);
    EXPECT_EQ(r.book.black_count, 4u);
    const auto& w = r.book.white;
    const auto& b = r.book.black;
    // e4 was played in games a and b, one won and one lost by White, hence 1, 1, 0. Black's
    // results are turned round: Nc6 stands in the game White won and so counts as one loss.
    EXPECT_EQ(counts(w, key_after(s, {"e4"})), (std::vector<int>{1, 1, 0, 100}));
    EXPECT_EQ(counts(w, key_after(s, {"e4", "e5", "Nf3"})), (std::vector<int>{1, 1, 0, 100}));
    EXPECT_EQ(counts(w, key_after(s, {"d4"})), (std::vector<int>{0, 0, 1, 100}));
    EXPECT_EQ(counts(w, key_after(s, {"d4", "d5", "c4"})), (std::vector<int>{0, 0, 1, 100}));
    EXPECT_EQ(counts(b, key_after(s, {"e4", "e5"})), (std::vector<int>{1, 1, 0, 100}));
    EXPECT_EQ(counts(b, key_after(s, {"e4", "e5", "Nf3", "Nc6"})),
              (std::vector<int>{0, 1, 0, 100}));
    EXPECT_EQ(counts(b, key_after(s, {"e4", "e5", "Nf3", "Nf6"})),
              (std::vector<int>{1, 0, 0, 100}));
    EXPECT_EQ(counts(b, key_after(s, {"d4", "d5"})), (std::vector<int>{0, 0, 1, 100}));
    // The unfinished game added nothing.
    EXPECT_EQ(counts(b, key_after(s, {"e4", "c5"})), (std::vector<int>{-1}));
    for (const auto* group : {&w, &b})
        EXPECT_TRUE(
            std::is_sorted(group->begin(), group->end(),
                           [](const BookEntry& x, const BookEntry& y) { return x.key < y.key; }));
}

TEST(BuildBook, LeavesTheSearcherAtTheEndOfTheLastGame) {
    Searcher& s = board();
    const BuildRun r = build(FOUR_GAMES, 100, 100);
    ASSERT_TRUE(r.ok);
    // The key has to be saved here, since key_after replays moves on the same Searcher. The last
    // game is the one without a result, so its moves are played even though they are not counted.
    const std::uint64_t end_key = s.hash_key;
    EXPECT_EQ(end_key, key_after(s, {"e4", "c5", "Nf3"}));
}

struct DepthCase {
    std::int32_t half_plies;
    int colour;
    std::uint32_t white;
    std::uint32_t black;
};

// The position after half-move n is recorded only when n is less than half_plies. With 2 that
// leaves just e4 and d4; with 3 Black's e5 and d5 join them; with 4 White also gets Nf3 and c4.
// Zero and negative limits still succeed and write an empty book.
TEST(BuildBook, HalfPliesAndColourLimitWhatIsRecorded) {
    const DepthCase cases[] = {
        {1, BUILD_BOTH, 0, 0},    {2, BUILD_BOTH, 2, 0},  {3, BUILD_BOTH, 2, 2},
        {0, BUILD_BOTH, 0, 0},    {-5, BUILD_BOTH, 0, 0}, {100, BUILD_WHITE, 4, 0},
        {100, BUILD_BLACK, 0, 4}, {4, BUILD_WHITE, 4, 0},
    };
    for (const DepthCase& c : cases) {
        const BuildRun r = build(FOUR_GAMES, 100, c.half_plies, c.colour);
        ASSERT_TRUE(r.ok) << r.out;
        EXPECT_EQ(r.book.white_count, c.white) << c.half_plies << " " << c.colour;
        EXPECT_EQ(r.book.black_count, c.black) << c.half_plies << " " << c.colour;
    }
}

struct LearnCase {
    std::vector<const char*> first_moves;  // White's first move in each game
    int learn;
};

// Each exclamation mark multiplies the weight by 4, across games as well as within one word: 100,
// 400, 1600. A question mark makes it 0, and later praise cannot lift it again. Three games with
// e4!! would reach 100 * 4^6 = 409600, which is held at 65535.
TEST(BuildBook, AnnotationsScaleTheLearnWeight) {
    const LearnCase cases[] = {
        {{"e4"}, 100},
        {{"e4!"}, 400},
        {{"e4!!"}, 1600},
        {{"e4?"}, 0},
        {{"e4!?"}, 0},
        {{"e4?!"}, 0},
        {{"e4??"}, 0},
        {{"e4!", "e4"}, 400},
        {{"e4!", "e4!"}, 1600},
        {{"e4?", "e4!!"}, 0},
        {{"e4+!"}, 400},
        // Praise beyond the 16-bit range stays at its top instead of wrapping to nothing.
        {{"e4!!", "e4!!", "e4!!"}, 65535},
        {{"e4!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"}, 65535},
    };
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    for (const LearnCase& c : cases) {
        std::string pgn;
        for (const char* m : c.first_moves)
            pgn += std::string("[Result \"1-0\"]\n1. ") + m + " e5 1-0\n";
        const BuildRun r = build(pgn, 10, 10);
        ASSERT_TRUE(r.ok) << r.out;
        const int games = static_cast<int>(c.first_moves.size());
        EXPECT_EQ(counts(r.book.white, e4), (std::vector<int>{games, 0, 0, c.learn}))
            << c.first_moves[0];
    }
}

TEST(BuildBook, IllegalMoveStopsTheBuildWithoutABook) {
    const char* const pgns[] = {
        // The message names the move without its annotation.
        "[Result \"1-0\"]\n\n1. e4 e5\n2. Ke3?! Nc6 1-0\n",
        // Moves of a game without a result are read all the same.
        "[Result \"1-0\"]\n1. e4 1-0\n[Result \"*\"]\n1. e4 e5\n2. Ke3 *\n",
    };
    const int lines[] = {4, 5};
    const int games[] = {1, 2};
    for (int i = 0; i < 2; ++i) {
        const BuildRun r = build(pgns[i], 100, 100);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.written);
        const std::string want = "Incorrect move Ke3 at game " + std::to_string(games[i]) +
                                 " line " + std::to_string(lines[i]) + "\n";
        EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
        // The board shown is the one before the refused move, with Black's e-pawn already gone
        // from its home rank.
        EXPECT_NE(r.out.find("\n\trnbqkbnr\n\tpppp_ppp"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Finished"), std::string::npos);
    }
}

// The size applies to each colour's table on its own: these games fill four records for White and
// four for Black, and a size of 4 is enough. With 1, White's second position no longer fits.
TEST(BuildBook, FullTableStopsTheBuildWithoutABook) {
    for (std::int32_t size : {0, 1}) {
        const BuildRun r = build(FOUR_GAMES, size, 100);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.written);
        EXPECT_NE(r.out.find("Book buffer overflow\n"), std::string::npos) << r.out;
    }
    EXPECT_TRUE(build(FOUR_GAMES, 4, 100).ok);
}

TEST(BuildBook, RefusedSizesAndFilesLeaveNoBook) {
    const BuildRun negative = build(FOUR_GAMES, -1, 100);
    EXPECT_FALSE(negative.ok);
    EXPECT_FALSE(negative.written);
    // The whole output is this one error, with no game counted.
    EXPECT_EQ(negative.out, "Error (book size must not be negative): -1\n");

    engine_run::EngineDir dir;
    dir.write("games.pgn", FOUR_GAMES);
    const std::string in = (dir.path() / "games.pgn").string();
    const std::string out = (dir.path() / "no_such_dir" / "out.dat").string();
    bool ok = true;
    const std::string text =
        book_test::captured([&] { ok = build_book(board(), in.c_str(), out.c_str(), 9, 9, 2); });
    EXPECT_FALSE(ok);
    EXPECT_NE(text.find("Error (cannot create book file): " + out + "\n"), std::string::npos);
    const std::string missing = (dir.path() / "none.pgn").string();
    // A missing input file is reported only through the return value; nothing is printed.
    const std::string silent = book_test::captured(
        [&] { ok = build_book(board(), missing.c_str(), out.c_str(), 9, 9, 2); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(silent, "");
}

// The SAN forms of m that the builder reads back as m itself, shortest first.
std::string san_of(Searcher& s, Move m) {
    const std::string to = square_to_str(move_to(m)).c_str();
    const std::string from = square_to_str(move_from(m)).c_str();
    std::vector<std::string> forms;
    if (is_castle(m)) {
        // File 6 is the g-file, counted from 0, so a king landing there has castled short.
        forms = {file_of(move_to(m)) == 6 ? "O-O" : "O-O-O"};
    } else if (piece_type[move_piece(m)] == PAWN) {
        std::string promotion;
        if (move_promote(m) != 0)
            promotion = std::string("=") + "_KQRBNP"[piece_type[move_promote(m)]];
        forms = {to + promotion, from.substr(0, 1) + to + promotion,
                 from.substr(0, 1) + "x" + to + promotion};
    } else {
        const std::string letter(1, "_KQRBNP"[piece_type[move_piece(m)]]);
        // Only one extra letter or digit is tried, as in Nd2, Nbd2, N1d2. A move that needs both
        // file and rank to be told apart finds no form and comes back as an empty string.
        forms = {letter + to, letter + from.substr(0, 1) + to, letter + from.substr(1, 1) + to};
    }
    // The comparison with m matters: a short form may fail to parse or mean another move, and then
    // the next form is tried.
    for (const std::string& f : forms)
        if (parse_san(s, f) == m) return f;
    return "";
}

// Movetext of a long random legal game ("1. e4 e5 2. ..."), one move number and its moves per
// entry; the game is left on s.
std::vector<std::string> random_game(Searcher& s, unsigned seed, int plies) {
    std::mt19937 rng(seed);
    set_start_position(s);
    std::vector<std::string> moves;
    for (int ply = 0; ply < plies; ++ply) {
        std::vector<Move> legal = test_oracle::legal_moves(s);
        std::shuffle(legal.begin(), legal.end(), rng);
        std::string san;
        Move chosen = NO_MOVE;
        // Takes the first move in shuffled order that can be written down, passing over those for
        // which san_of has no form.
        for (Move m : legal) {
            san = san_of(s, m);
            if (!san.empty()) {
                chosen = m;
                break;
            }
        }
        // Mate and stalemate end the game here, so it may have fewer half-moves than asked for.
        if (chosen == NO_MOVE) break;
        // White's half-moves are the even ones and open a new entry, ply 4 giving "3.". Ply 0 does
        // so first, which is why back() below always has an entry.
        if (ply % 2 == 0) moves.push_back(std::to_string(ply / 2 + 1) + ".");
        moves.back() += " " + san;
        do_game_move(s, chosen);
    }
    return moves;
}

TEST(BuildBook, MovetextOnOneLongLineBuildsTheBookOfShortLines) {
    // Lines of any length are read whole: no move is cut at a buffer's end, no word dropped.
    std::vector<std::string> game;
    std::string one_line;
    // Random games can end early, so seeds are tried until one gives at least 5000 characters. The
    // line is cleared on each pass, which keeps it in step with game.
    for (unsigned seed = 1; one_line.size() < 5000 && seed < 20; ++seed) {
        game = random_game(board(), seed, 900);
        one_line.clear();
        for (const std::string& m : game) one_line += m + " ";
    }
    ASSERT_GE(one_line.size(), 5000u);
    std::string short_lines;
    for (const std::string& m : game) short_lines += m + "\n";
    const std::string tags = "[Event \"long\"]\n[Result \"1-0\"]\n\n";
    // Both limits lie above the 900 half-moves a game can have, so neither a full table nor the
    // depth cuts the book short.
    const BuildRun shorter = build(tags + short_lines + "1-0\n", 2000, 2000);
    const BuildRun longer = build(tags + one_line + "1-0\n", 2000, 2000);
    ASSERT_TRUE(shorter.ok) << shorter.out.substr(0, 600);
    ASSERT_TRUE(longer.ok) << longer.out.substr(0, 600);
    EXPECT_EQ(longer.out, shorter.out);
    // Guards against both builds losing the same moves, which the comparison between them could
    // not show.
    EXPECT_GT(longer.book.white_count + longer.book.black_count, 300u);
    EXPECT_EQ(book_test::bytes_of(longer.book), book_test::bytes_of(shorter.book));
}

TEST(BuildBook, ALongLineIsStillCheckedMoveByMove) {
    std::string line;
    for (int i = 0; i < 200; ++i) line += "Nf3 Nf6 Ng1 Ng8 ";  // 800 words, 3200 characters
    const BuildRun r = build("[Result \"1-0\"]\n" + line + "e4 e5 Ke2 Ke7 Ke4 1-0\n", 100, 2000);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.out.find("Incorrect move Ke4 at game 1 line 2\n"), std::string::npos)
        << r.out.substr(0, 400);
}

// A build killed while writing leaves its temporary file (book.dat.XXXXXX) behind; the next
// write of that book removes it. The file of a build still writing (it holds a lock on it),
// and files of other names or kinds, stay.
TEST(BuildBook, LeftoversOfAKilledWriteAreRemovedByTheNext) {
    engine_run::EngineDir dir;
    dir.write("games.pgn", FOUR_GAMES);
    for (const char* name :
         {"out.dat.AbC123", "out.dat.zz9999", "out.dat.bak", "out.dat.Live01", "other.dat.XyZ789"})
        dir.write(name, "");
    // The pipe's name has the form of a leftover, but it is not a regular file and has to survive.
    ASSERT_EQ(::mkfifo((dir.path() / "out.dat.Fifo01").c_str(), 0644), 0);
    const int live = ::open((dir.path() / "out.dat.Live01").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    // A flock lock belongs to the open file, not to the process, so a separate open of this file
    // by the builder meets the lock even within this one process. It has to be held until the
    // build has returned.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const std::string in = (dir.path() / "games.pgn").string();
    const std::string out = (dir.path() / "out.dat").string();
    bool ok = false;
    (void)book_test::captured(
        [&] { ok = build_book(board(), in.c_str(), out.c_str(), 100, 100, BUILD_BOTH); });
    ::close(live);
    EXPECT_TRUE(ok);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the comparison. Of the names
    // planted above, only those ending in AbC123 and zz9999 may be gone, and no new temporary file
    // may remain.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"games.pgn", "log", "other.dat.XyZ789", "out.dat",
                                               "out.dat.Fifo01", "out.dat.Live01", "out.dat.bak",
                                               "tavorin.ini"}));
}

}  // namespace
