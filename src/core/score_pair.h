// Middle-game / end-game score pair; both halves wrap at 16 bits.
#pragma once

#include <cstdint>

// Sums are formed in int and narrowed afterwards, so adding a value and later subtracting it
// restores the old half exactly even if it wrapped in between: 32767 + 1 gives -32768, and taking
// 1 off again gives 32767.
struct ScorePair {
    std::int16_t mid;
    std::int16_t end;

    constexpr void add_both(int v) {
        mid = static_cast<std::int16_t>(mid + v);
        end = static_cast<std::int16_t>(end + v);
    }
    constexpr void sub_both(int v) {
        mid = static_cast<std::int16_t>(mid - v);
        end = static_cast<std::int16_t>(end - v);
    }
    constexpr void add_pair(int a, int b) {
        mid = static_cast<std::int16_t>(mid + a);
        end = static_cast<std::int16_t>(end + b);
    }
    constexpr void set(int a, int b) {
        mid = static_cast<std::int16_t>(a);
        end = static_cast<std::int16_t>(b);
    }
    constexpr void add_end(int v) { end = static_cast<std::int16_t>(end + v); }
    constexpr void add(const ScorePair& o) { add_pair(o.mid, o.end); }
    // Negating in int keeps -32768 from overflowing: it becomes 32768 before the sum is narrowed.
    constexpr void sub(const ScorePair& o) { add_pair(-o.mid, -o.end); }
    friend constexpr bool operator==(const ScorePair&, const ScorePair&) = default;
};
