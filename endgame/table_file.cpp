/*
 * Writes a table's values as separately compressed blocks and reads them back, one block at a time
 * or whole. The header comes first, then one offset more than there are blocks, counted from the
 * start of the file, then the packed blocks end to end. open() must succeed before blocks are
 * read: it checks the header, offsets and file size against each other and keeps only the block
 * ends in memory. Later reads give explicit positions, so they share no file cursor.
 */
#include "table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace egbb {

namespace {

constexpr char MAGIC[8] = {'T', 'V', 'E', 'G', 'B', 'B', '1', '\n'};
constexpr std::uint32_t VERSION = 2;

// Little-endian on both builds (x86-64 and i386), fixed widths, no padding surprises.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t block_entries;
    std::uint64_t entries;
    std::uint32_t block_count;
    char name[12];
};
// The struct is written and read as raw bytes, so its size is part of the format: 8 + 4 + 4 + 8 +
// 4 + 12 = 40.
static_assert(sizeof(Header) == 40);

// pread may return fewer bytes than asked, hence the loop; reaching the end of the file early
// counts as failure.
bool read_exact(int fd, void* out, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = pread(fd, p, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        p += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, p, size);
        if (put <= 0) return false;
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Makes a rename in the directory of path survive a crash.
void sync_directory_of(const std::string& path) {
    // A bare file name means the current directory, and "/x" needs "/" because the part before its
    // slash is empty.
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // not every file system syncs directories; the table is safe anyway
    ::close(fd);
}

// Rounds up, so 8192 entries take one block, 8193 take two and none take zero.
std::uint32_t blocks_for(std::uint64_t entries) {
    return static_cast<std::uint32_t>((entries + BLOCK_ENTRIES - 1) / BLOCK_ENTRIES);
}

}  // namespace

bool write_table_file(const std::string& path, const std::string& name,
                      const std::vector<std::uint8_t>& values, std::uint64_t& file_bytes,
                      std::string& error) {
    Header h{};
    std::memcpy(h.magic, MAGIC, sizeof MAGIC);
    h.version = VERSION;
    h.block_entries = BLOCK_ENTRIES;
    h.entries = values.size();
    h.block_count = blocks_for(values.size());
    std::snprintf(h.name, sizeof h.name, "%s", name.c_str());

    // The extra last offset marks the end of the data, so every block's packed size is the
    // difference of two neighbours.
    std::vector<std::uint64_t> offsets(h.block_count + 1);
    std::vector<std::vector<Bytef>> blocks(h.block_count);
    // With two blocks the data starts at 40 + 3 * 8 = 64.
    std::uint64_t at = sizeof h + offsets.size() * sizeof(std::uint64_t);
    for (std::uint32_t b = 0; b < h.block_count; ++b) {
        const std::uint64_t begin = std::uint64_t{b} * BLOCK_ENTRIES;
        const uLong length =
            static_cast<uLong>(std::min<std::uint64_t>(BLOCK_ENTRIES, values.size() - begin));
        // Goes in as the room available, zlib's worst case, and comes back as the size used, to
        // which the block is then cut.
        uLongf packed = compressBound(length);
        blocks[b].resize(packed);
        if (compress2(blocks[b].data(), &packed, values.data() + begin, length, 9) != Z_OK) {
            error = "compression failed";
            return false;
        }
        blocks[b].resize(packed);
        offsets[b] = at;
        at += packed;
    }
    offsets[h.block_count] = at;

    // A .part file is what a killed run left (or something else in its place): never reused.
    const std::string temporary = path + ".part";
    (void)::unlink(temporary.c_str());
    // O_EXCL makes the call fail if anything has taken the name since the unlink, rather than
    // write into it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write " + temporary;
        return false;
    }
    bool ok = write_all(fd, &h, sizeof h) &&
              write_all(fd, offsets.data(), offsets.size() * sizeof(std::uint64_t));
    for (const auto& block : blocks) ok = ok && write_all(fd, block.data(), block.size());
    // On disk before the rename: a crash leaves no table, or the whole one.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write; its own error also fails
    // the table.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    sync_directory_of(path);
    file_bytes = at;
    return true;
}

TableFile::TableFile(TableFile&& other) noexcept
    : fd_(other.fd_),
      entries_(other.entries_),
      data_start_(other.data_start_),
      ends_(std::move(other.ends_)) {
    // Keeps the moved-from object's destructor from closing the descriptor that now belongs to
    // this one.
    other.fd_ = -1;
}

TableFile::~TableFile() {
    if (fd_ >= 0) close(fd_);
}

