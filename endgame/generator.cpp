/*
 * Works out win, draw or loss, with the distance in moves, for each position of one table by going
 * backwards from the mates, and checks a finished table. A first pass settles positions without
 * moves and looks up moves that leave the table in the subtables. Step m then enters losses in m,
 * from them wins in m + 1, and from those further losses, until a step changes nothing and no
 * candidate waits; the rest is drawn. The passes of a step depend on their order. They share the
 * value and aux bytes, and threads are joined between passes.
 */
#include "generator.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "rules.h"
#include "table_value.h"

namespace egbb {

namespace {

using Values = std::vector<std::uint8_t>;

// aux byte: 1..127 a win in that many moves through a capture or promotion; PENDING | n a
// loss in n moves that waits for its turn (every move lost, the longest through such a move).
constexpr std::uint8_t PENDING = 0x80;

// Tables from this size on (the 5-man ones) say how far they have got.
constexpr std::uint64_t PROGRESS_POSITIONS = 50'000'000;

// Threads may touch the same byte during a pass. Relaxed order is enough: a byte leaves UNKNOWN
// for the same value whichever thread comes first, and joining the threads makes one pass visible
// to the next. atomic_ref wants a non-const object, hence the cast; nothing is written.
std::uint8_t load(const std::uint8_t& v) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(v))
        .load(std::memory_order_relaxed);
}
void store(std::uint8_t& v, std::uint8_t x) {
    std::atomic_ref<std::uint8_t>(v).store(x, std::memory_order_relaxed);
}

// Gives each thread one contiguous range and returns when all have finished, so body may capture
// the caller's locals by reference. The chunk is rounded up: 10000 over 3 threads makes 3334, 3334
// and 3332.
template <typename Body>
void parallel_for(std::uint64_t n, int threads, Body body) {
    if (threads <= 1 || n < 4096) {
        body(std::uint64_t{0}, n);
        return;
    }
    std::vector<std::thread> pool;
    const std::uint64_t chunk = (n + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        const std::uint64_t begin = chunk * t, end = std::min(n, begin + chunk);
        // Rounding up can exhaust n before the last threads, which then have no range to work on.
        if (begin < end) pool.emplace_back([=] { body(begin, end); });
    }
    for (std::thread& th : pool) th.join();
}

// The best of two values for the side to move.
std::uint8_t better(std::uint8_t a, std::uint8_t b) {
    return preference(a) >= preference(b) ? a : b;
}

// Keeps references to the caller's subtables and values, so both must outlive it. val_ holds the
// answers so far and aux_ what is known but not yet due. Only run() sizes aux_; the public
// move_value() does without it.
class Retrograde {
   public:
    Retrograde(const Material& m, const Subtables& subtables, Values& values, int threads)
        : layout_(layout_of(m)), sub_(subtables), val_(values), threads_(threads) {}

    bool run(std::string& error);
    void report_to(std::FILE* progress, const std::string& name) {
        progress_ = progress;
        name_ = name;
    }

    // Value after a move for the side that made it; UNKNOWN while this table does not say yet.
    // Final values only (used by the check): en passant is taken into account in full.
    std::uint8_t move_value(const Position& p, const Move& mv, const Position& child) const;

   private:
    std::uint64_t index_of(const Position& p) const {
        std::uint64_t i = 0;
        (void)encode(layout_, p, i);
        return i;
    }
    void first_pass(std::uint64_t begin, std::uint64_t end);
    void take_pending(int moves);
    void wins_from_losses(int loss_moves);
    void losses_from_wins(int win_moves);
    void recheck_en_passant(int moves, bool wins);
    // Is P lost, every move leading to a win of the other side known by now? The longest loss
    // in moves, or -1.
    int longest_loss(const Position& p, int win_moves) const;
    void settle_loss(std::uint64_t j, int longest, int win_moves);
    void schedule(int moves);
    std::uint8_t quick_win(const Position& p, int loss_moves) const;
    std::uint8_t move_value(const Position& p, const Move& mv, const Position& child,
                            int win_limit) const;
    // Value after a double step for the side that made it. While this table's value there is
    // not known, an en-passant capture that wins in at most win_limit moves decides it.
    std::uint8_t push_value(const Position& child, int pushed, int win_limit) const;

