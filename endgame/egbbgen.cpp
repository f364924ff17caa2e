// egbbgen: makes the bitbase tables by retrograde analysis, checks each one, writes it.
//   egbbgen [--men N] [--jobs N] DIR [TABLE ...]
// Without table names it makes every table of 3 up to N men (default 4) missing from DIR;
// with names (such as KRPKR) those and the tables they need. Tables already in DIR that read
// back whole are kept, so an interrupted run picks up where it stopped.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "generator.h"
#include "table_file.h"
#include "table_set.h"

using namespace egbb;

namespace {

struct Options {
    int men = 4;
    // 0 means one thread per hardware thread; main() fills in the number.
    int jobs = 0;
    std::string directory;
    std::vector<std::string> tables;
};

// The first bare word is the directory and later ones are table names, so options may stand
// anywhere. --men or --jobs as the last word, with no number after it, falls through to the next
// branch and is refused like an unknown option.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--men" || a == "--jobs") && i + 1 < argc) {
            const int n = std::atoi(argv[++i]);
            (a == "--men" ? o.men : o.jobs) = n;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else if (o.directory.empty()) {
            o.directory = a;
        } else {
            o.tables.push_back(a);
        }
    }
    return !o.directory.empty() && o.men >= 3 && o.men <= 5 && o.jobs >= 0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tables to make, dependencies first.
bool plan(const Options& o, std::vector<Material>& out) {
    // The full list up to 5 men whatever --men says, since a named table may be larger. Its order,
    // fewer men first and then fewer pawns, puts each table after those its captures and
    // promotions lead to.
    const std::vector<Material> every = all_materials(5);
    std::set<std::uint32_t> wanted;
    std::vector<Material> stack;
    if (o.tables.empty()) {
        for (const Material& m : all_materials(o.men)) stack.push_back(m);
    }
    for (const std::string& name : o.tables) {
        Material m;
        if (!parse_table_name(name, m)) {
            std::fprintf(stderr, "egbbgen: %s is not a table of 3 to 5 men\n", name.c_str());
            return false;
        }
        // KKR means the same table as KRK, so the name is turned to the form that the list holds.
        stack.push_back(canonical(m));
    }
    // Walks from the requested tables down to all they depend on; a key already in wanted is not
    // expanded again. KPK pulls in KQK, KRK, KBK and KNK, while losing the pawn leaves bare kings,
    // which have no table.
    while (!stack.empty()) {
        const Material m = stack.back();
        stack.pop_back();
        if (!wanted.insert(m.key()).second) continue;
        for (const Material& s : successors(m)) stack.push_back(s);
    }
    // The walk meets tables in no useful order, so the full list decides: KPK comes out after its
    // four promotions.
    for (const Material& m : every) {
        if (wanted.count(m.key())) out.push_back(m);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: egbbgen [--men 3|4|5] [--jobs N] DIR [TABLE ...]\n");
        return 2;
    }
    // hardware_concurrency() may return 0 when the count is not known, hence the floor of one.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The result is not tested, because a directory that already exists also makes the call fail.
    mkdir(o.directory.c_str(), 0777);
    std::vector<Material> todo;
    if (!plan(o, todo)) return 2;

    // Finished tables stay in memory while a later table still needs them.
    std::map<std::uint32_t, std::size_t> last_use;
    // Later indexes overwrite earlier ones, which leaves the last table that needs each key. A
    // table that no other needs gets no entry.
    for (std::size_t i = 0; i < todo.size(); ++i) {
        for (const Material& s : successors(todo[i])) last_use[s.key()] = i;
    }
    std::map<std::uint32_t, std::vector<std::uint8_t>> memory;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t disk = 0;
    std::fprintf(stderr, "egbbgen: %zu tables in %s, %d threads\n", todo.size(),
                 o.directory.c_str(), o.jobs);
    for (std::size_t i = 0; i < todo.size(); ++i) {
        const Material& m = todo[i];
        const std::string name = table_name(m);
        const std::string path = table_path(o.directory, table_file_name(m));
        const Layout layout = layout_of(m);
        const auto table_start = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> values;
        // The values are loaded in full even for a kept table, as later tables may be generated
        // from them.
        if (read_table_file(path, name, layout.size(), values)) {
            TableFile f;
            if (f.open(path, name, layout.size())) disk += f.file_bytes();
            std::fprintf(stderr, "[%3zu/%zu] %-6s kept (already made)\n", i + 1, todo.size(),
                         name.c_str());
        } else {
            Subtables subtables;
            for (const Material& s : successors(m)) {
                auto found = memory.find(s.key());
                // plan() puts every successor earlier in the list and last_use keeps it in memory,
                // so a miss here means those two no longer agree.
                if (found == memory.end()) {
                    std::fprintf(stderr, "egbbgen: %s needs %s, which is missing\n", name.c_str(),
                                 table_name(s).c_str());
                    return 1;
                }
                // Only a pointer to the bytes is handed over, so nothing may leave memory until
                // this table is generated and verified.
                subtables.add(TableValues{s, layout_of(s), found->second.data()});
            }
            std::string error;
            // Verified before it is written, so that a table which fails the check never reaches
            // the directory, where a later run would keep it.
            if (!generate_table(m, subtables, values, error, o.jobs, stderr) ||
                !verify_table(m, subtables, values, error, o.jobs)) {
                std::fprintf(stderr, "egbbgen: %s: %s\n", name.c_str(), error.c_str());
                return 1;
            }
            std::uint64_t bytes = 0;
            std::vector<std::uint8_t> back;
            // The file is read back and compared byte for byte. An empty error then means that the
            // write reported no trouble but the comparison failed.
            if (!write_table_file(path, name, values, bytes, error) ||
                !read_table_file(path, name, layout.size(), back) || back != values) {
                std::fprintf(stderr, "egbbgen: %s: %s\n", name.c_str(),
                             error.empty() ? "the written file does not read back" : error.c_str());
                return 1;
            }
            disk += bytes;
            const TableSummary s = summarize(m, values);
            std::fprintf(stderr,
                         "[%3zu/%zu] %-6s %7.1f s %9.2f MB -> %7.3f MB  win %5.1f%% draw %5.1f%% "
                         "loss %5.1f%%  longest mate %3d  verified\n",
                         i + 1, todo.size(), name.c_str(), seconds_since(table_start),
                         static_cast<double>(values.size()) / 1e6, static_cast<double>(bytes) / 1e6,
                         100.0 * static_cast<double>(s.wins) / static_cast<double>(s.positions),
                         100.0 * static_cast<double>(s.draws) / static_cast<double>(s.positions),
                         100.0 * static_cast<double>(s.losses) / static_cast<double>(s.positions),
                         s.longest_win);
        }
        if (last_use.count(m.key())) memory[m.key()] = std::move(values);
        // A table stored just now survives, because its last user has an index above i. When only
        // KPK is asked for, the four piece tables at 0 to 3 stay until index 4 is done.
        for (auto it = memory.begin(); it != memory.end();) {
            it = last_use[it->first] <= i ? memory.erase(it) : std::next(it);
        }
    }
    std::fprintf(stderr, "egbbgen: %zu tables ready in %s: %.2f MB on disk, %.1f s\n", todo.size(),
                 o.directory.c_str(), static_cast<double>(disk) / 1e6, seconds_since(start));
    return 0;
}
