/*
 * Checks how set_position turns FEN text into a board: tolerant reading of the optional fields,
 * outright refusal of bad placements, the notes on what was corrected, and the check status stored
 * in the history. All tests share the one Searcher from board(), so what a test leaves there stays
 * until the next set-up. Several tests use this on purpose, loading a known position first so that
 * a field left over from it would show. Three table-driven suites pair a FEN with its expected
 * result, and single tests cover the key, the piece list, clamping and stored text.
 */
#include "board/fen.h"

#include <string>
#include <string_view>
#include <vector>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/position.h"
#include "board/tables.h"
#include "support/board_fixture.h"

namespace {

Searcher& board() {
    static Searcher s;
    return s;
}

// Key of the position from the key rules alone, independent of init_position.
std::uint64_t key_from_rules(const Searcher& s) {
    std::uint64_t k = 0;
    // The board has 128 slots, of which only those passing on_board are squares; sq64 maps them to
    // the index that the key tables use.
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq) && s.board[sq] != EMPTY) k ^= piece_key[s.board[sq]][sq64(sq)];
    // Square 0 is a1 and stands for no en-passant square, so without this test a position with
    // none would toggle the a-file key. The key depends on the file alone: e3 gives ep_key[4].
    if (s.ep_square != 0) k ^= ep_key[s.ep_square & 7];
    return k ^ castle_key[s.castle];
}

// Expected fields after set-up. The castle bits are K 1, Q 2, k 4 and q 8, and an ep_square of 0
// means none.
struct FieldsCase {
    const char* fen;
    int player, castle, ep_square, fifty, hply;
};

class FenFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FenFields, ReadsTolerantly) {
    const FieldsCase& c = GetParam();
    Searcher& s = board();
    // The start position carries full castling rights, so a case expecting fewer fails if set-up
    // keeps the old ones.
    set_start_position(s);
    ASSERT_NE(set_position(s, c.fen), SetupResult::illegal) << c.fen;
    EXPECT_EQ(s.player, c.player);
    EXPECT_EQ(s.opponent, 1 - c.player);
    EXPECT_EQ(s.castle, c.castle);
    EXPECT_EQ(s.ep_square, c.ep_square);
    EXPECT_EQ(s.fifty, c.fifty);
    EXPECT_EQ(s.hply, c.hply);
    EXPECT_EQ(s.hash_key, key_from_rules(s));
    // The text is kept as given, not as corrected: dropped castling rights still stand in it.
    EXPECT_STREQ(last_fen(), c.fen);
}

// Half-moves played follow from the full-move number: 40 gives 2 * (40 - 1) = 78 with White to
// move and 79 with Black; a missing number gives 0. Castling letters may come in any order or
// twice: qK and KKqq both give 1 + 8 = 9. With White to move the en-passant square must lie behind
// a black pawn, so d6 stays with a pawn on d5 while d3 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FenFields,
    ::testing::Values(
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w - -", WHITE, 0, 0, 0, 0},
        FieldsCase{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, E3, 0,
                   1},
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w - - 12 40", WHITE, 0, 0, 12, 78},
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 b - - 12 40", BLACK, 0, 0, 12, 79},
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w - - 7", WHITE, 0, 0, 7, 0},
        FieldsCase{"r3k3/8/8/8/8/8/8/4K2R w qK - 0 1", WHITE, 9, 0, 0, 0},
        FieldsCase{"r3k3/8/8/8/8/8/8/4K2R w KKqq - 0 1", WHITE, 9, 0, 0, 0},
        // Rights without their king or rook at home are dropped.
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", WHITE, 0, 0, 0, 0},
        FieldsCase{"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", WHITE, 12, 0, 0, 0},
        // An en-passant square without a pawn that could just have double-stepped is dropped.
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", WHITE, 0, 0, 0, 0},
        FieldsCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, 0, D6, 0, 0},
        FieldsCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", WHITE, 0, 0, 0, 0},
        FieldsCase{"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", WHITE, 0, 0, 0, 0},
        // A full-move number below 1 counts as 1; counters that are not numbers as absent
        // (each of these corrections is noted).
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 b - - 3 0", BLACK, 0, 0, 3, 1},
        FieldsCase{"4k3/8/8/8/8/8/8/4K3 w - - x y", WHITE, 0, 0, 0, 0}));

TEST(Fen, PlacementSteps) {
    Searcher& s = board();
    // A digit leaves squares empty.
    ASSERT_EQ(set_position(s, "4k3/8/8/8/8/8/8/R2QK3 w - - 0 1"), SetupResult::ok);
    // R2QK3 puts the rook on a1, skips b1 and c1, then places the queen on d1 and the king on e1.
    EXPECT_EQ(s.board[A1], WROOK);
    EXPECT_EQ(s.board[B1], EMPTY);
    EXPECT_EQ(s.board[D1], WQUEEN);
    EXPECT_EQ(s.board[E1], WKING);
}

