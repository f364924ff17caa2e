/*
 * Fits the weights by gradient descent on a linear model of the evaluation. Each position is first
 * replaced by the quiet leaf of its quiescence line; the leaf's parts under the start weights and
 * each weight's share in them are then recorded, so that the passes need no engine calls. The real
 * evaluation comes back only to measure the losses before and after the fit. The weights in force
 * are shared by all threads, so they are changed only between parallel sections, and the hash
 * tables are cleared before leaves are evaluated again. Each thread works on its own Searcher and
 * its own range of leaves.
 */
#include "tuner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

#include "board/fen.h"
#include "board/make_move.h"
#include "core/thread_tables.h"
#include "eval/eval_hash.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "eval/weight_table.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/quiescence.h"
#include "search/search_hooks.h"
#include "search/transposition.h"

namespace {

// The phase at which the mid part counts alone. A phase p gives mid the share p/62 and end the
// share (62 - p)/62, so at 31 they count equally.
constexpr int FULL_PHASE = 62;
constexpr int MAX_LEAF_MOVES = 32;
constexpr int WIDEST = 30000;
constexpr int FD_STEP = 8;  // the step of a weight whose coefficient is found by difference
// Counts the ints in the record. A field of another type would break this count and every flat
// index.
constexpr int WEIGHT_COUNT = static_cast<int>(sizeof(EvalWeights) / sizeof(int));

// A weight's share in a position's White-minus-Black pair: how much one unit of it adds.
struct Coefficient {
    int index;
    float mid;
    float end;
};

// The FEN and the moves are stored so that set_leaf can reach the same leaf again under any
// weights. The line is searched once, with the start weights, and stays fixed during the fit.
struct Leaf {
    std::string fen;  // the labelled position
    Move moves[MAX_LEAF_MOVES];
    int move_count = 0;  // the quiescence line from it to its quiet leaf
    double result = 0;
    bool held_out = false;
    EvalParts base{};  // the leaf's parts with the start weights
    // Holds at most one entry per weight; weights without an entry have no share in this leaf.
    std::vector<Coefficient> coefficients;
};

using Weights = std::vector<double>;

// Flat index of a number of the record (the record holds ints only).
int flat_index(const EvalWeights& w, const int* p) {
    // p must point into w. The result depends only on the record's layout, so an index taken from
    // one record holds for every other.
    return static_cast<int>((reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(&w)) /
                            static_cast<std::ptrdiff_t>(sizeof(int)));
}

// The record is taken by value because weight_entries gives pointers into the record it receives,
// and the offsets must be measured against that same object.
Weights flat_of(EvalWeights w) {
    Weights x(WEIGHT_COUNT);
    for (const WeightEntry& e : weight_entries(w))
        for (int i = 0; i < e.count; ++i) x[flat_index(w, e.values + i)] = e.values[i];
    return x;
}

EvalWeights record_of(const Weights& x) {
    EvalWeights w{};
    for (const WeightEntry& e : weight_entries(w))
        for (int i = 0; i < e.count; ++i) {
            // Rounds to the nearest whole number, 99.6 to 100, then limits it to the allowed
            // range.
            const double v = std::round(x[flat_index(w, e.values + i)]);
            e.values[i] = static_cast<int>(std::clamp(v, -1.0 * MAX_WEIGHT, 1.0 * MAX_WEIGHT));
        }
    return w;
}

// Runs body(thread, first, last) over [0, n) split into one range per thread.
template <typename Body>
void parallel_ranges(int threads, std::size_t n, Body body) {
    std::vector<std::thread> pool;
    // Rounded up so that no item is left over: 10 items on 4 threads give ranges of 3, 3, 3 and 1.
    // With 5 items the ranges are 2, 2, 1 and 0, so body must cope with an empty range.
    const std::size_t per = (n + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        const std::size_t first = std::min(n, t * per);
        const std::size_t last = std::min(n, first + per);
        // Captured by value because first, last and t change or end with the loop step. Body is
        // copied too, so results have to go out through references it holds.
        pool.emplace_back([=] { body(t, first, last); });
    }
    for (std::thread& th : pool) th.join();
}

// Thread 0 has the main thread's tables, the others tables of their own.
ThreadTables worker_tables[MAX_SLOTS];

// Each thread works on a pool Searcher of its own with its own tables.
Searcher& thread_searcher(int t) {
    Searcher& s = searcher_pool[t];
    s.tables = t == 0 ? &main_thread_tables : &worker_tables[t];
    return s;
}

// The entries hold values worked out with the weights then in force. Left in place after
// set_eval_weights, they would bring old values into the new evaluation.
void clear_slot(int t) {
    const ThreadTables& p = *thread_searcher(t).tables;
    std::memset(static_cast<void*>(p.pawn_hash), 0, (pawn_hash_mask + 1) * sizeof(PawnHashEntry));
    std::memset(static_cast<void*>(p.eval_hash), 0, (eval_hash_mask + 1) * sizeof(EvalHashEntry));
}

// The moves must come from a search of this same FEN, as they are replayed without a check. On
// success the Searcher stands at the leaf.
bool set_leaf(Searcher& s, const Leaf& l) {
    if (set_position(s, l.fen) == SetupResult::illegal) return false;
    for (int i = 0; i < l.move_count; ++i) do_game_move(s, l.moves[i]);
    return true;
}

// The quiescence search's line from the position: true when its last position (the quiet
// leaf) is not in check.
bool find_quiet_leaf(Searcher& s, Leaf& l) {
    if (!set_leaf(s, l)) return false;
    // The search state is reset by hand because quiesce is called directly. The poll mark at its
    // type's maximum keeps polling out of the way, and the stop flag is cleared so that an earlier
    // stop cannot cut the line short.
    s.current_entry = s.stack;
    s.ply = 0;
    s.poll_mark = std::numeric_limits<decltype(s.poll_mark)>::max();
    s.stop_requested.store(0, std::memory_order_relaxed);
    StackEntry& e = s.stack[0];
    // The widest window, so that the bounds do not cut off the line that is wanted.
    e.alpha = -WIDEST;
    e.beta = WIDEST;
    e.depth = 0;
    e.qcheck_depth = 0;
    e.count = e.current_index = 0;
    quiesce(s);
    // A longer line is cut, and the position after its 32nd move then serves as the leaf.
    l.move_count = std::min(e.pv_length, MAX_LEAF_MOVES);
    for (int i = 0; i < l.move_count; ++i) l.moves[i] = e.pv[i];
    // Sets up the FEN again and plays the line, so that the check test below looks at the leaf and
    // not at the starting position.
    if (!set_leaf(s, l)) return false;
    return !s.in_check();
}

std::vector<Leaf> quiet_leaves(const std::vector<LabelledPosition>& data, int threads) {
    std::vector<Leaf> all(data.size());
    // char and not bool: vector<bool> packs several flags into one byte, and threads writing
    // neighbouring flags would then race.
    std::vector<char> usable(data.size(), 0);
    parallel_ranges(threads, data.size(), [&](int t, std::size_t first, std::size_t last) {
        Searcher& s = thread_searcher(t);
        clear_slot(t);
        for (std::size_t i = first; i < last; ++i) {
            all[i].fen = data[i].fen;
            all[i].result = data[i].result;
            all[i].held_out = data[i].held_out;
            usable[i] = find_quiet_leaf(s, all[i]);
        }
    });
    // Keeps the order of the data. The kept leaves are moved out, so the entries in all are not to
    // be used afterwards.
    std::vector<Leaf> kept;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (usable[i]) kept.push_back(std::move(all[i]));
    return kept;
}

// Every leaf's parts with the weights in force.
void leaf_parts(std::vector<Leaf>& leaves, int threads, std::vector<EvalParts>& out) {
    out.resize(leaves.size());
    parallel_ranges(threads, leaves.size(), [&](int t, std::size_t first, std::size_t last) {
        Searcher& s = thread_searcher(t);
        // Needed on every call, since the caller may have changed the weights since the last one.
        clear_slot(t);
        for (std::size_t i = first; i < last; ++i) {
            if (!set_leaf(s, leaves[i])) continue;
            out[i] = evaluate_parts(s);
        }
    });
}

// The piece-square tables and the material are linear in the men on the board: their
// coefficients are counted, exactly.
struct PieceWeights {
    const int* value;  // nullptr for the king
    const SquareTable* mid;
    const SquareTable* end;
};

PieceWeights piece_weights(const EvalWeights& w, int type) {
    switch (type) {
        case KING:
            return {nullptr, &w.king_mid, &w.king_end};
        case QUEEN:
            return {&w.queen_value, &w.queen_mid, &w.queen_end};
        case ROOK:
            return {&w.rook_value, &w.rook_mid, &w.rook_end};
        case BISHOP:
            return {&w.bishop_value, &w.bishop_mid, &w.bishop_end};
        case KNIGHT:
            return {&w.knight_value, &w.knight_mid, &w.knight_end};
        default:
            return {&w.pawn_value, &w.pawn_mid, &w.pawn_end};
    }
}

// Merges shares of the same weight: two white knights give knight_value a share of 2, while one of
// each colour cancels to 0. Such a zero entry stays in the list and keep_rare passes over it.
void add_coefficient(std::vector<Coefficient>& c, int index, float mid, float end) {
    for (Coefficient& k : c)
        if (k.index == index) {
            k.mid += mid;
            k.end += end;
            return;
        }
    c.push_back({index, mid, end});
}

void count_men(const Searcher& s, const EvalWeights& w, std::vector<Coefficient>& c) {
    for (int sq = 0; sq < 120; ++sq) {
        // Squares with a bit of 0x88 set lie off the board in this 16-wide layout.
        if ((sq & 0x88) != 0 || s.board[sq] == EMPTY) continue;
        const int code = s.board[sq];
        const int col = colour_of(code);
        const float sign = col == WHITE ? 1.0f : -1.0f;
        const int rank = sq >> 4, file = sq & 7;
        // Mirrors the ranks so that both colours share one table. A White man on rank index 3,
        // file 4 gives (7 - 3) * 8 + 4 = 36, and so does a Black man on rank index 4, file 4.
        const std::size_t k = static_cast<std::size_t>((col == WHITE ? 7 - rank : rank) * 8 + file);
        const PieceWeights p = piece_weights(w, piece_type[code]);
        // A table entry moves only its own part of the pair, while the piece value below moves
        // both.
        add_coefficient(c, flat_index(w, &(*p.mid)[k]), sign, 0);
        add_coefficient(c, flat_index(w, &(*p.end)[k]), 0, sign);
        if (p.value != nullptr) add_coefficient(c, flat_index(w, p.value), sign, sign);
    }
}

// Relies on the order of the record's fields: the span from queen_value to pawn_end must hold
// exactly the weights that count_men handles. Another weight placed inside it would get no
// coefficient, and a table moved outside it would be counted twice.
bool counted_weight(const EvalWeights& w, int index) {
    return index >= flat_index(w, &w.queen_value) && index <= flat_index(w, &w.pawn_end[63]);
}

void count_all_men(std::vector<Leaf>& leaves, int threads) {
    // Only the addresses of its fields matter; its values are not read.
    static const EvalWeights layout{};
    parallel_ranges(threads, leaves.size(), [&](int t, std::size_t first, std::size_t last) {
        // No hash clearing is needed here, as count_men reads only the board.
        Searcher& s = thread_searcher(t);
        for (std::size_t i = first; i < last; ++i)
            if (set_leaf(s, leaves[i])) count_men(s, layout, leaves[i].coefficients);
    });
}

// The other weights: the change of the parts when the weight alone moves by a step.
void differences(std::vector<Leaf>& leaves, const Weights& start, const std::vector<char>& fitted,
                 int threads) {
    static const EvalWeights layout{};
    std::vector<EvalParts> moved;
    // Each weight handled here costs a full evaluation of all leaves. The weights go one after
    // another because the ones in force are shared; only the leaves are split among the threads.
    for (int j = 0; j < WEIGHT_COUNT; ++j) {
        if (!fitted[j] || counted_weight(layout, j)) continue;
        Weights x = start;
        x[j] += FD_STEP;
        set_eval_weights(record_of(x));
        leaf_parts(leaves, threads, moved);
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            // A mid part that goes from 104 to 120 with the step of 8 gives (120 - 104) / 8 = 2
            // per unit.
            const float dm = static_cast<float>(moved[i].mid - leaves[i].base.mid) / FD_STEP;
            const float de = static_cast<float>(moved[i].end - leaves[i].base.end) / FD_STEP;
            // Can append directly: each index comes up once, and those already entered by
            // count_men were passed over above.
            if (dm != 0 || de != 0) leaves[i].coefficients.push_back({j, dm, de});
        }
    }
    // Restores the start weights, which tune needs in force when it measures the start losses.
    set_eval_weights(record_of(start));
}

