/*
 * Prints debug views of a searcher through print_out. The diagram and history only read it, while
 * the legal move listing regenerates moves into the current stack entry and overwrites the list
 * held there.
 */
#include "board/board_print.h"

#include <cinttypes>

#include "board/movegen.h"
#include "board/notation.h"
#include "core/output.h"

void print_board(const Searcher& s) {
    // Rank 8 comes first, so the top row is squares 0x70 to 0x77.
    for (int rank = 7; rank >= 0; --rank) {
        char row[9];
        for (int file = 0; file < 8; ++file) row[file] = piece_letters[s.board[rank * 16 + file]];
        row[8] = '\0';
        print_out("\n\t%s", row);
    }
    print_out("\n");
}

void print_history(const Searcher& s, int first) {
    for (int i = first < 0 ? 0 : first; i < s.hply; ++i) {
        const HistRecord& r = s.hist[i];
        print_out("%d. ", i);
        print_move_debug(r.move);
        print_out(" cst=%d ep=%s fif=%d chk=%d hkey 0x%" PRIx64 "\n", r.castle,
                  square_to_str(r.ep_square).c_str(), r.fifty, r.checks, r.hash_key);
    }
}

void print_legal_moves(Searcher& s) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        // Generated moves may leave the king attacked; those are left out here.
        if (!is_legal_after_make(s, e.moves[i])) continue;
        print_move_debug(e.moves[i]);
        print_out("\n");
    }
}
