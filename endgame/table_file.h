// Table files: a header, the offsets of the blocks, then each block of values zlib-compressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace egbb {

// Positions per block: what one cache slot holds and one cold probe decompresses (8 KB
// inflate in about 25 microseconds).
inline constexpr std::uint32_t BLOCK_ENTRIES = 1u << 13;

// Writes through a temporary file that reaches the disk before it is renamed into place, so an
// interrupted run or a crash leaves no table that looks finished; a temporary file an earlier
// killed run left is replaced.
[[nodiscard]] bool write_table_file(const std::string& path, const std::string& name,
                                    const std::vector<std::uint8_t>& values,
                                    std::uint64_t& file_bytes, std::string& error);

// An open table file: the header and offsets checked, blocks read on demand. Safe for
// concurrent reads.
class TableFile {
   public:
    TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    TableFile(TableFile&& other) noexcept;
    ~TableFile();

    // False when the file is missing, of another table or size, or its offsets do not fit;
    // then *problem (when given) says why, as a phrase after the path ("is empty"), or is
    // empty when there is no file of that name.
    [[nodiscard]] bool open(const std::string& path, const std::string& name, std::uint64_t entries,
                            std::string* problem = nullptr);
    [[nodiscard]] std::uint32_t block_count() const {
        return static_cast<std::uint32_t>(ends_.size());
    }
    [[nodiscard]] std::uint64_t entries() const { return entries_; }
    [[nodiscard]] std::uint32_t block_length(std::uint32_t block) const;
    // Decompresses one block into out (BLOCK_ENTRIES bytes); false for a damaged block.
    [[nodiscard]] bool read_block(std::uint32_t block, std::uint8_t* out) const;
    [[nodiscard]] std::uint64_t file_bytes() const {
        return ends_.empty() ? data_start_ : data_start_ + ends_.back();
    }

   private:
    int fd_ = -1;
    std::uint64_t entries_ = 0;
    // Where each block ends, counted from the end of the offset table: 4 bytes a block in
    // memory (a table's compressed data stays below 4 GB).
    std::uint64_t data_start_ = 0;
    std::vector<std::uint32_t> ends_;
};

// Reads a whole table; false when any block is damaged.
[[nodiscard]] bool read_table_file(const std::string& path, const std::string& name,
                                   std::uint64_t entries, std::vector<std::uint8_t>& values);

}  // namespace egbb
