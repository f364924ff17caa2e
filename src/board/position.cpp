/*
 * Sets up, rebuilds, copies and verifies the board state of a Searcher. The constructor gives an
 * empty board with its nodes and guard cells; once men, castle and ep_square are set,
 * init_position links the piece lists and takes keys, counts and sums from derive. The same derive
 * serves incremental_state_matches, so the values that make and unmake keep up step by step are
 * judged against the rules used at setup.
 */
#include "board/position.h"

#include <cstring>

#include "board/keys.h"
#include "board/tables.h"
#include "core/pst.h"

Searcher::Searcher() {
    board = cells + BOARD_GUARD;
    // Leaves one record in front, so hist[-1] can be read before the first move; the memset below
    // makes it show no check.
    hist = hist_storage + 1;
    // Everything starts as OFFBOARD and only real squares are opened below, so the cells around
    // the board stop line walks.
    for (int& c : cells) c = OFFBOARD;
    for (int sq = 0; sq < 128; ++sq) {
        node_storage[sq] = {sq, nullptr, nullptr};
        square_node[sq] = &node_storage[sq];
        if (on_board(sq)) board[sq] = EMPTY;
    }
    for (auto*& head : piece_list) head = nullptr;
    player = WHITE;
    opponent = BLACK;
    castle = ep_square = fifty = hply = ply = 0;
    std::memset(hist_storage, 0, sizeof hist_storage);
    current_entry = &stack[0];
    stop_ply = 0;
    poll_mark = 0;
    clear_counters(*this);
    std::memset(&pawn_info, 0, sizeof pawn_info);
    stop_requested = 0;
    processor_index = 0;
    tables = &main_thread_tables;
    in_use = 0;
    master = nullptr;
    for (auto*& h : helpers) h = nullptr;
    helper_count = 0;
}

namespace {

// The state init_position derives from the board, recomputed on the side.
struct DerivedState {
    std::uint64_t hash_key = 0;
    std::uint64_t pawn_hash_key = 0;
    std::int32_t pawn_count[2] = {0, 0};
    std::int32_t piece_material[2] = {0, 0};
    std::int32_t piece_count[14] = {};
    std::int32_t total_men = 0;
    Bitboard piece_bits[2] = {0, 0};
    Bitboard pawn_bits[2] = {0, 0};
    ScorePair pst_score[2] = {{0, 0}, {0, 0}};
};

// The side to move has no part in hash_key: neither this function nor make XORs anything for it,
// so code that must tell the two apart has to look at player as well.
DerivedState derive(const Searcher& s) {
    DerivedState d;
    // h8 is 7 + 16 * 7 = 119, so 120 cells cover the whole board.
    for (int sq = 0; sq < 120; ++sq) {
        if (!on_board(sq) || s.board[sq] == EMPTY) continue;
        const int c = s.board[sq];
        const int col = colour_of(c);
        // make and unmake work with piece_key_88, indexed by the 0x88 square; both tables must
        // hold the same key for a man and square, or the debug check fails.
        const std::uint64_t key = piece_key[c][sq64(sq)];
        d.hash_key ^= key;
        if (is_pawn(c)) {
            d.pawn_hash_key ^= key;
            d.pawn_count[col] += 1;
            d.pawn_bits[col] |= square_bit[sq];
        } else {
            d.piece_material[col] += piece_units[c];
            d.piece_bits[col] |= square_bit[sq];
        }
        // The end-game value sits in the unused half of the 0x88 row: for e2, square 20, the
        // middle-game value is in cell 20 and the end-game one in cell 28.
        d.pst_score[col].add_pair(pst[c][sq], pst[c][sq + 8]);
        d.piece_count[c] += 1;
        d.total_men += 1;
    }
    // 0 means no en-passant square; a1 can never be one, so the value is free. Only the file
    // counts: e3 is 36, and 36 & 7 = 4.
    if (s.ep_square != 0) d.hash_key ^= ep_key[s.ep_square & 7];
    // XORed in even when no rights are left, which fits update_castle: it takes out the old
    // value's key and puts in the new one's, 0 included.
    d.hash_key ^= castle_key[s.castle];
    return d;
}

// Every list holds exactly the men of its code, each node on its own square.
bool lists_match(const Searcher& s) {
    int listed = 0;
    for (int c = WKING; c <= BPAWN; ++c) {
        int n = 0;
        for (const PieceNode* p = s.piece_list[c]; p != nullptr; p = p->next) {
            if (!on_board(p->sq) || s.board[p->sq] != c || s.square_node[p->sq] != p) return false;
            if (++n > 64) return false;  // a list that runs in a circle
        }
        if (n != s.piece_count[c]) return false;
        listed += n;
    }
    return listed == s.total_men;
}

}  // namespace