// Turns a score into an expected result for White: 0 gives 0.5, and with k = 1 a score of 400
// gives 1 / (1 + 0.1), about 0.909.
double predicted(double score, double k) {
    return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0));
}

// The score the linear model gives the leaf with the weights x, and how the score moves with
// the pair (zero when the score is held at the mate threshold).
double model_score(const Leaf& l, const Weights& x, const Weights& x0, double& per_unit) {
    // Starts from the stored parts and adds only the changes, so with x equal to x0 the parts are
    // exactly those of the real evaluation.
    double mid = l.base.mid, end = l.base.end;
    for (const Coefficient& c : l.coefficients) {
        const double d = x[c.index] - x0[c.index];
        mid += c.mid * d;
        end += c.end * d;
    }
    // With phase 31, mid 100 and end 40 this gives (31 * 100 + 31 * 40) / 62 = 70.
    const double q = (l.base.phase * mid + (FULL_PHASE - l.base.phase) * end) / FULL_PHASE;
    // The scale belongs to the side that is ahead and counts in eighths: 8 leaves the score alone,
    // 4 halves it.
    const double scale = (q > 0 ? l.base.scale[WHITE] : l.base.scale[BLACK]) / 8.0;
    const double score = q * scale;
    per_unit = std::fabs(score) < MATE_THRESHOLD ? scale / FULL_PHASE : 0.0;
    return std::clamp(score, -1.0 * MATE_THRESHOLD, 1.0 * MATE_THRESHOLD);
}

