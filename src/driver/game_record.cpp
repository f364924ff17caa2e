#include "driver/game_record.h"

#include "board/fen.h"
#include "board/notation.h"
#include "core/output.h"

void print_game_record(const Searcher& s, int first_hply) {
    print_log("\n[FEN \"%s\"]\n", last_fen());
    // Half-move j is number j + o on the score sheet; o shifts a game whose numbering
    // parity does not match its side to move (as after a colour flip).
    const int o = (s.hply + s.player) & 1;
    const bool black_first = ((first_hply + o) & 1) != 0;
    if (black_first) print_log("\n%d... ", (first_hply + o) / 2 + 1);
    for (int j = first_hply; j < s.hply; ++j) {
        const int i = j + o;
        // The moves start on a line of their own, also in a game set up in mid-period.
        if (i % 16 == 0 || (j == first_hply && !black_first)) print_log("\n");
        if (i % 2 == 0) print_log("%d.", i / 2 + 1);
        print_log("%s ", move_to_coord(s.hist[j].move).c_str());
    }
    print_log("\n\n");
}
