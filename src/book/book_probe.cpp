/*
 * Plays each listed move on the searcher, looks up the position it leads to and takes the move
 * back, so the searcher ends on the position it began with. The candidates are then sorted by
 * games played and rated against the total of them all, and the highest rating after a random
 * bonus wins. The listing function first rebuilds the current move list with legal moves, because
 * the probe plays whatever that list holds without testing it.
 */
#include "book/book_probe.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/draw_rule.h"
#include "core/output.h"

namespace {

struct Candidate {
    Move move;
    int played;
    BookEntry entry;  // key 0 when the move's position is not in the book
};

int games_of(const BookEntry& e) {
    return e.wins + e.losses + e.draws;
}

// Looks up the position after each move of the list; returns how many candidates were filled.
int collect(Searcher& s, const BookFile& b, Candidate* out, int& total) {
    // Read before do_move hands the turn over: the lookup wants the side that made the move.
    const int mover = s.player;
    const StackEntry& list = *s.current_entry;
    const int n = list.count;
    total = 0;
    for (int i = 0; i < n; ++i) {
        Candidate& c = out[i];
        c = Candidate{list.moves[i], 0, BookEntry{}};
        do_move(s, c.move);
        BookEntry found;
        // A record that counts no game (only a damaged book has one) says nothing.
        if (!is_draw_by_rule(s) && book_lookup(b, s.hash_key, mover, found) &&
            games_of(found) > 0) {
            c.entry = found;
            c.played = games_of(found);
        }
        undo_move(s);
        total += c.played;
    }
    return n;
}

void sort_by_played(Candidate* c, int n) {
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q)
            if (c[q].played > c[p].played) {
                const Candidate t = c[p];
                c[p] = c[q];
                c[q] = t;
            }
}

// 0 to 15, from the program's random generator.
int random_bonus() {
    const auto r = static_cast<std::int64_t>(std::rand());
    return static_cast<int>(15 * r / 2147483647);
}

// Percentage score, scaled by the share of all games and by the learn weight. With 6 wins, 2
// draws, 2 losses, total 40 and learn 100, base is 70 and share 0.25, so 17.5 is cut to 17. The
// entry must count at least one game, as played is a divisor.
int rating(const BookEntry& e, int total) {
    const int played = games_of(e);
    const int base = (100 * e.wins + 50 * e.draws) / played;
    const float share = static_cast<float>(played) / static_cast<float>(total);
    const float weight = static_cast<float>(e.learn) / 100.0f;
    return static_cast<int>(static_cast<float>(base) * share * weight);
}

void print_candidate(const Candidate& c, int v) {
    const BookEntry& e = c.entry;
    const double played = c.played;
    print_out("%6s %8d %7.2f%% %7.2f%% %7.2f%% %6d %6d\n", move_to_long(c.move).c_str(), c.played,
              100.0 * e.wins / played, 100.0 * e.losses / played, 100.0 * e.draws / played, e.learn,
              v);
}

}  // namespace

Move book_probe(Searcher& s, const BookFile& b) {
    Candidate candidates[MAX_MOVES];
    int total = 0;
    const int n = collect(s, b, candidates, total);
    sort_by_played(candidates, n);
    if (total > 0) print_out("  Move   Played     +        -        =     Learn  Sortv\n");
    Move best = NO_MOVE;
    int best_value = 0;
    for (int i = 0; i < n; ++i) {
        const Candidate& c = candidates[i];
        if (c.entry.key == 0) continue;
        int v = rating(c.entry, total);
        // A move rated zero gets no bonus, so chance alone cannot select it, but it is still
        // printed.
        if (v != 0) {
            v += random_bonus();
            // On equal values the earlier candidate stays, which was played at least as often.
            if (v > best_value) {
                best_value = v;
                best = c.move;
            }
        }
        print_candidate(c, v);
    }
    return best;
}

void book_moves(Searcher& s, const BookFile& b) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    int kept = 0;
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        do_move(s, m);
        // After do_move the mover is s.opponent, so this tests whether the move left its own king
        // attacked.
        const bool legal = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
        undo_move(s);
        if (!legal) continue;
        // kept never passes i, so no unread move is overwritten.
        e.moves[kept] = m;
        e.scores[kept++] = 0;
    }
    e.count = kept;
    (void)book_probe(s, b);
}