struct PassSums {
    double loss[2] = {0, 0};  // training, held out
    int count[2] = {0, 0};
    Weights gradient;
};

PassSums model_pass(const std::vector<Leaf>& leaves, const Weights& x, const Weights& x0, double k,
                    int threads) {
    std::vector<PassSums> part(static_cast<std::size_t>(threads));
    parallel_ranges(threads, leaves.size(), [&](int t, std::size_t first, std::size_t last) {
        PassSums& p = part[static_cast<std::size_t>(t)];
        // Has to run even for an empty range, because the merge below reads WEIGHT_COUNT entries
        // from every thread's gradient.
        p.gradient.assign(WEIGHT_COUNT, 0.0);
        for (std::size_t i = first; i < last; ++i) {
            const Leaf& l = leaves[i];
            double per_unit = 0;
            const double s = model_score(l, x, x0, per_unit);
            const double r = predicted(s, k);
            const int set = l.held_out ? 1 : 0;
            p.loss[set] += (l.result - r) * (l.result - r);
            p.count[set] += 1;
            // Held-out leaves count toward their loss but must not steer the weights, or that loss
            // would no longer be an independent measure. A leaf held at the mate threshold has no
            // slope to add.
            if (l.held_out || per_unit == 0) continue;
            // The chain rule through the squared error and the logistic curve. With k = 1, score 0
            // and result 1, r is 0.5 and this is -0.25 * ln(10) / 400, about -0.00144: raising the
            // score lowers the loss.
            const double d_score = -2.0 * (l.result - r) * r * (1 - r) * k * std::log(10.0) / 400.0;
            for (const Coefficient& c : l.coefficients)
                p.gradient[c.index] += d_score * per_unit *
                                       (l.base.phase * c.mid + (FULL_PHASE - l.base.phase) * c.end);
        }
    });
    PassSums sum;
    sum.gradient.assign(WEIGHT_COUNT, 0.0);
    for (const PassSums& p : part) {
        for (int s = 0; s < 2; ++s) sum.loss[s] += p.loss[s], sum.count[s] += p.count[s];
        for (int j = 0; j < WEIGHT_COUNT; ++j) sum.gradient[j] += p.gradient[j];
    }
    // Turns the sums into means; a set without leaves keeps 0. The gradient is divided by the
    // training count alone, so the learning rate and the pull do not depend on the size of the
    // data.
    for (int s = 0; s < 2; ++s)
        if (sum.count[s] > 0) sum.loss[s] /= sum.count[s];
    if (sum.count[0] > 0)
        for (double& g : sum.gradient) g /= sum.count[0];
    return sum;
}

