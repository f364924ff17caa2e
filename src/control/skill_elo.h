// The playing levels' strength on the Elo scale: the table behind "elo" and UCI_Elo, made by
// matches (the commands that made it stand with it). Its range is the range of "elo".
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

struct EloPoint {
    std::int32_t elo;
    std::int32_t strength;  // hundredths of a level
};

// Provisional, from few games: 10 s + 0.1 s, one core a game, ECO openings each played with both
// colours, no book (scripts/parallel_match.sh -cores 6-8 -n N -ia "skill L", against
// -xboard /usr/games/fairymax or -b the same binary -ib "skill K"). Wins, draws and losses of
// the first named:
//   level 0, 5, 10, 15, 20 against fairymax, 30 games each: 0-0-30, 1-0-29, 3-0-27, 14-1-15,
//   29-1-0; level 5 against 0: 21-2-7 (30); 10 against 5: 28-2-0 (30); 15 against 10: 56-2-2
//   (60); 20 against 15: 40-0-0 (40); 1 against 0: 14-1-25 (40); 11 against 10: 24-5-11 (40).
// The Elo are the maximum-likelihood fit of all these games (logistic, one virtual draw added to
// each match so that the lopsided ones stay finite), fairymax taken as 2000 without a rating
// list behind it. Levels between are interpolated; levels 0 and 1 both search two plies and
// differ only in their choice, and the 40 games between them did not tell them apart; 100 more
// games after the fit, not in it, did not either (1 against 0: 27-1-32 of 60; 2 against 1:
// 35-3-22 of 60). To be replaced by the ladder of every level against its neighbours and the
// Debian engines.
inline constexpr EloPoint ELO_TABLE[] = {
    {1070, 0}, {1230, 500}, {1620, 1000}, {2020, 1500}, {2680, 2000},
};

inline constexpr std::int32_t MIN_SKILL_ELO = ELO_TABLE[0].elo;
inline constexpr std::int32_t MAX_SKILL_ELO = ELO_TABLE[std::size(ELO_TABLE) - 1].elo;

constexpr bool elo_table_rises(const EloPoint* table, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i)
        if (table[i].elo <= table[i - 1].elo || table[i].strength <= table[i - 1].strength)
            return false;
    return true;
}
static_assert(elo_table_rises(ELO_TABLE, std::size(ELO_TABLE)),
              "the Elo table rises in both columns");
static_assert(ELO_TABLE[0].strength == 0 && ELO_TABLE[std::size(ELO_TABLE) - 1].strength == 2000,
              "the Elo table runs from level 0 to level 20");
