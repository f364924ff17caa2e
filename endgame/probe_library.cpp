// The two entry points of the bitbase library, with C linkage and 32-bit integer arguments.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "table_set.h"
#include "table_value.h"

namespace {

egbb::TableSet tables;
std::once_flag loaded_once;
// Published after the tables are open; probes before that (or without any load) answer 99999.
std::atomic<bool> ready{false};
// Where load tells of unusable table files; set by the engine before it loads, if it will.
egbb::TableSet::ProblemReport problem_report = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int load_egbb_5men(const char* path,
                                                          std::int32_t cache_bytes,
                                                          std::int32_t load_type) {
    int opened = -1;
    // The engine loads once; a second call keeps the tables the first one opened.
    std::call_once(loaded_once, [&] {
        opened = tables.load(path != nullptr ? path : "", cache_bytes, load_type, problem_report);
        ready.store(true, std::memory_order_release);
    });
    return opened;
}

// Optional, beside the two entry points every bitbase library has: an engine that finds it
// passes the function that prints a line for each table file that is there but unusable.
__attribute__((visibility("default"))) void egbb_report_table_problems(
    void (*report)(const char* path, const char* problem)) {
    problem_report = report;
}

__attribute__((visibility("default"))) int probe_egbb_5men(
    std::int32_t player, std::int32_t white_king, std::int32_t black_king, std::int32_t piece1,
    std::int32_t square1, std::int32_t piece2, std::int32_t square2, std::int32_t piece3,
    std::int32_t square3) {
    if (!ready.load(std::memory_order_acquire)) return egbb::NO_ANSWER;
    const int pieces[3] = {piece1, piece2, piece3};
    const int squares[3] = {square1, square2, square3};
    return tables.probe(player, white_king, black_king, pieces, squares);
}
}