// Mean losses of the real evaluation with the weights in force: training, held out.
void true_losses(std::vector<Leaf>& leaves, double k, int threads, double& train, double& held) {
    // The caller must have set the weights to be measured. The leaves are evaluated again by the
    // engine, so anything the linear model misses shows up in these losses.
    std::vector<EvalParts> parts;
    leaf_parts(leaves, threads, parts);
    double sum[2] = {0, 0};
    int n[2] = {0, 0};
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const double r = predicted(blend_parts(parts[i]), k);
        const int set = leaves[i].held_out ? 1 : 0;
        sum[set] += (leaves[i].result - r) * (leaves[i].result - r);
        n[set] += 1;
    }
    train = n[0] > 0 ? sum[0] / n[0] : 0;
    held = n[1] > 0 ? sum[1] / n[1] : 0;
}

// The scale K that best fits the start scores to the training results (golden section).
double fit_k(const std::vector<Leaf>& leaves) {
    auto loss = [&](double k) {
        double sum = 0;
        for (const Leaf& l : leaves) {
            if (l.held_out) continue;
            const double r = predicted(blend_parts(l.base), k);
            sum += (l.result - r) * (l.result - r);
        }
        return sum;
    };
    // K is looked for between 0.01 and 5 only, and the method expects a single minimum there; one
    // outside would give a K at the nearer end.
    double a = 0.01, b = 5.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    for (int i = 0; i < 60; ++i) {
        // c lies below d. If c has the smaller loss, the minimum cannot lie beyond d, so that end
        // moves in; otherwise the lower end moves up to c. Each round keeps about 0.618 of the
        // interval, and 60 rounds leave about 1e-12.
        if (loss(c) < loss(d))
            b = d;
        else
            a = c;
        c = b - g * (b - a);
        d = a + g * (b - a);
    }
    return (a + b) / 2;
}

