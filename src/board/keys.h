// Fixed 64-bit position-key tables (compiled in; identical in every build).
#pragma once

#include <array>
#include <cstdint>

extern const std::uint64_t piece_key[14][64];  // by piece code and sq64
extern const std::uint64_t ep_key[8];          // by file of the en-passant square
extern const std::uint64_t castle_key[16];     // by the whole castling-rights value
extern const std::array<std::array<std::uint64_t, 128>, 14> piece_key_88;  // by code, 0x88 square