TEST(Fen, StartPositionKeyAndLists) {
    Searcher& s = board();
    set_start_position(s);
    EXPECT_EQ(s.hash_key, key_from_rules(s));
    // The list starts at h2 and runs down to a2. Ending one below a2 proves that it holds exactly
    // eight pawns, since a shorter list would stop higher.
    int expected = H2;
    for (const PieceNode* n = s.piece_list[WPAWN]; n; n = n->next) EXPECT_EQ(n->sq, expected--);
    EXPECT_EQ(expected, A2 - 1);
}

TEST(Fen, SideToMoveIsNotInTheKey) {
    Searcher& s = board();
    ASSERT_EQ(set_position(s, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), SetupResult::ok);
    const std::uint64_t white = s.hash_key;
    ASSERT_EQ(set_position(s, "4k3/8/8/8/8/8/8/R3K3 b - - 0 1"), SetupResult::ok);
    EXPECT_EQ(s.hash_key, white);
}

TEST(Fen, RefusedPositionsLeaveThePreviousOne) {
    using namespace std::string_view_literals;
    // Views carry their length, which the entry with an embedded NUL needs: read as a plain C
    // string it would end there and only repeat the case of a missing side.
    const std::string_view refused[] = {
        "8/8/8/8/8/8/8/4K3 w - - 0 1",                     // no black king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                  // two white kings
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                  // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                  // pawn on the first rank
        "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",                  // the side not to move is in check
        "4k3/PPPPPPPP/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",     // sixteen pawns
        "4k3/8/8/8/8/NNNNNNNN/NNNNNNNN/NNNNK3 w - - 0 1",  // more than 16 men
        "", "garbage",
        // Placements of other than eight ranks of eight squares, or with a stray character.
        "4k3/9/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K4 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K2 w - - 0 1", "4k3/8/8/8/8/8/P/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "4k3/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K3/ w - - 0 1", "4k3/8/8/8//8/8/8/4K3 w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "4k3/8/8/8/8/8/8/4K2x w - - 0 1", "4k3/8/8/8/8/8/8/4K03 w - - 0 1",
        // No side to move, or none that exists.
        "4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "4k3/8/8/8/8/8/8/4K3 white - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 \0 - - 0 1"sv,  // a NUL is no side either
    };
    Searcher& s = board();
    // Black to move before, so that a side inherited from it would show.
    ASSERT_EQ(set_position(s, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
              SetupResult::ok);
    const std::uint64_t key = s.hash_key;
    for (const std::string_view fen : refused) {
        // Fresh notes for each FEN, so that a refusal text cannot come from the one before.
        SetupNotes notes;
        EXPECT_EQ(set_position(s, fen, notes), SetupResult::illegal) << fen;
        EXPECT_NE(notes.refusal[0], '\0') << fen;
        EXPECT_EQ(s.hash_key, key) << fen;
        // The key leaves out the side to move, so an unchanged key alone would not show that the
        // player was kept.
        EXPECT_EQ(s.player, BLACK) << fen;
        EXPECT_EQ(s.board[E4], WPAWN);
        EXPECT_EQ(s.castle, 15);
        EXPECT_EQ(s.ep_square, E3);
    }
}

// Notes are compared as whole texts and in order, so rewording one in set-up means changing it
// here too.
struct NotesCase {
    const char* fen;
    std::vector<std::string> notes;
};

class FenNotes : public ::testing::TestWithParam<NotesCase> {};

// Whatever set-up corrects, it says; a correct FEN gets no note.
TEST_P(FenNotes, SayWhatWasCorrected) {
    const NotesCase& c = GetParam();
    Searcher& s = board();
    SetupNotes notes;
    // Only a refusal fails here, as a clamped move number still sets up the position and adds its
    // note.
    ASSERT_NE(set_position(s, c.fen, notes), SetupResult::illegal) << c.fen << notes.refusal;
    std::vector<std::string> got(notes.note, notes.note + notes.count);
    EXPECT_EQ(got, c.notes) << c.fen;
}

// Rights are dropped per right, not as a whole: with the white king on f1 only KQ is named and
// Black keeps both. An unknown letter such as x is skipped while the valid ones around it count.
INSTANTIATE_TEST_SUITE_P(
    Cases, FenNotes,
    ::testing::Values(
        NotesCase{START_FEN, {}},
        // En passant squares a pawn cannot take on are ordinary FEN.
        NotesCase{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", {}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - -", {}}, NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 7", {}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
                  {"Castling rights KQkq dropped: king or rook not at home"}},
        NotesCase{"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1",
                  {"Castling rights KQ dropped: king or rook not at home"}},
        NotesCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQxq - 0 1",
                  {"Castling field KQxq: x ignored (not K, Q, k or q)"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - e6 0 1",
                  {"En passant square e6 dropped: no pawn can just have passed it"}},
        NotesCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1",
                  {"En passant square d3 dropped: no pawn can just have passed it"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", {"En passant field z9 ignored: not a square"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - -1 1",
                  {"Half-move clock -1 taken as 0: not a whole number"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 123456 1", {"Half-move clock 123456 cut to 9999"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 0",
                  {"Full-move number 0 taken as 1: not a whole number from 1 up"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 -5",
                  {"Full-move number -5 taken as 1: not a whole number from 1 up"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 1 e2e4 e7e5",
                  {"Words after the FEN ignored: e2e4 e7e5"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w", {"No castling and en passant fields: none taken"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w -", {"No en passant field: none taken"}},
        NotesCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 9999", {"Move number too large: cut to 366"}}));

TEST(Fen, HugeMoveNumberIsClampedToFitTheHistory) {
    Searcher& s = board();
    // The number has twenty nines, more than 64 bits hold, so reading it must not wrap round to a
    // small, plausible value.
    EXPECT_EQ(set_position(s, "4k3/8/8/8/8/8/8/4K3 b - - 0 99999999999999999999"),
              SetupResult::move_number_clamped);
    EXPECT_LE(s.hply, MAX_SETUP_HPLY);
    // Black to move needs an odd count, so the clamp may not simply cut to an even limit.
    EXPECT_EQ(s.hply & 1, 1);  // the side to move still matches the ply parity
    EXPECT_EQ(s.player, BLACK);
}

TEST(Fen, OverlongTextIsStoredTruncated) {
    Searcher& s = board();
    std::string fen = "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ";
    fen += std::string(1000, 'x');
    // The trailing word is no part of the position, so the result is ok although the 1030
    // characters given are stored as only 255.
    EXPECT_EQ(set_position(s, fen), SetupResult::ok);
    EXPECT_EQ(std::string(last_fen()).size(), 255u);
}

// Codes for checks: 0 none, 1 by the man on the target square of the recorded move, 2 by the man
// on check_sq, 3 by both.
struct CheckCase {
    const char* fen;
    int checks;
    int check_sq;
};

class SetupCheckStatus : public ::testing::TestWithParam<CheckCase> {};

// Set-up describes the check status like a move that gave it would.
TEST_P(SetupCheckStatus, IsRecordedBelowHply) {
    const CheckCase& c = GetParam();
    Searcher& s = board();
    ASSERT_NE(set_position(s, c.fen), SetupResult::illegal) << c.fen;
    // With White to move at move 1 hply is 0, so this reads hist[-1], a slot the history must
    // provide.
    const HistRecord& r = s.hist[s.hply - 1];
    EXPECT_EQ(r.checks, c.checks) << c.fen;
    EXPECT_EQ(s.in_check(), c.checks != 0);
    // Set-up has to invent a move whose target is the checking man. Zero would be a1, where none
    // of these cases has such a man.
    if (c.checks == 1 || c.checks == 3) {
        EXPECT_NE(move_to(r.move), 0);
    }
    if (c.checks >= 2) {
        EXPECT_EQ(r.check_sq, c.check_sq) << c.fen;
    }
    // The table itself is checked against the attack test, so a wrong expectation shows up too.
    EXPECT_EQ(c.checks != 0, is_attacked(s, s.opponent, s.king_square(s.player)) == 1);
}

// With a knight on d3 and a rook on a1 the knight counts as the man that moved and the rook as the
// one uncovered, hence 3 with A1. In the sixth case Black's own rook faces his king on the e-file,
// which is no check.
INSTANTIATE_TEST_SUITE_P(Cases, SetupCheckStatus,
                         ::testing::Values(CheckCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
                                           CheckCase{"4k3/8/8/8/8/8/8/4K2r w - - 0 1", 2, H1},
                                           CheckCase{"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 1, 0},
                                           CheckCase{"4k3/8/8/8/8/3n4/8/4K3 w - - 0 10", 1, 0},
                                           CheckCase{"4k3/8/8/8/8/3n4/8/r3K3 w - - 0 1", 3, A1},
                                           CheckCase{"4k3/8/8/8/4r3/8/4P3/1b2K3 b - - 0 1", 0, 0},
                                           CheckCase{"4K3/8/8/8/1B2R3/8/8/4k3 b - - 0 1", 3, B4}));

TEST(Fen, TwoKnightsCannotCheckTogether) {
    Searcher& s = board();
    // One move brings only one knight to its square, and a knight's attack cannot be uncovered by
    // another man leaving, so no move leads to this position.
    EXPECT_EQ(set_position(s, "4k3/8/8/8/8/3n1n2/8/4K3 w - - 0 1"), SetupResult::illegal);
}

TEST(Fen, StaleHistoryIsCleared) {
    Searcher& s = board();
    ASSERT_EQ(set_position(s, "4k3/8/8/8/8/8/8/4K3 w - - 20 30"), SetupResult::ok);
    // Move 30 gives hply 58, so slots 0 to 56 must be empty, or keys of an earlier game would pass
    // for this one's. Slot 57 is left out because set-up records the check status there.
    for (int i = 0; i < s.hply - 1; ++i) EXPECT_EQ(s.hist[i].hash_key, 0u);
}

}  // namespace