    Layout layout_;
    const Subtables& sub_;
    Values& val_;
    Values aux_;
    std::vector<std::uint64_t> en_passant_;  // positions with a double step that en passant answers
    int threads_;
    std::atomic<int> scheduled_{0};  // the furthest step a candidate or pending loss waits for
    std::atomic<bool> changed_{false};
    std::FILE* progress_ = nullptr;
    std::string name_;
};

// Room for two results is enough, since a pawn can be taken en passant only from its two
// neighbouring files.
bool pushed_into_en_passant(const Position& child, int man) {
    Position results[2];
    return en_passant_results(child, man, results) > 0;
}

// The stored value of child covers its ordinary moves only, so the en-passant captures are looked
// up in the subtables and added. With win_limit 5, a capture that wins in 3 settles an UNKNOWN
// child as a loss in 3 for the mover. One that wins in 8 does not, since an ordinary move might
// still win in 6.
std::uint8_t Retrograde::push_value(const Position& child, int pushed, int win_limit) const {
    Position results[2];
    const int n = en_passant_results(child, pushed, results);
    // The opponent picks the best of its ordinary moves (this table) and the captures.
    std::uint8_t opp = load(val_[index_of(child)]);
    // INVALID stands for no capture seen yet, so the first one is taken without a comparison.
    std::uint8_t best_capture = INVALID;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t v = from_child(sub_.value(results[i]));
        best_capture = best_capture == INVALID ? v : better(best_capture, v);
    }
    if (opp == UNKNOWN) {
        // Known only when a capture wins no slower than anything this table can still find.
        if (best_capture != INVALID && is_win(best_capture) &&
            moves_of(best_capture) <= win_limit) {
            return from_child(best_capture);
        }
        return UNKNOWN;
    }
    if (best_capture != INVALID) opp = better(opp, best_capture);
    return from_child(opp);
}

std::uint8_t Retrograde::move_value(const Position& p, const Move& mv,
                                    const Position& child) const {
    return move_value(p, mv, child, MAX_WIN);
}

// Stored values belong to the side to move in child, the opponent, and from_child turns them
// round: a child lost in 3 is a win in 4 for the mover, a child won in 4 is a loss in 4.
std::uint8_t Retrograde::move_value(const Position& p, const Move& mv, const Position& child,
                                    int win_limit) const {
    (void)p;
    if (leaves_table(mv)) return from_child(sub_.value(child));
    if (mv.double_push) return push_value(child, mv.man, win_limit);
    const std::uint8_t v = load(val_[index_of(child)]);
    return v == UNKNOWN ? UNKNOWN : from_child(v);
}

