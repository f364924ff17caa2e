/*
 * Refuses every perft request: no depth is accepted and no nodes are counted.
 */
#include "board/perft.h"

#include "driver/output.h"

bool perft_depth_ok(const Searcher&, int) {
    return false;
}

std::uint64_t perft(Searcher&, int) {
    return 0;
}

void perft_command(Searcher&, int) {
    print_out("Error (not available yet): perft\n");
}
