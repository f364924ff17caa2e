/*
 * Checks parse_san in two ways: against a table of positions and texts, and by reading back what
 * write_san prints for the legal moves of random games. The table holds near misses, loose
 * spellings and texts that must match nothing, while the random games supply numbers. write_san
 * returns an empty string for moves that the second check has to skip. A separate test makes sure
 * that parsing leaves the position unchanged.
 */
#include "book/san.h"

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/random_games.h"
#include "book_fixture.h"

namespace {

using book_test::board;

struct SanCase {
    const char* fen;
    const char* text;
    const char* expected;  // move_to_long of the move, or "" when nothing may match
};

// Positions chosen so that each text has a near miss: another man that could go there.
const SanCase san_cases[] = {
    // bxc3 is the b-pawn, Bxc3 the bishop, on the same board.
    {"4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1", "bxc3", "b2xc3"},
    {"4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1", "Bxc3", "Bd2xc3"},
    {"4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1", "xc3", "b2xc3"},
    {"r3k3/8/8/8/8/8/8/1N1NK3 w - - 0 1", "Nbc3", "Nb1-c3"},
    {"r3k3/8/8/8/8/8/8/1N1NK3 w - - 0 1", "Ndc3", "Nd1-c3"},
    {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", "Nbd7", "Nb8-d7"},
    {"rnbqkb1r/ppp1pppp/5n2/3p4/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", "Nfd7", "Nf6-d7"},
    {"r1bqkb1r/pppppppp/2n2n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nbd7", ""},
    {"r1bqkb1r/pppppppp/8/1n3n2/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nbd4", "Nb5-d4"},
    {"r1bqkb1r/pppppppp/8/1n3n2/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nfd4", "Nf5-d4"},
    {"r1bqkb1r/ppp1pppp/2n5/3p4/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nbd7", ""},
    {"r1bqkb1r/pppppppp/5n2/1n6/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "Nbd6", "Nb5-d6"},
    {"7k/8/8/8/4R3/8/8/K3R3 w - - 0 1", "R1e2", "Re1-e2"},
    {"7k/8/8/8/4R3/8/8/K3R3 w - - 0 1", "R4e2", "Re4-e2"},
    {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", "R1a2", "Ra1-a2"},
    {"4k3/8/8/8/8/R7/8/R3K3 w - - 0 1", "R3a2", "Ra3-a2"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O+", "Ke1-g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", "Ke1-c1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "o-o", "Ke1-g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O#", "Ke8-c8"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "Ke8-g8"},
    // Castling text never names a plain king step, and a king step never reads as castling.
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kg1", ""},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q", "b7-b8=Q"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=n+", "b7-b8=N"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", "b7-b8=Q"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=K", ""},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=", ""},
    {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "bxc8=R", "b7xc8=R"},
    {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b1=Q", "b2-b1=Q"},
    // Both origin coordinates: the rank is read, then h is no piece letter, so a pawn.
    {"4k3/8/8/8/7Q/8/K7/8 w - - 0 1", "Qh4e1", ""},
    {"4k3/8/8/8/7Q/8/K7/8 w - - 0 1", "Qe1", "Qh4-e1"},
    // A pinned knight is passed over for the free one, as SAN leaves it undisambiguated.
    {"4k3/4r3/8/8/8/8/4N3/2N1K3 w - - 0 1", "Nd4", ""},
    {"4k3/4r3/8/8/8/8/4N3/N3K3 w - - 0 1", "Nb3", "Na1-b3"},
    {"4k3/4r3/8/8/8/1N6/4N3/4K3 w - - 0 1", "Nd4", "Nb3-d4"},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "exf6", "e5xf6"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", ""},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e", ""},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", ""},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Zf3", ""},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "nf3", "Ng1-f3"},
};

TEST(ParseSan, TableOfCases) {
    Searcher& s = board();
    for (const SanCase& c : san_cases) {
        ASSERT_NE(set_position(s, c.fen), SetupResult::illegal) << c.fen;
        const Move m = parse_san(s, c.text);
        // The characters are copied into got within this statement, so a temporary returned by
        // move_to_long lives long enough.
        const std::string got = m == NO_MOVE ? "" : move_to_long(m).c_str();
        EXPECT_EQ(got, c.expected) << c.text << " in " << c.fen;
    }
}

TEST(ParseSan, LeavesThePositionAsItWas) {
    Searcher& s = board();
    ASSERT_NE(set_position(s, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), SetupResult::illegal);
    // Of the two texts below, the first names a legal move and the second a queen that is not on
    // the board, so success and failure are both covered. A trial move that was not taken back
    // would show in these values.
    const std::uint64_t key = s.hash_key;
    const int hply = s.hply;
    (void)parse_san(s, "O-O");
    (void)parse_san(s, "Qh4e1");
    EXPECT_EQ(s.hash_key, key);
    EXPECT_EQ(s.hply, hply);
}

// SAN as a PGN writer prints it; empty when the move needs both origin coordinates.
std::string write_san(Searcher& s, Move m, const std::vector<Move>& legal) {
    // Indexed by piece type, from K at 1 to P at 6, so the order must match the values in
    // piece_type; the underscore only fills index 0.
    static constexpr char letters[] = "_KQRBNP";
    std::string text;
    const int type = piece_type[static_cast<std::size_t>(move_piece(m))];
    const MoveText to = square_to_str(move_to(m));
    if (is_castle(m)) {
        // King-side castling ends on a higher square number than it starts from, as e1 to g1, and
        // queen-side castling on a lower one, as e1 to c1.
        text = move_to(m) > move_from(m) ? "O-O" : "O-O-O";
    } else if (type == PAWN) {
        // A pawn changes file only when it captures, so this covers en passant without looking at
        // the captured piece.
        if (file_of(move_from(m)) != file_of(move_to(m)))
            text = std::string(1, static_cast<char>('a' + file_of(move_from(m)))) + "x";
        text += to.c_str();
        if (move_promote(m) != 0)
            text +=
                std::string("=") + letters[piece_type[static_cast<std::size_t>(move_promote(m))]];
    } else {
        bool same_file = false, same_rank = false, rival = false;
        for (Move o : legal) {
            // A rival is the same kind of piece on another square with the same destination. Only
            // legal moves are compared, so a pinned man is no rival and calls for no extra letter.
            if (o == m || move_to(o) != move_to(m) || move_piece(o) != move_piece(m)) continue;
            rival = true;
            same_file |= file_of(move_from(o)) == file_of(move_from(m));
            same_rank |= rank_of(move_from(o)) == rank_of(move_from(m));
        }
        // One rival can share the file or the rank but not both, so at least two rivals are needed
        // to get here. The text would then have to name the full origin square, a form the table
        // expects to match nothing (Qh4e1).
        if (rival && same_file && same_rank) return "";
        text = letters[type];
        const MoveText from = square_to_str(move_from(m));
        // The file letter comes first, also when the rival shares neither file nor rank: knights
        // on b1 and d1 give Nbc3. The rank digit is taken when a rival stands on the same file:
        // rooks on e1 and e4 give R1e2.
        if (rival && !same_file) text += from.text[0];
        if (rival && same_file) text += from.text[1];
        if (move_captured(m) != 0) text += "x";
        text += to.c_str();
    }
    // Whether the move gives check is asked of the opponent once it is made. undo_move must
    // follow, because the caller goes on using this position. Mate is written with + as well.
    do_move(s, m);
    const bool check = s.in_check();
    undo_move(s);
    return check ? text + "+" : text;
}

TEST(ParseSan, ReadsBackEveryLegalMoveOfRandomGames) {
    Searcher& s = board();
    int checked = 0;
    test_oracle::play_random_games(s, 12, 40, 120, [&](Searcher& pos) {
        const std::vector<Move> legal = test_oracle::legal_moves(pos);
        std::vector<std::string> texts;
        for (Move m : legal) texts.push_back(write_san(pos, m, legal));
        for (std::size_t i = 0; i < legal.size(); ++i) {
            if (texts[i].empty()) continue;
            // The whole Move must agree, not just its squares. Inside this lambda a failed
            // ASSERT_EQ returns from the callback only, not from the test function.
            ASSERT_EQ(parse_san(pos, texts[i]), legal[i]) << texts[i] << " in " << last_fen();
            ++checked;
        }
    });
    // Keeps the test from passing on too few comparisons, for instance if write_san returned empty
    // strings for many moves.
    EXPECT_GT(checked, 20000);
}

}  // namespace
