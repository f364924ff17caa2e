// Material values of the move ordering and the exchange evaluation, by piece code.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<std::int32_t, 14> see_value = {0,    9900, 900, 500, 300, 300, 100,
                                                           9900, 900,  500, 300, 300, 100, 0};
