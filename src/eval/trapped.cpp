// Bishops and knights shut in by enemy pawns, rooks shut in by their own king.
#include "eval/material.h"
#include "eval/weights.h"

namespace {

// Board lookups from the colour's point of view: squares are given as White sees them and
// mirrored for Black.
struct View {
    // Held by reference, so a View must not outlive the searcher.
    const Searcher& s;
    int col;

    [[nodiscard]] bool has(int type, int sq) const {
        // Asked for A7, Black's view looks at a2.
        return s.board[col == WHITE ? sq : sq ^ 0x70] == make_code(type, col);
    }
    [[nodiscard]] bool enemy_pawn(int sq) const {
        return s.board[col == WHITE ? sq : sq ^ 0x70] == pawn_code(col ^ 1);
    }
};

int trapped_bishops(const View& v, const EvalWeights& w) {
    int penalty = 0;
    // A bishop on b8 needs the c7 pawn to count, so it always pays the extra; on a7 the extra
    // depends on that pawn. Two bishops on a7 and b8 are charged once.
    if ((v.has(BISHOP, A7) || (v.has(BISHOP, B8) && v.enemy_pawn(C7))) && v.enemy_pawn(B6))
        penalty += w.trapped_bishop_7th + (v.enemy_pawn(C7) ? w.trapped_bishop_7th_extra : 0);
    if ((v.has(BISHOP, H7) || (v.has(BISHOP, G8) && v.enemy_pawn(F7))) && v.enemy_pawn(G6))
        penalty += w.trapped_bishop_7th + (v.enemy_pawn(F7) ? w.trapped_bishop_7th_extra : 0);
    // With no second pawn asked for, the b5 pawn alone is enough here.
    if (v.has(BISHOP, A6) && v.enemy_pawn(B5)) penalty += w.trapped_bishop_6th;
    if (v.has(BISHOP, H6) && v.enemy_pawn(G5)) penalty += w.trapped_bishop_6th;
    return penalty;
}

int trapped_knights(const View& v, const EvalWeights& w) {
    int penalty = 0;
    // Besides the b7 pawn, one more on c6 or a6 is required; both together cost no more than one.
    if (v.has(KNIGHT, A7) && v.enemy_pawn(B7) && (v.enemy_pawn(C6) || v.enemy_pawn(A6)))
        penalty += w.trapped_knight_7th;
    if (v.has(KNIGHT, H7) && v.enemy_pawn(G7) && (v.enemy_pawn(F6) || v.enemy_pawn(H6)))
        penalty += w.trapped_knight_7th;
    // On the corner square either pawn suffices.
    if (v.has(KNIGHT, A8) && (v.enemy_pawn(A7) || v.enemy_pawn(C7)))
        penalty += w.trapped_knight_8th;
    if (v.has(KNIGHT, H8) && (v.enemy_pawn(H7) || v.enemy_pawn(G7)))
        penalty += w.trapped_knight_8th;
    return penalty;
}

// Middle game only: a rook the uncastled king has walked in front of.
int blocked_rooks(const View& v, const EvalWeights& w) {
    int penalty = 0;
    // A king on f1 or g1 rules out the other wing's test, so a side pays blocked_rook once at
    // most.
    if ((v.has(KING, F1) || v.has(KING, G1)) &&
        (v.has(ROOK, H1) || v.has(ROOK, H2) || v.has(ROOK, G1)))
        penalty += w.blocked_rook;
    if ((v.has(KING, C1) || v.has(KING, B1)) &&
        (v.has(ROOK, A1) || v.has(ROOK, A2) || v.has(ROOK, B1)))
        penalty += w.blocked_rook;
    return penalty;
}

}  // namespace

void trapped_pieces(const Searcher& s, EvalState& st) {
    const EvalWeights& w = eval_weights;
    for (int col = WHITE; col <= BLACK; ++col) {
        const View v{s, col};
        int penalty = 0;
        // Without such a piece on the board the lookups could find nothing.
        if (s.piece_count[make_code(BISHOP, col)] != 0) penalty += trapped_bishops(v, w);
        if (s.piece_count[make_code(KNIGHT, col)] != 0) penalty += trapped_knights(v, w);
        // Subtracted in both phases, while the rook term below touches just the middle game.
        st.pair[col].sub_both(penalty);
        if (s.piece_count[make_code(ROOK, col)] != 0)
            st.pair[col].add_pair(-blocked_rooks(v, w), 0);
    }
}
