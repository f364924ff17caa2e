/*
 * Opens the bitbase tables found in a directory and answers probes from them. load keeps each
 * table that opens and files its place in tables_ under its material key. probe builds a position
 * from plain integers, raw_value finds the table and the stored byte by that key, and score_of
 * turns the byte into a score. Legal bare kings are answered even with no table loaded.
 */
#include "table_set.h"

#include <cctype>

#include "rules.h"
#include "table_value.h"

namespace egbb {

std::string table_file_name(const Material& m) {
    std::string name = table_name(m);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ".tvb";
}

std::string table_path(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == '\\') return directory + name;
    return directory + (directory.find('\\') != std::string::npos ? "\\" : "/") + name;
}

int TableSet::load(const std::string& directory, std::int64_t cache_bytes, int load_type,
                   ProblemReport report) {
    // Clearing comes first, so even load type 0 drops the tables of an earlier call.
    tables_.clear();
    by_material_.clear();
    cache_.resize(cache_bytes);
    if (load_type <= 0) return 0;
    const int max_men = load_type >= 3 ? 5 : 4;
    for (const Material& m : all_materials(max_men)) {
        Table t{m, layout_of(m), TableFile{}};
        const std::string path = table_path(directory, table_file_name(m));
        std::string problem;
        if (!t.file.open(path, table_name(m), t.layout.size(), &problem)) {
            if (!problem.empty() && report != nullptr) report(path.c_str(), problem.c_str());
            continue;
        }
        // The number is the table's place in tables_, taken before the push, and also names the
        // table to the cache; a skipped file uses up no number.
        by_material_[m.key()] = static_cast<std::uint32_t>(tables_.size());
        tables_.push_back(std::move(t));
    }
    return tables();
}

std::uint8_t TableSet::raw_value(const Position& p) {
    if (!is_valid(p)) return INVALID;
    if (p.count == 2) return DRAW;
    Position t;
    to_table_order(p, t);
    const auto found = by_material_.find(material_of(t).key());
    if (found == by_material_.end()) return INVALID;
    const Table& table = tables_[found->second];
    std::uint64_t index = 0;
    if (!encode(table.layout, t, index)) return INVALID;
    const int v = cache_.value(found->second, table.file, index);
    return v < 0 ? INVALID : static_cast<std::uint8_t>(v);
}

int TableSet::probe(int player, int white_king, int black_king, const int* pieces,
                    const int* squares) {
    if (player != WHITE && player != BLACK) return NO_ANSWER;
    Position p;
    p.side = player;
    p.count = 2;
    p.code[0] = WKING_CODE;
    p.code[1] = BKING_CODE;
    const int kings[2] = {white_king, black_king};
    for (int i = 0; i < 2; ++i) {
        // Tested before the narrowing to 8 bits, where 256 would turn into square 0.
        if (kings[i] < 0 || kings[i] > 63) return NO_ANSWER;
        p.sq[i] = static_cast<std::int8_t>(kings[i]);
    }
    for (int i = 0; i < 3; ++i) {
        if (pieces[i] == 0) continue;  // an empty slot
        const int code = pieces[i];
        if (code < 2 || code > 12 || code == BKING_CODE) return NO_ANSWER;
        if (squares[i] < 0 || squares[i] > 63) return NO_ANSWER;
        // Skipped slots leave no gap: a lone man in the third slot still lands at index 2.
        p.code[p.count] = static_cast<std::int8_t>(code);
        p.sq[p.count] = static_cast<std::int8_t>(squares[i]);
        ++p.count;
    }
    // A stored 3 is mate in 3, or 5 plies: 2990 - 200 = 2790. INVALID comes out as 99999.
    return score_of(raw_value(p));
}

}  // namespace egbb
