// Reading a word as a number: the one reader behind every numeric command and setting,
// whichever protocol or file it comes from.
#pragma once

#include <cstdint>
#include <type_traits>

enum class NumberRead { ok, not_a_number, out_of_range };

// text is a whole decimal number (an optional sign, then decimal digits only) from min to max:
// ok, and out holds it. Otherwise out keeps its value: not_a_number for any other text (empty,
// "12x", "1.5", "1e3", "0x10", " 5"), out_of_range for a number outside min..max, however many
// digits it has.
[[nodiscard]] NumberRead read_whole_number(const char* text, std::int64_t min, std::int64_t max,
                                           std::int64_t& out);

// The same into a narrower integer; min and max must lie within its range.
template <typename T>
[[nodiscard]] NumberRead read_whole_number(const char* text, std::int64_t min, std::int64_t max,
                                           T& out) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::int64_t));
    std::int64_t v = 0;
    const NumberRead r = read_whole_number(text, min, max, v);
    if (r == NumberRead::ok) out = static_cast<T>(v);
    return r;
}

[[nodiscard]] inline bool is_whole_number_in(const char* text, std::int64_t min, std::int64_t max) {
    std::int64_t unused = 0;
    return read_whole_number(text, min, max, unused) == NumberRead::ok;
}

// text is a decimal number with an optional fraction ("2", "0.1", ".5", "-1.25"; no exponent,
// no "inf" or "nan") from min to max: ok, and out holds it. Otherwise out keeps its value.
[[nodiscard]] NumberRead read_decimal(const char* text, double min, double max, double& out);

// Why text is refused as a whole number from min to max (ok when it is not).
[[nodiscard]] inline NumberRead number_refusal(const char* text, std::int64_t min,
                                               std::int64_t max) {
    std::int64_t unused = 0;
    return read_whole_number(text, min, max, unused);
}

// The xboard form of a refusal, for the answer line: "not a number" or "out of range".
[[nodiscard]] const char* number_error_text(NumberRead r);