// Each thread writes only its own range, so val_ and aux_ are assigned plainly here. Moves that
// leave the table are judged from the subtables; those that stay inside are only counted, as their
// values do not exist yet.
void Retrograde::first_pass(std::uint64_t begin, std::uint64_t end) {
    Move moves[MAX_MOVES];
    std::vector<std::uint64_t> en_passant;
    for (std::uint64_t i = begin; i < end; ++i) {
        Position p;
        decode(layout_, i, p);
        if (!is_valid(p) || !is_canonical(layout_, i)) {
            // INVALID is neither UNKNOWN nor the target of a pass, so the later passes step over
            // these indexes.
            val_[i] = INVALID;
            continue;
        }
        val_[i] = UNKNOWN;
        const int n = legal_moves(p, moves);
        if (n == 0) {
            // Mates are the losses in 0 that step 0 works back from.
            val_[i] = in_check(p, p.side) ? loss_in(0) : DRAW;
            continue;
        }
        int best_win = 0, longest_loss = 0, inside = 0;
        bool drawn = false, push = false;
        for (int k = 0; k < n; ++k) {
            if (!leaves_table(moves[k])) {
                ++inside;
                if (moves[k].double_push &&
                    pushed_into_en_passant(after(p, moves[k]), moves[k].man)) {
                    push = true;
                }
                continue;
            }
            const std::uint8_t v = from_child(sub_.value(after(p, moves[k])));
            if (is_win(v)) {
                if (best_win == 0 || moves_of(v) < best_win) best_win = moves_of(v);
            } else if (is_loss(v)) {
                longest_loss = std::max(longest_loss, moves_of(v));
            } else {
                drawn = true;
            }
        }
        if (push) en_passant.push_back(i);
        // Only a candidate, since a move inside the table may win sooner. Captures that win in 6
        // and in 4 leave 4 in aux_, and take_pending(3) enters it if the position is still
        // UNKNOWN.
        if (best_win != 0) {
            aux_[i] = static_cast<std::uint8_t>(best_win);
            schedule(best_win);
        } else if (inside == 0 && !drawn) {
            // With no move inside the table, no unmove leads back to this position, so the loss
            // has to be scheduled here or it would never be found.
            aux_[i] = static_cast<std::uint8_t>(PENDING | longest_loss);
            schedule(longest_loss);
        }
    }
    // Taken once per range, after its loop, to join the private lists without slowing the scan.
    static std::mutex merge;
    std::lock_guard<std::mutex> guard(merge);
    en_passant_.insert(en_passant_.end(), en_passant.begin(), en_passant.end());
}

// Raises scheduled_ to the maximum without a lock. A failed exchange reloads seen, so the loop
// also ends once another thread has stored as much or more.
void Retrograde::schedule(int moves) {
    int seen = scheduled_.load(std::memory_order_relaxed);
    while (seen < moves && !scheduled_.compare_exchange_weak(seen, moves)) {
    }
}

// longest exceeds win_moves only through a capture or promotion, en passant included. With
// win_moves 4 and a capture that loses in 7, aux_ becomes 0x87 and step 7 enters the loss. This
// overwrites no candidate win, because a position that has one has a winning move and does not get
// here.
void Retrograde::settle_loss(std::uint64_t j, int longest, int win_moves) {
    if (longest <= win_moves) {
        store(val_[j], loss_in(longest));
    } else {
        store(aux_[j], static_cast<std::uint8_t>(PENDING | longest));
        schedule(longest);
    }
    changed_ = true;
}

// take_pending(3) turns 0x83 into a loss in 3 and 4 into a win in 4. Wins are taken one ahead
// because losses_from_wins(4), later in the same step, needs them. A position that got a value in
// the meantime keeps it.
void Retrograde::take_pending(int moves) {
    const std::uint8_t mark = static_cast<std::uint8_t>(PENDING | moves);
    parallel_for(layout_.size(), threads_, [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
            if (aux_[i] == mark && load(val_[i]) == UNKNOWN) {
                store(val_[i], loss_in(moves));
                changed_ = true;
            }
            if (aux_[i] == moves + 1 && moves + 1 <= MAX_WIN && load(val_[i]) == UNKNOWN) {
                // Set after this step's retro marks, which are the same value: order is free.
                store(val_[i], win_in(moves + 1));
                changed_ = true;
            }
        }
    });
}

// Takes back the moves that lead to a position lost in loss_moves; the side that made such a move
// wins in one more. Only UNKNOWN is replaced, so shorter wins and INVALID stay. The new wins are
// not the target, so they do not feed this same pass.
void Retrograde::wins_from_losses(int loss_moves) {
    const std::uint8_t target = loss_in(loss_moves);
    parallel_for(layout_.size(), threads_, [&](std::uint64_t begin, std::uint64_t end) {
        Unmove un[MAX_UNMOVES];
        for (std::uint64_t i = begin; i < end; ++i) {
            if (load(val_[i]) != target) continue;
            Position q;
            decode(layout_, i, q);
            const int n = unmoves(q, un);
            for (int k = 0; k < n; ++k) {
                // A double step that en passant can answer is judged by the en-passant recheck.
                if (un[k].double_push && pushed_into_en_passant(q, un[k].man)) continue;
                Position p = q;
                // Only one man goes back and none returns to the board: captures and promotions
                // are not undone here, since aux_ already covers them.
                p.sq[un[k].man] = un[k].from;
                p.side = 1 - q.side;
                const std::uint64_t j = index_of(p);
                if (load(val_[j]) == UNKNOWN) {
                    store(val_[j], win_in(loss_moves + 1));
                    changed_ = true;
                }
            }
        }
    });
}

