// The playing levels' strength on the Elo scale: the table behind "elo" and UCI_Elo, made by
// matches (the commands that made it stand with it). Its range is the range of "elo".
#pragma once

#include <cstdint>
#include <iterator>

struct EloPoint {
    std::int32_t elo;
    std::int32_t strength;  // hundredths of a level
};

// Provisional: levels 0, 5, 10 and 15 from short matches against fairymax at 10 s + 0.1 s on
// one core each (scripts/parallel_match.sh), fairymax taken as 2000; level 20 placed 200 above
// level 15. To be replaced by the ladder of all levels.
inline constexpr EloPoint ELO_TABLE[] = {
    {1000, 0}, {1400, 500}, {1700, 1000}, {2000, 1500}, {2200, 2000},
};

inline constexpr std::int32_t MIN_SKILL_ELO = ELO_TABLE[0].elo;
inline constexpr std::int32_t MAX_SKILL_ELO = ELO_TABLE[std::size(ELO_TABLE) - 1].elo;
