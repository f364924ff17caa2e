#include "driver/uci_position.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "board/position.h"
#include "control/game.h"
#include "control/search_control.h"
#include "core/output.h"
#include "driver/adjudicate.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "driver/tokenize.h"
#include "parallel/pool.h"

namespace {

constexpr int FEN_SIZE = 256;

// The last position command that was carried out: its start and its moves.
struct LastPosition {
    bool known = false;
    char base[FEN_SIZE] = "";  // "startpos" or the FEN text
    std::array<Move, MAX_HISTORY> moves{};
    int count = 0;
};

LastPosition last;

struct Request {
    char base[FEN_SIZE] = "";
    char** moves = nullptr;  // the move words, up to the closing null entry
    int count = 0;
};

// The FEN as given: the text built from its fields ends in a space.
const char* without_last_space(char (&fen)[FEN_SIZE]) {
    static char shown[FEN_SIZE];
    std::snprintf(shown, sizeof shown, "%s", fen);
    const std::size_t n = std::strlen(shown);
    if (n > 0 && shown[n - 1] == ' ') shown[n - 1] = '\0';
    return shown;
}

bool fail(const char* what, const char* word) {
    print_out("info string Error (%s): %s\n", what, word);
    return false;
}

// Reads "startpos|fen FEN [moves ...]"; false (with the error line) when malformed.
bool parse(char** w, Request& r) {
    int i = 0;
    if (w[0] == nullptr) return fail("position needs startpos or fen", "position");
    if (std::strcmp(w[0], "startpos") == 0) {
        std::strcpy(r.base, "startpos");
        i = 1;
    } else if (std::strcmp(w[0], "fen") == 0) {
        std::size_t len = 0;
        for (i = 1; w[i] != nullptr && std::strcmp(w[i], "moves") != 0; ++i)
            if (!append_field(r.base, len, w[i]))
                return fail("FEN longer than 255 characters", w[i]);
        if (len == 0) return fail("position fen needs a FEN", "fen");
    } else {
        return fail("position needs startpos or fen", w[0]);
    }
    if (w[i] != nullptr && std::strcmp(w[i], "moves") != 0) return fail("expected moves", w[i]);
    r.moves = w[i] == nullptr ? w + i : w + i + 1;
    while (r.moves[r.count] != nullptr) ++r.count;
    return true;
}

// The request starts where the last one did and repeats all of its moves.
bool continues_last(const Request& r) {
    if (!last.known || std::strcmp(r.base, last.base) != 0 || r.count < last.count) return false;
    for (int k = 0; k < last.count; ++k)
        if (parse_coord_move(r.moves[k]) != last.moves[k]) return false;
    return true;
}

// Plays the request's moves from index from on s, up to the first word that is no legal move
// there: that one and the words after it are reported and left out. Returns the moves played
// (from the start of the list).
int play_moves(Searcher& s, const Request& r, int from) {
    for (int k = from; k < r.count; ++k) {
        Move m = parse_coord_move(r.moves[k]);
        const char* what = m == NO_MOVE              ? "not a move"
                           : s.hply >= MAX_GAME_HPLY ? "game history full"
                           : !match_move(s, m)       ? "illegal move"
                                                     : nullptr;
        if (what == nullptr) {
            do_game_move(s, m);
            continue;
        }
        const int rest = r.count - k - 1;
        if (rest == 0)
            print_out("info string Error (%s): %s ignored\n", what, r.moves[k]);
        else
            print_out("info string Error (%s): %s and the %d moves after it ignored\n", what,
                      r.moves[k], rest);
        return k;
    }
    return r.count;
}

// The request as far as its moves were played.
void remember(const Request& r, int played) {
    last.known = true;
    std::strcpy(last.base, r.base);
    last.count = played;
    for (int k = 0; k < played; ++k) last.moves[k] = parse_coord_move(r.moves[k]);
}

}  // namespace

void set_uci_position(char** words) {
    Request r;
    if (!parse(words, r)) return;
    // The work is done on the root Searcher, which no search uses now, so that a failure leaves
    // the game as it was.
    Searcher& work = root_searcher();
    const bool continuing = continues_last(r);
    int start_hply = driver_state.history_start;
    bool ok = true;
    if (continuing) {
        copy_position(work, game_searcher);
    } else if (std::strcmp(r.base, "startpos") == 0) {
        set_start_position(work);
    } else {
        SetupNotes notes;
        ok = set_position(work, r.base, notes) != SetupResult::illegal;
        if (!ok) {
            (void)fail("illegal position", without_last_space(r.base));
            print_log("position refused (%s)\n", notes.refusal);
        }
        for (int i = 0; ok && i < notes.count; ++i) print_out("info string %s\n", notes.note[i]);
    }
    if (!continuing) start_hply = work.hply;
    if (!ok) return;
    const int played = play_moves(work, r, continuing ? last.count : 0);
    copy_position(game_searcher, work);
    if (!continuing) {
        note_new_position(start_hply);
        driver_state.history_start = start_hply;
        driver_state.game_result = RESULT_NONE;
        driver_state.resign_count = 0;
    }
    remember(r, played);
}

void forget_uci_position() {
    last.known = false;
}