bool TableFile::open(const std::string& path, const std::string& name, std::uint64_t entries) {
    // O_NONBLOCK: a FIFO in place of a table opens at once and is then refused, instead of
    // holding the engine's start-up until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    Header h{};
    // The order matters: the file must be a regular one before it is read, and the block count
    // must match the caller's entries before it sizes the offset vector.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_exact(fd, &h, sizeof h, 0) &&
              std::memcmp(h.magic, MAGIC, sizeof MAGIC) == 0 && h.version == VERSION &&
              h.block_entries == BLOCK_ENTRIES && h.entries == entries &&
              h.block_count == blocks_for(entries) &&
              std::strncmp(h.name, name.c_str(), sizeof h.name) == 0;
    std::vector<std::uint64_t> offsets;
    if (ok) {
        offsets.resize(std::uint64_t{h.block_count} + 1);
        ok = read_exact(fd, offsets.data(), offsets.size() * sizeof(std::uint64_t), sizeof h);
    }
    // Offsets must climb from the end of the offset table to exactly the file's end, each
    // block no longer than zlib's bound for a full block.
    const std::uint64_t start = sizeof h + offsets.size() * sizeof(std::uint64_t);
    std::uint64_t previous = start;
    for (std::size_t b = 0; ok && b < offsets.size(); ++b) {
        ok = offsets[b] >= previous && offsets[b] - previous <= compressBound(BLOCK_ENTRIES);
        previous = offsets[b];
    }
    // The front and back are read only while ok holds, when at least one offset exists. The 32-bit
    // limit lets the ends below be narrowed without loss.
    ok = ok && offsets.front() == start &&
         offsets.back() == static_cast<std::uint64_t>(st.st_size) &&
         offsets.back() - start <= UINT32_MAX;
    if (!ok) {
        close(fd);
        return false;
    }
    // An earlier file is closed only now, so a failed open leaves the object as it was.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    entries_ = entries;
    data_start_ = start;
    ends_.resize(h.block_count);
    for (std::uint32_t b = 0; b < h.block_count; ++b) {
        // Offsets 64, 1064 and 1564 become ends 1000 and 1500; block 1 is then the 500 bytes from
        // 64 + 1000.
        ends_[b] = static_cast<std::uint32_t>(offsets[b + 1] - start);
    }
    return true;
}

// The block must be below block_count(), or the unsigned subtraction wraps. With 10000 entries
// block 0 holds 8192 and block 1 holds 1808.
std::uint32_t TableFile::block_length(std::uint32_t block) const {
    const std::uint64_t begin = std::uint64_t{block} * BLOCK_ENTRIES;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(BLOCK_ENTRIES, entries_ - begin));
}

bool TableFile::read_block(std::uint32_t block, std::uint8_t* out) const {
    if (block >= block_count()) return false;
    const std::uint32_t begin = block == 0 ? 0 : ends_[block - 1];
    const std::uint32_t packed = ends_[block] - begin;
    Bytef buffer[BLOCK_ENTRIES + BLOCK_ENTRIES / 8 + 64];
    // Spells out zlib's compressBound formula, which is a run-time call and cannot be used in a
    // static assertion.
    static_assert(sizeof buffer >=
                  BLOCK_ENTRIES + (BLOCK_ENTRIES >> 12) + (BLOCK_ENTRIES >> 14) + 13);
    if (packed > sizeof buffer || !read_exact(fd_, buffer, packed, data_start_ + begin)) {
        return false;
    }
    // Offers zlib a full block of room, so out needs that size even for a shorter last block. Data
    // that unpacks to the wrong length is refused too.
    uLongf length = BLOCK_ENTRIES;
    return uncompress(out, &length, buffer, static_cast<uLong>(packed)) == Z_OK &&
           length == block_length(block);
}

bool read_table_file(const std::string& path, const std::string& name, std::uint64_t entries,
                     std::vector<std::uint8_t>& values) {
    TableFile file;
    if (!file.open(path, name, entries)) return false;
    values.resize(entries);
    // Blocks go through this buffer because the last one may have less than a full block of room
    // left in values. On failure values may be partly filled.
    std::vector<std::uint8_t> block(BLOCK_ENTRIES);
    for (std::uint32_t b = 0; b < file.block_count(); ++b) {
        if (!file.read_block(b, block.data())) return false;
        std::memcpy(values.data() + std::uint64_t{b} * BLOCK_ENTRIES, block.data(),
                    file.block_length(b));
    }
    return true;
}

}  // namespace egbb
