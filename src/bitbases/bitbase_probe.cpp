#include "bitbases/bitbase_probe.h"

#include "bitbases/bitbase_loader.h"

std::int32_t egbb_probe_depth = 0;
std::atomic<bool> egbb_search_off{false};

namespace {

constexpr std::int32_t NO_ANSWER = 99999;
constexpr int MAX_BITBASE_MEN = 5;

// Slot order: by colour, then pawns, knights, bishops, rooks, queens.
constexpr int SLOT_TYPES[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};

bool en_passant_possible(const Searcher& s) {
    if (s.ep_square == 0) return false;
    // A pawn of the side to move beside the pawn that has just made its double step.
    const int beside = s.ep_square - pawn_dir[s.player];
    const int mine = pawn_code(s.player);
    return (on_board(beside - 1) && s.board[beside - 1] == mine) ||
           (on_board(beside + 1) && s.board[beside + 1] == mine);
}

bool capture_or_pawn_move(Move m) {
    return move_captured(m) != 0 || piece_type[move_piece(m)] == PAWN;
}

}  // namespace

bool bitbase_describable(const Searcher& s) {
    return s.castle == 0 && !en_passant_possible(s);
}

int bitbase_slots(const Searcher& s, std::int32_t (&piece)[3], std::int32_t (&square)[3]) {
    for (int i = 0; i < 3; ++i) piece[i] = square[i] = 0;
    int n = 0;
    for (int col = WHITE; col <= BLACK; ++col) {
        for (const int type : SLOT_TYPES) {
            const int code = type + 6 * col;
            for (const PieceNode* p = s.piece_list[code]; p != nullptr; p = p->next) {
                if (n < 3) {
                    piece[n] = code;
                    square[n] = sq64(p->sq);
                }
                ++n;
            }
        }
    }
    return n;
}

bool probe_bitbase(const Searcher& s, std::int32_t& score) {
    score = NO_ANSWER;
    const EgbbProbeFn probe = egbb_probe_entry;
    if (!egbb_loaded || probe == nullptr || s.total_men > MAX_BITBASE_MEN) return false;
    if (!bitbase_describable(s)) return false;
    std::int32_t piece[3], square[3];
    if (bitbase_slots(s, piece, square) > 3) return false;
    score = probe(s.player, sq64(s.king_square(WHITE)), sq64(s.king_square(BLACK)), piece[0],
                  square[0], piece[1], square[1], piece[2], square[2]);
    return score != NO_ANSWER;
}

bool bitbase_probe_wanted(const Searcher& s) {
    if (!egbb_loaded || s.total_men > MAX_BITBASE_MEN) return false;
    if (egbb_search_off.load(std::memory_order_relaxed)) return false;
    const int depth = egbb_probe_depth;
    // Shallow interior nodes probe only where the material has just changed shape; a node
    // with no depth left is a leaf of the search, which the tables know better than the
    // evaluation (reductions and the null move bring leaves inside the probe depth).
    if (s.ply < depth && s.current_entry->depth > 0) {
        return s.ply > 0 && capture_or_pawn_move((s.current_entry - 1)->current_move);
    }
    if (s.ply > depth) return egbb_load_type >= 1 && (s.total_men <= 4 || egbb_load_type == 3);
    return true;
}

bool bitbase_cutoff(Searcher& s) {
    if (!bitbase_probe_wanted(s)) return false;
    std::int32_t score = 0;
    if (!probe_bitbase(s, score)) return false;
    ++s.egbb_probes;
    s.current_entry->best_score = bitbase_score_at_ply(score, s.ply);
    return true;
}
