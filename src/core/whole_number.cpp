/*
 * Tells malformed words from numbers beyond the limits by checking the characters before any value
 * is compared. Both readers accept one leading sign and must reach the terminating null. They
 * write out just before returning ok.
 */
#include "core/whole_number.h"

#include <cstdlib>

namespace {

constexpr std::uint64_t BEYOND_INT64 = std::uint64_t{1} << 63;  // magnitude of INT64_MIN

}  // namespace

NumberRead read_whole_number(const char* text, std::int64_t min, std::int64_t max,
                             std::int64_t& out) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p == '\0') return NumberRead::not_a_number;
    // The magnitude is gathered up to just past the 64-bit range; more digits only say "too
    // large", never wrap.
    std::uint64_t magnitude = 0;
    bool too_large = false;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return NumberRead::not_a_number;
        // Scanning goes on after overflow, so a later letter still gives not_a_number.
        if (too_large) continue;
        // Tested before multiplying: a magnitude of at most 922337203685477580 grows to at most
        // 9223372036854775809, which fits in 64 unsigned bits.
        too_large = magnitude > BEYOND_INT64 / 10;
        if (!too_large) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        too_large = too_large || magnitude > BEYOND_INT64;
    }
    if (too_large || (!negative && magnitude == BEYOND_INT64)) return NumberRead::out_of_range;
    // Negated while unsigned, since 2^63 has no positive int64 form to negate.
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < min || value > max) return NumberRead::out_of_range;
    out = value;
    return NumberRead::ok;
}

NumberRead read_decimal(const char* text, double min, double max, double& out) {
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    bool any_digit = p != digits;
    if (*p == '.') {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9') ++p;
        any_digit = any_digit || p != fraction;
    }
    // "." and "-" fail for want of a digit; "5." and ".5" pass.
    if (*p != '\0' || !any_digit) return NumberRead::not_a_number;
    const double value = std::strtod(text, nullptr);
    // Too many digits for a double give infinity, which finite limits refuse.
    if (!(value >= min && value <= max)) return NumberRead::out_of_range;
    out = value;
    return NumberRead::ok;
}

const char* number_error_text(NumberRead r) {
    return r == NumberRead::out_of_range ? "out of range" : "not a number";
}