std::vector<char> fitted_mask(const TuneOptions& o) {
    EvalWeights layout{};
    std::vector<char> fitted(WEIGHT_COUNT, o.only.empty() ? 1 : 0);
    auto mark = [&](const std::vector<std::string>& names, char value) {
        // A name covers every number of its entry, so naming a table marks all its squares.
        for (const WeightEntry& e : weight_entries(layout))
            for (const std::string& n : names)
                if (n == e.name)
                    for (int i = 0; i < e.count; ++i)
                        fitted[flat_index(layout, e.values + i)] = value;
    };
    // The order matters: a name given to both --only and --fix ends up fixed.
    mark(o.only, 1);
    mark(o.fixed, 0);
    // These two multiply other weights (the attack units, the shelter points): kept, the
    // evaluation is linear in the rest, and the others take up their scale.
    mark({"attack_unit_weight", "shelter_point"}, 0);
    return fitted;
}

// Keeps the weights that have a share in fewer than min training leaves; how many were kept.
int keep_rare(const std::vector<Leaf>& leaves, int min, std::vector<char>& fitted) {
    // Counts training leaves, not men: each leaf adds at most 1 per weight. A min of 0 keeps
    // nothing back, while 1 keeps the weights that no training leaf touches.
    std::vector<int> seen(WEIGHT_COUNT, 0);
    for (const Leaf& l : leaves)
        if (!l.held_out)
            for (const Coefficient& c : l.coefficients)
                if (c.mid != 0 || c.end != 0) ++seen[c.index];
    int kept = 0;
    for (int j = 0; j < WEIGHT_COUNT; ++j)
        if (fitted[j] && seen[j] < min) fitted[j] = 0, ++kept;
    return kept;
}

