/*
 * Pins down which moves the generators emit and in what order, with exact lists for small
 * positions and a cross-check of captures against quiets along random games. A test first loads a
 * position into the one shared Searcher, then runs a generator through generate(), which hands the
 * moves back as a vector. The last test calls gen_all directly instead, because it has to look at
 * the raw slots of the move list. Many expectations compare whole vectors or fixed indexes, so a
 * change of generation order fails here even when the set of moves stays the same.
 */
#include "board/movegen.h"

#include <algorithm>
#include <set>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "legal_moves.h"
#include "random_games.h"
#include "support/board_fixture.h"

namespace {

using Gen = void (*)(Searcher&);

// One Searcher serves the whole test file and keeps its state from test to test, so a test has to
// set a position before it generates anything.
Searcher& board() {
    static Searcher s;
    return s;
}

std::vector<Move> generate(Searcher& s, Gen gen) {
    return test_oracle::generated(s, gen);
}

// The returned reference is the shared board: a second call replaces the position seen through an
// earlier reference. The check is an EXPECT because gtest's ASSERT macros can only be used in
// functions that return void.
Searcher& at(const char* fen) {
    Searcher& s = board();
    EXPECT_EQ(set_position(s, fen), SetupResult::ok) << fen;
    return s;
}

// Compares whole move words, so a move with the right squares but a wrong piece, capture or flag
// counts as absent.
bool contains(const std::vector<Move>& list, Move m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

TEST(Generation, StartPositionOrder) {
    Searcher& s = board();
    set_start_position(s);
    std::vector<Move> want = {make_move(G1, H3, WKNIGHT), make_move(G1, F3, WKNIGHT),
                              make_move(B1, C3, WKNIGHT), make_move(B1, A3, WKNIGHT)};
    // The pawns come from the h-file down to the a-file, each with its single step before its
    // double step. With 16 index steps per rank, A2 + file walks along the second rank.
    for (int file = 7; file >= 0; --file) {
        want.push_back(make_move(A2 + file, A3 + file, WPAWN));
        want.push_back(make_move(A2 + file, A4 + file, WPAWN));
    }
    EXPECT_EQ(generate(s, gen_all), want);
    EXPECT_TRUE(generate(s, gen_captures).empty());
}

TEST(Generation, PromotionOrder) {
    Searcher& s = at("r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    // Capture promotions come four at a time in the order queen, knight, rook, bishop. The plain
    // push to b8 appears here only as a queen; its three underpromotions belong to the quiet list
    // checked below.
    const std::vector<Move> want_captures = {
        make_move(B7, A8, WPAWN, BROOK, WQUEEN), make_move(B7, A8, WPAWN, BROOK, WKNIGHT),
        make_move(B7, A8, WPAWN, BROOK, WROOK),  make_move(B7, A8, WPAWN, BROOK, WBISHOP),
        make_move(B7, C8, WPAWN, BROOK, WQUEEN), make_move(B7, C8, WPAWN, BROOK, WKNIGHT),
        make_move(B7, C8, WPAWN, BROOK, WROOK),  make_move(B7, C8, WPAWN, BROOK, WBISHOP),
        make_move(B7, B8, WPAWN, EMPTY, WQUEEN)};
    EXPECT_EQ(generate(s, gen_captures), want_captures);
    const std::vector<Move> quiets = generate(s, gen_quiets);
    // Stops the test before quiets.end() - 3 could point in front of the vector.
    ASSERT_GE(quiets.size(), 3u);
    const std::vector<Move> tail(quiets.end() - 3, quiets.end());
    EXPECT_EQ(tail, (std::vector<Move>{make_move(B7, B8, WPAWN, 0, WKNIGHT),
                                       make_move(B7, B8, WPAWN, 0, WROOK),
                                       make_move(B7, B8, WPAWN, 0, WBISHOP)}));

    // This reloads the same Searcher, so s now shows the black position as well; the white lists
    // were copied out before.
    Searcher& b = at("4k3/8/8/8/8/8/1p6/R1R1K3 b - - 0 1");
    const std::vector<Move> black = generate(b, gen_captures);
    // Nine is four promotions on c1, four on a1 and the queen push to b1, so indexes 0, 4 and 8
    // are the starts of the three groups.
    ASSERT_EQ(black.size(), 9u);
    EXPECT_EQ(black[0], make_move(B2, C1, BPAWN, WROOK, BQUEEN));  // -15 first: towards h
    EXPECT_EQ(black[4], make_move(B2, A1, BPAWN, WROOK, BQUEEN));
    EXPECT_EQ(black[8], make_move(B2, B1, BPAWN, EMPTY, BQUEEN));
}

TEST(Generation, EnPassantOrder) {
    // White's +17 capturer comes first (c5 to d6 is 66 to 83), then the +15 one from e5. Black
    // mirrors this with -17 first (e4 to d3 is 52 to 35), then -15 from c4.
    EXPECT_EQ(generate(at("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1"), gen_captures),
              (std::vector<Move>{make_move(C5, D6, WPAWN, BPAWN, 0, EP_FLAG),
                                 make_move(E5, D6, WPAWN, BPAWN, 0, EP_FLAG)}));
    EXPECT_EQ(generate(at("4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1"), gen_captures),
              (std::vector<Move>{make_move(E4, D3, BPAWN, WPAWN, 0, EP_FLAG),
                                 make_move(C4, D3, BPAWN, WPAWN, 0, EP_FLAG)}));
}

TEST(Generation, DocumentedWordsAreGenerated) {
    // Castling leads the quiet list, king side before queen side. The words are spelled out in hex
    // to fix the move layout itself: in 0x20010604 the low byte 04 is e1, the next byte 06 is g1,
    // the digit 1 is the white king and 0x20000000 is the castling flag.
    const std::vector<Move> white =
        generate(at("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), gen_quiets);
    ASSERT_GE(white.size(), 2u);
    EXPECT_EQ(white[0], 0x20010604u);
    EXPECT_EQ(white[1], 0x20010204u);
    const std::vector<Move> black =
        generate(at("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"), gen_quiets);
    ASSERT_GE(black.size(), 2u);
    EXPECT_EQ(black[0], 0x20077674u);
    EXPECT_EQ(black[1], 0x20077274u);
    // Read from the low end: 44 is e5, 53 is d6, 6 is the white pawn, C the captured black pawn,
    // and 0x10000000 the en-passant flag.
    EXPECT_TRUE(
        contains(generate(at("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), gen_captures), 0x10C65344u));
    // 64 is e7, 74 is e8, 6 the white pawn, a zero digit for no capture, then 2 for the white
    // queen. The move comes from gen_captures although nothing is taken.
    EXPECT_TRUE(
        contains(generate(at("k7/4P3/8/8/8/8/8/4K3 w - - 0 1"), gen_captures), 0x02067464u));
}

TEST(Generation, CastlingConditions) {
    struct Case {
        const char* fen;
        bool king_side, queen_side;
    };
    // Each row isolates one condition. The squares the king stands on, crosses and lands on must
    // not be attacked, while b1 only has to be empty, since the rook passes over it but the king
    // does not. That is why an attack on b1 still allows queen side castling and a knight on b1
    // forbids it.
    const Case cases[] = {
        {"4k3/8/b7/8/8/8/8/R3K2R w KQ - 0 1", false, true},    // f1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},    // only b1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},   // c1 attacked
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true},    // g1 occupied
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},    // b1 occupied
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false},  // in check
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},      // right missing
        {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", false, true},   // pawn attacks f1 and h1
    };
    for (const Case& c : cases) {
        const std::vector<Move> quiets = generate(at(c.fen), gen_quiets);
        EXPECT_EQ(contains(quiets, 0x20010604u), c.king_side) << c.fen;
        EXPECT_EQ(contains(quiets, 0x20010204u), c.queen_side) << c.fen;
    }
}

TEST(Generation, QuietKingStepsAreNotFiltered) {
    // The rook on a1 gives check along the first rank, and d1 and f1 both lie on its line, yet
    // both steps are expected. The generator is pseudo-legal here, so whoever uses its moves has
    // to reject those that leave the king attacked.
    const std::vector<Move> quiets = generate(at("4k3/8/8/8/8/8/8/r3K3 w - - 0 1"), gen_quiets);
    EXPECT_EQ(quiets, (std::vector<Move>{make_move(E1, F2, WKING), make_move(E1, D2, WKING),
                                         make_move(E1, E2, WKING), make_move(E1, F1, WKING),
                                         make_move(E1, D1, WKING)}));
}

TEST(Generation, PieceOrderAndSteps) {
    // Knights in list order (g1's moves first), each in the fixed step order; bishops,
    // rooks, queens, king, pawns; captures by bitboard from a1 upwards.
    Searcher& s = at("4k3/8/8/8/8/8/3p4/1N2K1N1 w - - 0 1");
    // The b1 knight comes first here, while in the quiet list below the g1 knight leads: captures
    // follow the bitboard, quiets follow the piece list.
    EXPECT_EQ(generate(s, gen_captures), (std::vector<Move>{make_move(B1, D2, WKNIGHT, BPAWN),
                                                            make_move(E1, D2, WKING, BPAWN)}));
    const std::vector<Move> quiets = generate(s, gen_quiets);
    const std::vector<Move> head(quiets.begin(), quiets.begin() + 6);
    EXPECT_EQ(head, (std::vector<Move>{make_move(G1, H3, WKNIGHT), make_move(G1, E2, WKNIGHT),
                                       make_move(G1, F3, WKNIGHT), make_move(B1, C3, WKNIGHT),
                                       make_move(B1, A3, WKNIGHT), make_move(E1, F2, WKING)}));
    const std::vector<Move> slider = generate(at("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), gen_quiets);
    // The rook has seven moves up the a-file (indexes 0 to 6) and three along the rank up to d1 (7
    // to 9), each ray running from the nearest square outwards.
    ASSERT_GE(slider.size(), 10u);
    EXPECT_EQ(slider[0], make_move(A1, A2, WROOK));
    EXPECT_EQ(slider[6], make_move(A1, A8, WROOK));
    EXPECT_EQ(slider[7], make_move(A1, B1, WROOK));
    EXPECT_EQ(slider[9], make_move(A1, D1, WROOK));
}

// Captures and quiet moves split the pseudo-legal moves without overlap, and every move
// carries the board's codes.
TEST(Generation, CapturesAndQuietsPartitionAlongRandomGames) {
    Searcher& s = board();
    long positions = 0;
    // Forty games of at most 100 plies from seed 99 visit the same positions in each run with the
    // same generator. An ASSERT inside the lambda leaves only the lambda; play_random_games then
    // sees the fatal failure and stops.
    test_oracle::play_random_games(s, 99, 40, 100, [&](Searcher& pos) {
        ++positions;
        const std::vector<Move> caps = generate(pos, gen_captures);
        const std::vector<Move> quiets = generate(pos, gen_quiets);
        // One set for both lists: insert() reports false for a repeat within a list and for a move
        // present in both.
        std::set<Move> seen;
        for (Move m : caps) {
            // pawn_code minus 4 is the mover's queen: 6 - 4 = 2 for White, 12 - 4 = 8 for Black. A
            // move without a capture may stand in this list only as a queen promotion.
            ASSERT_TRUE(move_captured(m) != 0 || move_promote(m) == pawn_code(pos.player) - 4)
                << std::hex << m;
            ASSERT_TRUE(seen.insert(m).second) << std::hex << m;
        }
        for (Move m : quiets) {
            ASSERT_EQ(move_captured(m), 0) << std::hex << m;
            ASSERT_NE(move_promote(m), pawn_code(pos.player) - 4) << std::hex << m;
            ASSERT_TRUE(seen.insert(m).second) << std::hex << m;
        }
        for (Move m : seen) {
            ASSERT_EQ(pos.board[move_from(m)], move_piece(m)) << std::hex << m;
            ASSERT_EQ(colour_of(move_piece(m)), pos.player);
            // En passant is left out because the captured pawn does not stand on the target
            // square, which is empty.
            if (!is_ep(m)) {
                ASSERT_EQ(pos.board[move_to(m)], move_captured(m)) << std::hex << m;
            }
        }
        // gen_all has to give exactly the captures followed by the quiets, in the same order, not
        // just the same set.
        std::vector<Move> all = caps;
        all.insert(all.end(), quiets.begin(), quiets.end());
        ASSERT_EQ(generate(pos, gen_all), all);
    });
    // Guards against games that end too early for the checks above to mean much.
    EXPECT_GT(positions, 1500);
}

// Generators append after what the list holds and never write past its capacity.
TEST(Generation, FullListDropsMovesInsteadOfOverflowing) {
    Searcher& s = board();
    set_start_position(s);
    StackEntry& e = *s.current_entry;
    // Marker values make a stray write visible: a slot that still holds 0xDEAD was not written,
    // and a score other than 12345 means that generation touched the scores.
    for (int i = 0; i < MAX_MOVES; ++i) {
        e.moves[i] = 0xDEADu;
        e.scores[i] = 12345;
    }
    // Room for six entries, but the list stops at MAX_MOVES - 1, so five moves go in: the four
    // knight moves and then h2-h3 in slot MAX_MOVES - 2.
    e.count = MAX_MOVES - 6;
    gen_all(s);
    EXPECT_EQ(e.count, MAX_MOVES - 1);
    EXPECT_EQ(e.moves[MAX_MOVES - 7], 0xDEADu);
    EXPECT_EQ(e.moves[MAX_MOVES - 6], make_move(G1, H3, WKNIGHT));
    EXPECT_EQ(e.moves[MAX_MOVES - 2], make_move(H2, H3, WPAWN));
    for (int i = 0; i < MAX_MOVES; ++i) ASSERT_EQ(e.scores[i], 12345);

    // Twenty-two queens give more pseudo-legal moves than the list holds (no set-up
    // accepts this board; generation must still stay inside the list).
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq)) s.board[sq] = EMPTY;
    // Square numbers are rank * 16 + file, so 116 = 7 * 16 + 4 is e8. H1 and A8 are not in the
    // list, which leaves them free for the kings.
    const int queens[] = {116, 115, 87, 34, 114, 68, 71, 113, 48, 80, 16,
                          103, 117, 5,  6,  1,   55, 67, 32,  2,  39, 96};
    for (int q : queens) s.board[q] = WQUEEN;
    s.board[H1] = WKING;
    s.board[A8] = BKING;
    s.player = WHITE;
    s.opponent = BLACK;
    s.castle = s.ep_square = 0;
    // The board was written directly, so the piece lists, bitboards and counts have to be rebuilt
    // before generating.
    init_position(s);
    e.count = 0;
    gen_all(s);
    EXPECT_EQ(e.count, MAX_MOVES - 1);
    for (int i = 0; i < MAX_MOVES; ++i) ASSERT_EQ(e.scores[i], 12345);
}

}  // namespace
