/*
 * Two guards precede the probe, and a hit extends the reach.
 */
#include "book/book_root.h"

#include "book/book_probe.h"
#include "control/search_control.h"
#include "driver/driver_state.h"

Move book_root_move(Searcher& s) {
    if (!driver_state.book_enabled) return NO_MOVE;
    // After a book move at ply 10, ply 16 still asks and ply 17 does not.
    if (search_control.last_book_ply + BOOK_REACH < s.hply) return NO_MOVE;
    const Move m = book_probe(s);
    if (m != NO_MOVE) search_control.last_book_ply = s.hply;
    return m;
}
