/*
 * Checks is_playable against a table of positions and moves with a known verdict. Each row holds a
 * FEN, a move word built field by field with make_move, and the expected answer; the test sets the
 * FEN up on the shared board through at() and asks once. Building the words by hand lets them
 * contradict the board, as a move remembered from another position can, with a wrong captured man
 * or a missing promotion piece.
 */
#include "search/move_validity.h"

#include <cctype>
#include <string>

#include "search_positions.h"
#include "support/board_fixture.h"

namespace {

using search_test::at;

struct PlayableCase {
    const char* fen;
    Move move;
    bool playable;
    // Serves twice: as the message of a failed check and, with its punctuation replaced, as part
    // of the test name.
    const char* why;
};

const char* const kiwi = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// Only kings and rooks with all four castling rights, so a verdict here depends on the castling
// move alone.
const char* const open_king = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// Some rows differ in a single field: G2 to H3 is refused as a quiet move, accepted with BPAWN as
// the captured man and refused with BKNIGHT, since a black pawn stands on h3. Queenside castling
// needs b1 empty but not free of attack. A3 + 8 runs past the h-file into the off-board half of
// the 128-square array.
const PlayableCase cases[] = {
    {kiwi, make_move(A2, A3, WPAWN), true, "push"},
    {kiwi, make_move(A2, A4, WPAWN), true, "double push"},
    {kiwi, make_move(G2, G4, WPAWN), true, "double push, g3 empty"},
    {kiwi, make_move(B2, B4, WPAWN), false, "double push onto a man"},
    {kiwi, make_move(G2, H3, WPAWN), false, "quiet move onto a man"},
    {kiwi, make_move(G2, H3, WPAWN, BPAWN), true, "pawn capture"},
    {kiwi, make_move(G2, H3, WPAWN, BKNIGHT), false, "wrong captured man"},
    {kiwi, make_move(D5, D6, WPAWN), true, "push"},
    {kiwi, make_move(D5, D7, WPAWN), false, "double push off its rank"},
    {kiwi, make_move(E2, A6, WBISHOP, BBISHOP), true, "bishop capture, path free"},
    {kiwi, make_move(E2, H5, WBISHOP), false, "bishop path blocked"},
    {kiwi, make_move(E5, F7, WKNIGHT, BPAWN), true, "knight capture"},
    {kiwi, make_move(E5, F6, WKNIGHT, BKNIGHT), false, "not a knight step"},
    {kiwi, make_move(F3, F7, WQUEEN, BPAWN), false, "queen path blocked"},
    {kiwi, make_move(F3, H3, WQUEEN, BPAWN), true, "queen capture"},
    {kiwi, make_move(A8, A7, BROOK, BPAWN), false, "the other side's man"},
    {kiwi, make_move(C3, E2, WKNIGHT), false, "onto an own man"},
    {kiwi, make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), true, "castling"},
    {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), false,
     "f1 occupied"},
    {kiwi, make_move(E4, E5, WPAWN), false, "push onto a man"},
    {kiwi, make_move(C3, C3, WKNIGHT), false, "from equals to"},
    {kiwi, make_move(A2, A3 + 8, WPAWN), false, "off the board"},
    {kiwi, make_move(E2, D3, WBISHOP, WPAWN), false, "capture of an own man"},
    {kiwi, make_move(D5, E6, WPAWN, BPAWN, WQUEEN), false, "promotion off the last rank"},
    {open_king, make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), true, "kingside"},
    {open_king, make_move(E1, C1, WKING, 0, 0, CASTLE_FLAG), true, "queenside"},
    {open_king, make_move(E1, F1, WKING, 0, 0, CASTLE_FLAG), false, "castling elsewhere"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), false,
     "kingside right lost"},
    {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", make_move(E1, C1, WKING, 0, 0, CASTLE_FLAG), false,
     "b1 occupied"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", make_move(E8, G8, BKING, 0, 0, CASTLE_FLAG), false,
     "Black castling with White to move"},
    {"r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", make_move(E1, G1, WKING, 0, 0, CASTLE_FLAG), false,
     "f1 attacked"},
    {"r3k2r/8/8/8/8/8/8/R3K1rR w KQkq - 0 1", make_move(E1, C1, WKING, 0, 0, CASTLE_FLAG), false,
     "king in check"},
    {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", make_move(E1, C1, WKING, 0, 0, CASTLE_FLAG), true,
     "b1 may be attacked"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", make_move(E5, D6, WPAWN, BPAWN, 0, EP_FLAG), true,
     "en passant"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", make_move(E5, D6, WPAWN, BPAWN, 0, EP_FLAG), false,
     "en passant without the square"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", make_move(B7, B8, WPAWN, 0, WQUEEN), true, "promotion"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", make_move(B7, B8, WPAWN), false, "last rank, no piece"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", make_move(B7, B8, WPAWN, 0, BQUEEN), false,
     "promotion to the other side's man"},
};

class Playable : public ::testing::TestWithParam<PlayableCase> {};

TEST_P(Playable, Verdict) {
    const PlayableCase& c = GetParam();
    EXPECT_EQ(is_playable(at(c.fen), c.move), c.playable) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Moves, Playable, ::testing::ValuesIn(cases), [](const auto& p) {
    // Test names must differ, and the index separates rows with the same text: the two "push" rows
    // become 0_push and 7_push.
    std::string name = std::to_string(p.index) + "_";
    // Names may hold only letters, digits and underscores. The cast is needed because isalnum is
    // undefined for a negative char.
    for (const char* c = p.param.why; *c != 0; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