// Leaves hply, fifty and the history records as they are, and does not set opponent from player.
void init_position(Searcher& s) {
    s.ply = 0;
    s.current_entry = &s.stack[0];
    for (auto*& head : s.piece_list) head = nullptr;
    for (int sq = 0; sq < 120; ++sq) {
        if (!on_board(sq)) continue;
        PieceNode* node = s.square_node[sq];
        node->sq = sq;
        node->prev = node->next = nullptr;
        const int c = s.board[sq];
        if (c == EMPTY) continue;
        // Each man goes in at the head, so a list runs from the highest square down: rooks on a1
        // and h1 are listed h1, a1.
        PieceNode*& head = s.piece_list[c];
        node->next = head;
        if (head != nullptr) head->prev = node;
        head = node;
    }
    const DerivedState d = derive(s);
    s.hash_key = d.hash_key;
    s.pawn_hash_key = d.pawn_hash_key;
    for (int col = 0; col < 2; ++col) {
        s.pawn_count[col] = d.pawn_count[col];
        s.piece_material[col] = d.piece_material[col];
        s.piece_bits[col] = d.piece_bits[col];
        s.pawn_bits[col] = d.pawn_bits[col];
        s.pst_score[col] = d.pst_score[col];
    }
    for (int c = 0; c < 14; ++c) s.piece_count[c] = d.piece_count[c];
    s.total_men = d.total_men;
}

// dst must already be constructed: its board, hist and square_node pointers stay its own and only
// the contents behind them are replaced.
void copy_position(Searcher& dst, const Searcher& src) {
    dst.player = src.player;
    dst.opponent = src.opponent;
    dst.castle = src.castle;
    dst.ep_square = src.ep_square;
    dst.fifty = src.fifty;
    std::memcpy(dst.cells, src.cells, sizeof dst.cells);
    for (auto*& head : dst.piece_list) head = nullptr;
    for (int sq = 0; sq < 128; ++sq) {
        PieceNode* node = dst.square_node[sq];
        node->sq = sq;
        node->prev = node->next = nullptr;
    }
    // Rebuild each list in the source's order through dst's nodes.
    for (int c = WKING; c <= BPAWN; ++c) {
        PieceNode* tail = nullptr;
        for (const PieceNode* n = src.piece_list[c]; n != nullptr; n = n->next) {
            PieceNode* node = dst.square_node[n->sq];
            node->prev = tail;
            if (tail != nullptr)
                tail->next = node;
            else
                dst.piece_list[c] = node;
            tail = node;
        }
    }
    dst.hply = src.hply;
    dst.ply = src.ply;
    dst.pst_score[0] = src.pst_score[0];
    dst.pst_score[1] = src.pst_score[1];
    for (int i = 0; i < 2; ++i) {
        dst.pawn_count[i] = src.pawn_count[i];
        dst.piece_material[i] = src.piece_material[i];
        dst.piece_bits[i] = src.piece_bits[i];
        dst.pawn_bits[i] = src.pawn_bits[i];
    }
    std::memcpy(dst.piece_count, src.piece_count, sizeof dst.piece_count);
    dst.total_men = src.total_men;
    dst.hash_key = src.hash_key;
    dst.pawn_hash_key = src.pawn_hash_key;
    // Points into dst's own stack, as do_move asserts; the stack entries themselves are not
    // copied.
    dst.current_entry = &dst.stack[src.ply];
    // Records below hply are read (repetitions, check status), never unmade, so their
    // list links may point into src.
    std::memcpy(dst.hist_storage, src.hist_storage,
                sizeof(HistRecord) * static_cast<std::size_t>(src.hply + 1));
}

// castle and ep_square are taken as given: a wrong value shows up only when hash_key does not
// agree with it.
bool incremental_state_matches(const Searcher& s) {
    const DerivedState d = derive(s);
    for (int col = 0; col < 2; ++col) {
        if (d.pawn_count[col] != s.pawn_count[col] ||
            d.piece_material[col] != s.piece_material[col] ||
            d.piece_bits[col] != s.piece_bits[col] || d.pawn_bits[col] != s.pawn_bits[col] ||
            !(d.pst_score[col] == s.pst_score[col]))
            return false;
    }
    for (int c = 0; c < 14; ++c)
        if (d.piece_count[c] != s.piece_count[c]) return false;
    return d.hash_key == s.hash_key && d.pawn_hash_key == s.pawn_hash_key &&
           d.total_men == s.total_men && lists_match(s);
}
