#include "board/position.h"

#include <cstring>

#include "board/keys.h"
#include "board/tables.h"
#include "core/pst.h"

Searcher::Searcher() {
    board = cells + BOARD_GUARD;
    hist = hist_storage + 1;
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
    nodes = qnodes = poll_mark = 0;
    eval_count = lazy_eval_count = splits = badsplits = egbb_probes = 0;
    std::memset(&pawn_info, 0, sizeof pawn_info);
    stop_requested = 0;
    processor_index = 0;
    in_use = 0;
    master = nullptr;
    for (auto*& h : helpers) h = nullptr;
    helper_count = 0;
}

void init_position(Searcher& s) {
    s.ply = 0;
    s.current_entry = &s.stack[0];
    s.pst_score[0] = s.pst_score[1] = ScorePair{0, 0};
    s.pawn_count[0] = s.pawn_count[1] = 0;
    s.piece_material[0] = s.piece_material[1] = 0;
    for (int& n : s.piece_count) n = 0;
    s.total_men = 0;
    s.piece_bits[0] = s.piece_bits[1] = s.pawn_bits[0] = s.pawn_bits[1] = 0;
    s.hash_key = s.pawn_hash_key = 0;
    for (auto*& head : s.piece_list) head = nullptr;
    for (int sq = 0; sq < 120; ++sq) {
        if (!on_board(sq)) continue;
        PieceNode* node = s.square_node[sq];
        node->sq = sq;
        node->prev = node->next = nullptr;
        const int c = s.board[sq];
        if (c == EMPTY) continue;
        const int col = colour_of(c);
        PieceNode*& head = s.piece_list[c];
        node->next = head;
        if (head != nullptr) head->prev = node;
        head = node;
        const std::uint64_t key = piece_key[c][sq64(sq)];
        s.hash_key ^= key;
        if (is_pawn(c)) {
            s.pawn_hash_key ^= key;
            s.pawn_count[col] += 1;
            s.pawn_bits[col] |= square_bit[sq];
        } else {
            s.piece_material[col] += piece_units[c];
            s.piece_bits[col] |= square_bit[sq];
        }
        s.pst_score[col].add_pair(pst[c][sq], pst[c][sq + 8]);
        s.piece_count[c] += 1;
        s.total_men += 1;
    }
    if (s.ep_square != 0) s.hash_key ^= ep_key[s.ep_square & 7];
    s.hash_key ^= castle_key[s.castle];
}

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
    dst.current_entry = &dst.stack[src.ply];
    // Records below hply are read (repetitions, check status), never unmade, so their
    // list links may point into src.
    std::memcpy(dst.hist_storage, src.hist_storage,
                sizeof(HistRecord) * static_cast<std::size_t>(src.hply + 1));
}
