// Piece-list primitives and rebuilding derived board state from the placement.
#pragma once

#include "core/searcher.h"

// Rebuilds lists, counters, bitboards, keys and piece-square sums from board, player,
// castle and ep_square.
void init_position(Searcher& s);

inline void list_add(Searcher& s, int code, int sq, PieceNode* after) {
    PieceNode* node = s.square_node[sq];
    PieceNode*& head = s.piece_list[code];
    if (head == nullptr) {
        head = node;
        node->prev = nullptr;
        node->next = nullptr;
    } else if (after != nullptr) {
        node->prev = after;
        node->next = after->next;
        if (after->next != nullptr) after->next->prev = node;
        after->next = node;
    } else {
        node->next = head;
        head->prev = node;
        node->prev = nullptr;
        head = node;
    }
}

// Unlinks the node of sq and returns its former predecessor (for list_add on unmake).
inline PieceNode* list_remove(Searcher& s, int code, int sq) {
    PieceNode* node = s.square_node[sq];
    PieceNode* p = node->prev;
    if (node->next != nullptr) node->next->prev = p;
    if (p != nullptr) p->next = node->next;
    if (s.piece_list[code] == node) s.piece_list[code] = node->next;
    return p;
}

// A man moving a -> b keeps its place in its list.
inline void list_swap(Searcher& s, int a, int b) {
    PieceNode* na = s.square_node[a];
    PieceNode* nb = s.square_node[b];
    s.square_node[a] = nb;
    s.square_node[b] = na;
    nb->sq = a;
    na->sq = b;
}

// Copies the board state of src into dst, linking dst's lists through dst's own nodes,
// and the history records below src.hply (the one below record 0 included).
void copy_position(Searcher& dst, const Searcher& src);

// True when the incrementally kept state (keys, material, counts, bitboards, piece-square sums,
// piece lists) is what the board gives when recomputed: the check behind the debug builds'
// assertions in make and unmake.
[[nodiscard]] bool incremental_state_matches(const Searcher& s);
