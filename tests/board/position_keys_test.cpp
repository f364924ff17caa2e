// Position keys are fixed numbers: books store them, and the x86-64 and i386 builds must agree.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/fen.h"
#include "core/searcher.h"
#include "support/board_fixture.h"

namespace {

// A FEN with the two keys it must produce, the second one covering the pawns.
struct KeyCase {
    const char* fen;
    std::uint64_t hash_key;
    std::uint64_t pawn_hash_key;
};

// The values are literals, so a change to the key tables or to what enters a key fails here even
// if the engine still agrees with itself.
const KeyCase KEY_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0xbbfc3704b73eed82ull,
     0x672d28e138189250ull},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x527ceea17b56f8cbull,
     0x753cfcb917d7df15ull},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 0xd46a549ce7f72ae6ull,
     0xf3f804c2068e47e9ull},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 0x1f9cafeb06512f28ull, 0xe374fd1691ffcf5dull},
    {"r3k3/8/8/8/8/8/8/4K2R w Kq - 5 40", 0xcd0c6fda89115a29ull, 0x0000000000000000ull},
};

TEST(PositionKeys, FixedPositionsHaveFixedKeys) {
    // The same Searcher takes each position in turn, so a key that depended on the position set
    // before would show up as a mismatch.
    static Searcher s;
    for (const KeyCase& c : KEY_CASES) {
        ASSERT_NE(set_position(s, c.fen), SetupResult::illegal) << c.fen;
        EXPECT_EQ(s.hash_key, c.hash_key) << c.fen;
        EXPECT_EQ(s.pawn_hash_key, c.pawn_hash_key) << c.fen;
    }
}

}  // namespace
