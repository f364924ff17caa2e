/*
 * Turns book records into bytes and back by shifting one byte at a time, so the layout does not
 * depend on the host's byte order; encode_entry and decode_entry must keep the same offsets.
 */
#include "book/book_entry.h"

namespace {

// Lowest byte first: 0x1234 in two bytes becomes 34 12.
void put(std::uint64_t v, int bytes, unsigned char* out) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Starts from the highest byte: 34 12 gives 0x12, then 0x1234.
std::uint64_t get(const unsigned char* in, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | in[i];
    return v;
}

}  // namespace

void encode_entry(const BookEntry& e, unsigned char* out) {
    put(e.key, 8, out);
    put(e.wins, 2, out + 8);
    put(e.losses, 2, out + 10);
    put(e.draws, 2, out + 12);
    put(e.learn, 2, out + 14);
}

BookEntry decode_entry(const unsigned char* in) {
    BookEntry e;
    e.key = get(in, 8);
    e.wins = static_cast<std::uint16_t>(get(in + 8, 2));
    e.losses = static_cast<std::uint16_t>(get(in + 10, 2));
    e.draws = static_cast<std::uint16_t>(get(in + 12, 2));
    e.learn = static_cast<std::uint16_t>(get(in + 14, 2));
    return e;
}

void encode_u32(std::uint32_t v, unsigned char* out) {
    put(v, 4, out);
}

std::uint32_t decode_u32(const unsigned char* in) {
    return static_cast<std::uint32_t>(get(in, 4));
}

std::uint16_t saturate_u16(std::int64_t v) {
    if (v < 0) return 0;
    if (v > 0xFFFF) return 0xFFFF;
    return static_cast<std::uint16_t>(v);
}
