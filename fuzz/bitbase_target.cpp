// Bitbase table files as the library meets them: damaged, cut short, with headers and block
// offsets that lie, blocks that do not decompress. The first input byte names the table the
// file stands for; the rest is the file. It is opened and read block by block, then served by
// the library's table set and probed at positions of its material: every answer must be the
// score of some stored value, or 99999.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "material.h"
#include "table_file.h"
#include "table_index.h"
#include "table_set.h"
#include "table_value.h"

namespace {

constexpr const char* TABLES[] = {"KQK", "KRK", "KBK", "KNK", "KPK"};
constexpr int PROBES = 256;

// What the library can answer at all: the score of some stored value, or no answer.
bool valid_score(int v) {
    if (v == egbb::NO_ANSWER) return true;
    for (int value = 0; value < 256; ++value)
        if (egbb::score_of(static_cast<std::uint8_t>(value)) == v) return true;
    return false;
}

void read_every_block(const std::string& path, const egbb::Material& m) {
    egbb::TableFile file;
    if (!file.open(path, egbb::table_name(m), egbb::layout_of(m).size())) return;
    std::vector<std::uint8_t> block(egbb::BLOCK_ENTRIES);
    for (std::uint32_t b = 0; b < file.block_count(); ++b) (void)file.read_block(b, block.data());
}

// Positions of the table's material (and its colour-flip), from a fixed sequence.
void probe_material(egbb::TableSet& set, const egbb::Material& m, std::uint32_t seed) {
    for (int i = 0; i < PROBES; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int side = static_cast<int>(seed >> 31);
        const int wk = static_cast<int>(seed >> 8) & 63, bk = static_cast<int>(seed >> 14) & 63;
        int pieces[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
        pieces[0] = m.code[2];
        if ((seed & 1) != 0) pieces[0] = egbb::flip_code(pieces[0]);
        squares[0] = static_cast<int>(seed >> 20) & 63;
        const int v = set.probe(side, wk, bk, pieces, squares);
        if (!valid_score(v)) fuzz::fail("a bitbase probe answered a score out of range");
    }
}

}  // namespace

void fuzz_bitbase(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    egbb::Material m;
    if (!egbb::parse_table_name(TABLES[data[0] % 5], m)) fuzz::fail("table name");
    const std::string dir = fuzz::scratch_dir() + "/egbb";
    std::filesystem::create_directories(dir);
    const std::string path = egbb::table_path(dir, egbb::table_file_name(m));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    read_every_block(path, m);
    egbb::TableSet set;
    (void)set.load(dir, 4 * egbb::BLOCK_ENTRIES, 1);
    probe_material(set, m, data[0] * 2654435761u + static_cast<std::uint32_t>(size));
    std::filesystem::remove(path);
}
