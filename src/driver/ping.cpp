#include "driver/ping.h"

#include <cstring>

#include "control/chess_clock.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/driver_state.h"

namespace {

// The words of the pings held back, one after another with their closing NULs, oldest first.
// A front end's ping is a short number, but any word is echoed as it came; a whole input line
// always fits.
constexpr std::size_t PENDING_TEXT = 16384;
char pending_text[PENDING_TEXT];
std::size_t pending_used = 0;
int pending_count = 0;

// A search of the engine's own move: timed, not pondering, not analysing.
bool thinking_on_own_move() {
    return search_control.search_nesting > 0 && !chess_clock.infinite && !chess_clock.ponder_phase;
}

void answer_oldest() {
    print_out("pong %s\n", pending_text);
    const std::size_t n = std::strlen(pending_text) + 1;
    std::memmove(pending_text, pending_text + n, pending_used - n);
    pending_used -= n;
    --pending_count;
}

}  // namespace

Flow handle_ping(CommandContext& c) {
    const char* word = c.take();
    const std::size_t n = std::strlen(word) + 1;
    if (!thinking_on_own_move() || n > PENDING_TEXT) {
        // Pongs held back go first, so that the answers keep the order of the pings.
        answer_pending_pings();
        print_out("pong %s\n", word);
        return Flow::next;
    }
    // A front end waits for one pong before the next ping; this many waiting is no front end,
    // and the oldest answers go out now rather than being lost.
    while (pending_count == MAX_PENDING_PINGS || pending_used + n > PENDING_TEXT) answer_oldest();
    std::memcpy(pending_text + pending_used, word, n);
    pending_used += n;
    ++pending_count;
    return Flow::next;
}

void answer_pending_pings() {
    while (pending_count > 0) answer_oldest();
}