// The pull toward the start weights: the gradient of l2 * sum(((x - x0) / 100)^2).
void add_pull(Weights& g, const Weights& x, const Weights& x0, double l2) {
    // With l2 = 1 and a weight 50 above its start, this adds 2 * 50 / 10000 = 0.01, which makes
    // the update push it back down.
    for (std::size_t j = 0; j < g.size(); ++j) g[j] += 2 * l2 * (x[j] - x0[j]) / 10000;
}

// m and v are running means of the gradient and of its square, one pair per weight; the step count
// is shared by all weights.
struct Adam {
    Weights m, v;
    int step = 0;
    explicit Adam(int n) : m(n, 0.0), v(n, 0.0) {}

    void update(Weights& x, const Weights& g, const std::vector<char>& fitted, double rate) {
        ++step;
        const double b1 = 0.9, b2 = 0.999;
        for (std::size_t j = 0; j < x.size(); ++j) {
            // Fixed piece values and tables still have coefficients and so a gradient. This test
            // is what keeps them at their start values.
            if (!fitted[j]) continue;
            m[j] = b1 * m[j] + (1 - b1) * g[j];
            v[j] = b2 * v[j] + (1 - b2) * g[j] * g[j];
            // Corrects for the means starting at 0. On the first step m is 0.1 * g, and dividing
            // by 1 - 0.9 gives g back, so each weight first moves by about the rate, whatever the
            // size of its gradient.
            const double mh = m[j] / (1 - std::pow(b1, step));
            const double vh = v[j] / (1 - std::pow(b2, step));
            // The small term avoids 0 / 0 for a weight whose gradient has been zero so far; it
            // then stays where it is.
            x[j] -= rate * mh / (std::sqrt(vh) + 1e-12);
            x[j] = std::clamp(x[j], -1.0 * MAX_WEIGHT, 1.0 * MAX_WEIGHT);
        }
    }
};

bool prepare_threads(int threads) {
    // The shared setup is done once and kept for later calls; if it fails, the next call tries
    // again.
    static bool ready = false;
    if (!ready) {
        ready = init_slots() && tt_set_size(1 << 14);
        install_silent_hooks();
    }
    // Starts at 1 because thread 0 uses the main thread's tables. Tables already opened are kept,
    // so a later call with more threads opens only the additional ones.
    for (int t = 1; ready && t < threads; ++t)
        if (worker_tables[t].pawn_hash == nullptr && !open_thread_tables(worker_tables[t]))
            return false;
    return ready;
}

}  // namespace

bool known_weight_name(const std::string& name) {
    EvalWeights w{};
    return find_weight(weight_entries(w), name.c_str()) != nullptr;
}

