// The bitbase seeds must be tables the library opens today: when the table format changes,
// seeds of the old one would only ever reach the header check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "material.h"
#include "table_file.h"
#include "table_index.h"
#include "table_set.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzSeeds, BitbaseSeedsAreTablesOfTheCurrentFormat) {
    const fs::path dir = fs::path(TAVORIN_SOURCE_DIR) / "fuzz" / "corpus" / "bitbase";
    const fs::path scratch = fs::temp_directory_path() / "tavorin-seed-check";
    fs::create_directories(scratch);
    for (const char* name : {"KQK", "KRK", "KBK", "KNK", "KPK"}) {
        SCOPED_TRACE(name);
        egbb::Material m;
        ASSERT_TRUE(egbb::parse_table_name(name, m));
        const std::string file = egbb::table_file_name(m);
        std::ifstream in(dir / file.substr(0, file.find('.')), std::ios::binary);
        ASSERT_TRUE(in) << "missing seed";
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty());
        // The first byte names the table for the target; the file follows.
        const fs::path table = scratch / file;
        std::ofstream(table, std::ios::binary).write(bytes.data() + 1, bytes.size() - 1);
        egbb::TableFile t;
        EXPECT_TRUE(t.open(table.string(), egbb::table_name(m), egbb::layout_of(m).size()))
            << "regenerate the seed: egbbgen --men 3 DIR, then the first byte and DIR/" << file;
    }
    fs::remove_all(scratch);
}

}  // namespace
