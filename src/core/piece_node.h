// Node of a doubly linked piece list; one per square value, owned by its Searcher.
#pragma once

#include <cstdint>

struct PieceNode {
    std::int32_t sq;
    PieceNode* prev;
    PieceNode* next;
};