bool tune(const std::vector<LabelledPosition>& data, const EvalWeights& start, const TuneOptions& o,
          TuneResult& result, std::string& why) {
    // The thread number indexes searcher_pool and worker_tables, so it must stay below MAX_SLOTS.
    const int threads = std::clamp(o.threads, 1, MAX_SLOTS);
    if (!prepare_threads(threads)) {
        why = "no tables for the threads";
        return false;
    }
    const auto t0 = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // The quiescence lines depend on the weights, so the start weights have to be in force first,
    // and the transposition table is emptied of results from earlier ones.
    set_eval_weights(start);
    tt_clear();
    std::vector<Leaf> leaves = quiet_leaves(data, threads);
    if (leaves.empty()) {
        why = "no usable position";
        return false;
    }
    std::vector<EvalParts> base;
    leaf_parts(leaves, threads, base);
    for (std::size_t i = 0; i < leaves.size(); ++i) leaves[i].base = base[i];
    const Weights x0 = flat_of(start);
    std::vector<char> fitted = fitted_mask(o);
    // Both kinds of coefficients must be in place before keep_rare, which counts them to decide
    // which weights keep their values.
    count_all_men(leaves, threads);
    differences(leaves, x0, fitted, threads);
    result.rare_kept = keep_rare(leaves, o.min_leaves, fitted);

    result.positions = static_cast<int>(leaves.size());
    result.held_out = static_cast<int>(
        std::count_if(leaves.begin(), leaves.end(), [](const Leaf& l) { return l.held_out; }));
    result.k = o.k > 0 ? o.k : fit_k(leaves);
    true_losses(leaves, result.k, threads, result.start_loss, result.start_held_loss);
    if (o.progress != nullptr)
        std::fprintf(o.progress,
                     "%d quiet leaves (%d held out), K %.4f, loss %.6f, held out %.6f, "
                     "%d rare weights kept, %.1f s\n",
                     result.positions, result.held_out, result.k, result.start_loss,
                     result.start_held_loss, result.rare_kept, seconds());

    Weights x = x0;
    Weights best = x0;
    double best_held = std::numeric_limits<double>::max();
    Adam adam(WEIGHT_COUNT);
    // Each pass measures the weights of the pass before: those with the least held-out loss
    // are kept, and the fit stops once that loss has not fallen for the patience's passes.
    for (int pass = 0; pass <= o.passes; ++pass) {
        // Pass p measures the weights after p updates, so pass 0 is the start weights, and with
        // passes at 0 those come back unfitted.
        PassSums sums = model_pass(leaves, x, x0, result.k, threads);
        // The pull goes into the gradient only; the losses printed and compared here are without
        // it.
        if (o.l2 > 0) add_pull(sums.gradient, x, x0, o.l2);
        const bool held_out = result.held_out > 0;
        // On a tie the earlier pass stays the best. With nothing held out each pass replaces the
        // one before, so the last one is kept.
        if (!held_out || sums.loss[1] < best_held) {
            best_held = sums.loss[1];
            best = x;
            result.best_pass = pass;
        }
        if (o.progress != nullptr && pass > 0)
            std::fprintf(o.progress, "pass %d loss %.6f held out %.6f %.1f s\n", pass, sums.loss[0],
                         sums.loss[1], seconds());
        // Leaves before the update, so no weights are produced that go unmeasured. With a patience
        // of 20 and the best pass at 35, the fit ends at pass 55.
        if (pass == o.passes || (held_out && pass - result.best_pass >= o.patience)) break;
        adam.update(x, sums.gradient, fitted, o.learning_rate);
    }
    // The fit works with fractions and the engine with whole numbers, so the end losses are
    // measured after rounding and can differ from those of the best pass.
    result.weights = record_of(best);
    set_eval_weights(result.weights);
    true_losses(leaves, result.k, threads, result.end_loss, result.end_held_loss);
    // Leaves the engine with the start weights; the fitted ones reach the caller only through
    // result.
    set_eval_weights(start);
    return true;
}
