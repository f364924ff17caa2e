/*
 * Checks how positions are numbered for the endgame tables and how the tables are named and
 * ordered. Random positions are encoded next to their reflections, which must share one number,
 * while expected sizes pin down how far symmetry shrinks a table. The material tests need no
 * positions: they parse names, count the lists and follow successors through the list order.
 */
#include <gtest/gtest.h>

#include "endgame_positions.h"

namespace {

using endgame_test::material;

TEST(TableIndex, SizesFollowTheSymmetries) {
    EXPECT_EQ(egbb::layout_of(material("KQK")).size(), 2u * 10 * 64 * 64);
    EXPECT_EQ(egbb::layout_of(material("KPK")).size(), 2u * 32 * 64 * 48);
    // The largest product here, 805306368, still fits 32-bit unsigned arithmetic; another factor
    // of 64 would wrap.
    EXPECT_EQ(egbb::layout_of(material("KRPKR")).size(), 2u * 32 * 64 * 64 * 48 * 64);
}

// Every number that stands for a position gives it back; a mirror image of a position gets
// that position's number.
TEST(TableIndex, NumbersAndMirrorImagesAgree) {
    std::mt19937 rng(7);
    for (const char* name : {"KQK", "KRPK", "KBNK", "KPKP", "KQRKB"}) {
        const egbb::Material m = material(name);
        const egbb::Layout layout = egbb::layout_of(m);
        for (int n = 0; n < 2000; ++n) {
            const egbb::Position p = endgame_test::random_position(m, rng);
            std::uint64_t index = 0;
            ASSERT_TRUE(egbb::encode(layout, p, index));
            egbb::Position mirrored = p;
            for (int i = 0; i < p.count; ++i)
                mirrored.sq[i] = static_cast<std::int8_t>(p.sq[i] ^ 7);
            std::uint64_t mirror_index = 0;
            ASSERT_TRUE(egbb::encode(layout, mirrored, mirror_index));
            EXPECT_EQ(index, mirror_index) << name << " " << endgame_test::fen_of(p);
            // Swapping file and rank (square 1 becomes 8) would turn a pawn's direction of travel,
            // so this holds only without pawns. Together with the file mirror it folds 64 squares
            // into 10 classes, against 32 with pawns.
            if (!layout.pawns) {
                egbb::Position turned = p;
                for (int i = 0; i < p.count; ++i) {
                    turned.sq[i] = static_cast<std::int8_t>((p.sq[i] & 7) * 8 + (p.sq[i] >> 3));
                }
                ASSERT_TRUE(egbb::encode(layout, turned, mirror_index));
                EXPECT_EQ(index, mirror_index) << name << " " << endgame_test::fen_of(p);
            }
        }
    }
}

TEST(TableIndex, PawnsOnTheLastRanksHaveNoNumber) {
    const egbb::Layout layout = egbb::layout_of(material("KPK"));
    // Square 56 is on rank index 7 and square 3, set below, on rank index 0.
    egbb::Position p{egbb::WHITE, 3, {1, 7, 6}, {4, 60, 56}};
    std::uint64_t index = 0;
    EXPECT_FALSE(egbb::encode(layout, p, index));
    p.sq[2] = 3;
    EXPECT_FALSE(egbb::encode(layout, p, index));
}

TEST(Material, NamesAndOrientation) {
    egbb::Material m;
    ASSERT_TRUE(egbb::parse_table_name("krkqp", m));
    EXPECT_EQ(egbb::table_name(egbb::canonical(m)), "KQPKR");
    EXPECT_FALSE(egbb::parse_table_name("KQ", m));
    EXPECT_FALSE(egbb::parse_table_name("KXK", m));
    EXPECT_FALSE(egbb::parse_table_name("KQRBNK", m));
    EXPECT_EQ(egbb::all_materials(3).size(), 5u);
    // The 5 three-man tables count again: 5 + 15 pairs against a bare king + 15 with one man each.
    EXPECT_EQ(egbb::all_materials(4).size(), 35u);
}

TEST(Material, PromotionsAndCapturesLeadToEarlierTables) {
    const std::vector<egbb::Material> all = egbb::all_materials(5);
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (const egbb::Material& s : egbb::successors(all[i])) {
            bool earlier = false;
            // Only strictly earlier entries count, so the first table must have no successors at
            // all.
            for (std::size_t j = 0; j < i; ++j) earlier = earlier || all[j] == s;
            EXPECT_TRUE(earlier) << egbb::table_name(all[i]) << " needs " << egbb::table_name(s);
        }
    }
}

}  // namespace
