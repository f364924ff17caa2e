// Per-half-move undo record, written by make before the board changes.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/piece_node.h"
#include "core/score_pair.h"
#include "core/types.h"

struct HistRecord {
    Move move;
    std::int32_t castle;
    std::int32_t ep_square;
    std::int32_t fifty;
    std::int32_t checks;    // 0 none, +1 direct check, +2 per discovered line
    std::int32_t check_sq;  // square of the (last found) discovered or castling-rook checker
    PieceNode* capture_link;
    PieceNode* promote_link;
    Bitboard piece_bits[2];
    Bitboard pawn_bits[2];
    std::uint64_t hash_key;
    std::uint64_t pawn_hash_key;
    ScorePair pst_score[2];
};
