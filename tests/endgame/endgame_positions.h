// Helpers for the bitbase tests: positions of a table at random, as FEN text, the test tables.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "material.h"
#include "rules.h"
#include "table_file.h"
#include "table_index.h"
#include "table_set.h"

namespace endgame_test {

// The tables the test fixture makes (see tests/CMakeLists.txt), in the library's directory.
inline const std::string TABLE_DIR = EGBB_TEST_DIR;

inline egbb::Material material(const char* name) {
    egbb::Material m;
    if (!egbb::parse_table_name(name, m)) ADD_FAILURE() << name;
    return m;
}

inline std::vector<std::uint8_t> table_values(const char* name) {
    const egbb::Material m = material(name);
    std::vector<std::uint8_t> values;
    const bool ok = egbb::read_table_file(egbb::table_path(TABLE_DIR, egbb::table_file_name(m)),
                                          egbb::table_name(m), egbb::layout_of(m).size(), values);
    EXPECT_TRUE(ok) << name;
    return values;
}

inline std::string fen_of(const egbb::Position& p) {
    char board[64] = {};
    static constexpr char LETTERS[] = "_KQRBNPkqrbnp";
    for (int i = 0; i < p.count; ++i) board[p.sq[i]] = LETTERS[p.code[i]];
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board[rank * 8 + file];
            if (c == 0) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (p.side == egbb::WHITE ? " w - - 0 1" : " b - - 0 1");
}

// A valid position of the table's material, men in the table's order.
inline egbb::Position random_position(const egbb::Material& m, std::mt19937& rng) {
    const egbb::Layout layout = egbb::layout_of(m);
    std::uniform_int_distribution<std::uint64_t> pick(0, layout.size() - 1);
    while (true) {
        egbb::Position p;
        const std::uint64_t i = pick(rng);
        egbb::decode(layout, i, p);
        if (egbb::is_valid(p) && egbb::is_canonical(layout, i)) return p;
    }
}

}  // namespace endgame_test
