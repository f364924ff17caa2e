/*
 * Checks the strict reader of decimal integers, which sorts each text into ok, out of range or not
 * a number. A table runs it over 64-bit bounds and malformed texts, and a second test covers a
 * 32-bit target, the yes-or-no form and the error words. Throughout, the target may change only
 * when the result is ok.
 */
#include "core/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct NumberCase {
    const char* text;
    std::int64_t min;
    std::int64_t max;
    NumberRead expected;
    std::int64_t value;  // when ok
};

constexpr std::int64_t BIG = INT64_MAX;
constexpr std::int64_t SMALL = INT64_MIN;

TEST(WholeNumber, ReadsOnlyWholeDecimalNumbersInRange) {
    // Form is judged before range: twenty nines followed by x are not a number, although the
    // digits alone already overflow. 2^64 + 1 would wrap to 1, which lies inside 0 to 10, so a
    // reader that missed the overflow would accept it.
    const NumberCase cases[] = {
        {"0", 0, 10, NumberRead::ok, 0},
        {"10", 0, 10, NumberRead::ok, 10},
        {"+7", 0, 10, NumberRead::ok, 7},
        {"-5", -10, 10, NumberRead::ok, -5},
        {"007", 0, 10, NumberRead::ok, 7},
        {"9223372036854775807", SMALL, BIG, NumberRead::ok, BIG},
        {"-9223372036854775808", SMALL, BIG, NumberRead::ok, SMALL},
        {"11", 0, 10, NumberRead::out_of_range, 0},
        {"-1", 0, 10, NumberRead::out_of_range, 0},
        {"9223372036854775808", SMALL, BIG, NumberRead::out_of_range, 0},
        {"-9223372036854775809", SMALL, BIG, NumberRead::out_of_range, 0},
        {"99999999999999999999999999999", 0, 10, NumberRead::out_of_range, 0},
        {"18446744073709551617", 0, 10, NumberRead::out_of_range, 0},  // 2^64 + 1 does not wrap
        {"", 0, 10, NumberRead::not_a_number, 0},
        {"-", 0, 10, NumberRead::not_a_number, 0},
        {"+", 0, 10, NumberRead::not_a_number, 0},
        {"--3", -10, 10, NumberRead::not_a_number, 0},
        {"abc", 0, 10, NumberRead::not_a_number, 0},
        {"12x", 0, 100, NumberRead::not_a_number, 0},
        {"1.5", 0, 10, NumberRead::not_a_number, 0},
        {"1e3", 0, 10000, NumberRead::not_a_number, 0},
        {"0x10", 0, 100, NumberRead::not_a_number, 0},
        {" 5", 0, 10, NumberRead::not_a_number, 0},
        {"5 ", 0, 10, NumberRead::not_a_number, 0},
        {"99999999999999999999x", 0, 10, NumberRead::not_a_number, 0},
    };
    for (const NumberCase& c : cases) {
        // No accepted case has the value 1234, so finding it afterwards shows that a refused text
        // left the target alone.
        std::int64_t out = 1234;
        EXPECT_EQ(read_whole_number(c.text, c.min, c.max, out), c.expected) << c.text;
        EXPECT_EQ(out, c.expected == NumberRead::ok ? c.value : 1234) << c.text;
    }
}

TEST(WholeNumber, NarrowTargetsKeepTheirValueWhenRefused) {
    std::int32_t n = 42;
    // One above INT32_MAX: it must be refused, not narrowed to a negative number.
    EXPECT_EQ(read_whole_number("2147483648", INT32_MIN, INT32_MAX, n), NumberRead::out_of_range);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(read_whole_number("-2147483648", INT32_MIN, INT32_MAX, n), NumberRead::ok);
    EXPECT_EQ(n, INT32_MIN);
    // Both bounds are inclusive, so 3 passes for 1 to 3.
    EXPECT_TRUE(is_whole_number_in("3", 1, 3));
    EXPECT_FALSE(is_whole_number_in("4", 1, 3));
    EXPECT_STREQ(number_error_text(NumberRead::not_a_number), "not a number");
    EXPECT_STREQ(number_error_text(NumberRead::out_of_range), "out of range");
}

}  // namespace