// Gives up at the first move not known to lose. No moves at all would give 0, but first_pass has
// already valued such positions and callers pass only UNKNOWN ones.
int Retrograde::longest_loss(const Position& p, int win_moves) const {
    Move moves[MAX_MOVES];
    const int n = legal_moves(p, moves);
    int longest = 0;
    for (int k = 0; k < n; ++k) {
        const std::uint8_t v = move_value(p, moves[k], after(p, moves[k]), win_moves);
        if (!is_loss(v)) return -1;
        longest = std::max(longest, moves_of(v));
    }
    return longest;
}

// One move into a win of the other side proves nothing alone, so each UNKNOWN predecessor has all
// its moves looked at. Two threads may meet at the same one; they get the same loss, because this
// pass adds no wins.
void Retrograde::losses_from_wins(int win_moves) {
    const std::uint8_t target = win_in(win_moves);
    parallel_for(layout_.size(), threads_, [&](std::uint64_t begin, std::uint64_t end) {
        Unmove un[MAX_UNMOVES];
        for (std::uint64_t i = begin; i < end; ++i) {
            if (load(val_[i]) != target) continue;
            Position q;
            decode(layout_, i, q);
            const int n = unmoves(q, un);
            for (int k = 0; k < n; ++k) {
                Position p = q;
                p.sq[un[k].man] = un[k].from;
                p.side = 1 - q.side;
                const std::uint64_t j = index_of(p);
                if (load(val_[j]) != UNKNOWN) continue;
                const int longest = longest_loss(p, win_moves);
                if (longest >= 0) settle_loss(j, longest, win_moves);
            }
        }
    });
}

// The limit of 0 keeps an undecided double step UNKNOWN, as a win needs a child known to be lost.
// The first hit will do, since earlier steps have looked for shorter wins.
std::uint8_t Retrograde::quick_win(const Position& p, int loss_moves) const {
    Move moves[MAX_MOVES];
    const int n = legal_moves(p, moves);
    for (int k = 0; k < n; ++k) {
        const std::uint8_t v = move_value(p, moves[k], after(p, moves[k]), 0);
        if (is_win(v) && moves_of(v) <= loss_moves + 1) return v;
    }
    return UNKNOWN;
}

// Covers what unmoves miss. wins_from_losses() skips these double steps, and a double step can
// lose through the en-passant capture alone, with child still UNKNOWN and so no win to work back
// from. Runs between the parallel passes on the calling thread, so val_ can be used plainly.
void Retrograde::recheck_en_passant(int moves, bool wins) {
    for (const std::uint64_t i : en_passant_) {
        if (val_[i] != UNKNOWN) continue;
        Position p;
        decode(layout_, i, p);
        if (!wins) {
            const int longest = longest_loss(p, moves);
            if (longest >= 0) settle_loss(i, longest, moves);
            continue;
        }
        const std::uint8_t v = quick_win(p, moves);
        if (v == UNKNOWN) continue;
        val_[i] = v;
        changed_ = true;
    }
}

