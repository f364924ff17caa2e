// One position of an opening book: the results of the games that reached it.
#pragma once

#include <cstdint>

struct BookEntry {
    std::uint64_t key = 0;     // hash_key after the move; 0 marks an empty record
    std::uint16_t wins = 0;    // games won by the side that made the move
    std::uint16_t losses = 0;  // games lost by that side
    std::uint16_t draws = 0;
    std::uint16_t learn = 100;  // weight in percent: 100 neutral, 0 never chosen
};

// On disk: an 8-byte header (White's and Black's record counts), then White's records and
// Black's, each group sorted by key; all little-endian.
inline constexpr int BOOK_HEADER_BYTES = 8;
inline constexpr int BOOK_RECORD_BYTES = 16;

void encode_entry(const BookEntry& e, unsigned char* out);
[[nodiscard]] BookEntry decode_entry(const unsigned char* in);
void encode_u32(std::uint32_t v, unsigned char* out);
[[nodiscard]] std::uint32_t decode_u32(const unsigned char* in);

// 16-bit book counters stop at their largest value instead of wrapping to a small one.
[[nodiscard]] std::uint16_t saturate_u16(std::int64_t v);
