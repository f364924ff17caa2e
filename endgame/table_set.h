// The tables of a directory as the library serves them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "block_cache.h"
#include "material.h"
#include "table_file.h"
#include "table_index.h"

namespace egbb {

class TableSet {
   public:
    // Told of each table file that is there but unusable: its path, and why (a phrase that
    // follows the path, such as "is empty"). The set goes on without that table.
    using ProblemReport = void (*)(const char* path, const char* problem);

    // Opens every table of 3 and 4 men (load type 1 or 2) or of 3 to 5 men (load type 3) found
    // in the directory; load type 0 opens none. Returns the number opened.
    int load(const std::string& directory, std::int64_t cache_bytes, int load_type,
             ProblemReport report = nullptr);
    // Score for the side to move, or 99999 (no table, no such position, damaged file).
    [[nodiscard]] int probe(int player, int white_king, int black_king, const int* pieces,
                            const int* squares);
    [[nodiscard]] std::uint8_t raw_value(const Position& p);  // INVALID when it cannot answer
    [[nodiscard]] int tables() const { return static_cast<int>(tables_.size()); }

   private:
    struct Table {
        Material material;
        Layout layout;
        TableFile file;
    };
    std::vector<Table> tables_;
    std::unordered_map<std::uint32_t, std::uint32_t> by_material_;
    BlockCache cache_;
};

// "dir" + "/" + file name, unless dir is empty or already ends in a separator.
[[nodiscard]] std::string table_path(const std::string& directory, const std::string& name);
[[nodiscard]] std::string table_file_name(const Material& m);

}  // namespace egbb