bool Retrograde::run(std::string& error) {
    aux_.assign(layout_.size(), 0);
    val_.assign(layout_.size(), UNKNOWN);
    parallel_for(layout_.size(), threads_,
                 [&](std::uint64_t begin, std::uint64_t end) { first_pass(begin, end); });
    // The threads append their lists in whatever order they finish; sorting makes the walk the
    // same each time.
    std::sort(en_passant_.begin(), en_passant_.end());
    for (int m = 0;; ++m) {
        // A step without changes is not the end while scheduled_ is higher: if step 5 finds
        // nothing, a capture that wins in 9 is still waiting, and step 8 enters it.
        changed_ = false;
        // Losses in m moves are all known once the pending ones are in.
        take_pending(m);
        recheck_en_passant(m, true);
        wins_from_losses(m);
        // Wins in m + 1 moves are all known now.
        losses_from_wins(m + 1);
        recheck_en_passant(m + 1, false);
        // Nothing new and nothing waiting further on: what is left is drawn.
        if (!changed_ && m >= scheduled_) break;
        if (progress_ != nullptr && (m + 1) % 10 == 0) {
            std::fprintf(progress_, "        %s: every mate in up to %d moves found\n",
                         name_.c_str(), m + 1);
        }
        // Ends before a distance the value byte cannot hold; values is then left unfinished, with
        // UNKNOWN entries in it.
        if (m + 1 > MAX_LOSS) {
            error = "distance to mate beyond " + std::to_string(MAX_LOSS) + " moves";
            return false;
        }
    }
    for (std::uint8_t& v : val_) {
        if (v == UNKNOWN) v = DRAW;
    }
    return true;
}

}  // namespace

bool generate_table(const Material& m, const Subtables& subtables,
                    std::vector<std::uint8_t>& values, std::string& error, int threads,
                    std::FILE* progress) {
    Retrograde r(m, subtables, values, threads);
    if (progress != nullptr && layout_of(m).size() >= PROGRESS_POSITIONS) {
        r.report_to(progress, table_name(m));
    }
    return r.run(error);
}
// Recomputes each value forwards from its legal moves, using neither unmoves nor aux_, so a slip
// in the backward passes or their order shows up as a mismatch.
bool verify_table(const Material& m, const Subtables& subtables,
                  const std::vector<std::uint8_t>& values, std::string& error, int threads) {
    const Layout layout = layout_of(m);
    if (values.size() != layout.size()) {
        error = "wrong number of positions";
        return false;
    }
    // The check only reads the values.
    Retrograde r(m, subtables, const_cast<Values&>(values), 1);
    // The table size means that nothing bad was found. Threads give up beyond the lowest bad index
    // so far while those below it carry on, so the same position is reported for any number of
    // threads.
    std::atomic<std::uint64_t> first_bad{layout.size()};
    parallel_for(layout.size(), threads, [&](std::uint64_t begin, std::uint64_t end) {
        Move moves[MAX_MOVES];
        for (std::uint64_t i = begin; i < end && i < first_bad; ++i) {
            Position p;
            decode(layout, i, p);
            std::uint8_t expected = INVALID;
            if (is_valid(p) && is_canonical(layout, i)) {
                const int n = legal_moves(p, moves);
                // Counts only when there are no moves: stalemate or mate. Otherwise the value of
                // the first move replaces it.
                expected = n == 0 && !in_check(p, p.side) ? DRAW : loss_in(0);
                for (int k = 0; k < n; ++k) {
                    const std::uint8_t v = r.move_value(p, moves[k], after(p, moves[k]));
                    expected = k == 0 ? v : better(expected, v);
                }
            }
            if (values[i] != expected) {
                std::uint64_t seen = first_bad;
                // Lowers first_bad to i unless another thread has already stored a smaller index.
                while (i < seen && !first_bad.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    });
    if (first_bad == layout.size()) return true;
    const std::uint64_t i = first_bad;
    error = "position " + std::to_string(i) + " holds " + std::to_string(values[i]) +
            ", which its moves do not give";
    return false;
}

TableSummary summarize(const Material& m, const std::vector<std::uint8_t>& values) {
    TableSummary s;
    (void)m;
    for (std::uint64_t i = 0; i < values.size(); ++i) {
        const std::uint8_t v = values[i];
        if (v == INVALID) continue;
        ++s.positions;
        if (is_win(v)) {
            ++s.wins;
            // The strict comparison keeps the lowest index among equally long wins.
            if (moves_of(v) > s.longest_win) {
                s.longest_win = moves_of(v);
                s.longest_index = i;
            }
        } else if (is_loss(v)) {
            ++s.losses;
        } else {
            ++s.draws;
        }
    }
    return s;
}

}  // namespace egbb
