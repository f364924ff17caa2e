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

// All games at 10 s + 0.1 s, one core a game, ECO openings each played with both colours, no book.
// The ladder, every level against the one below with the same binary, in batches of 10 games until
// the score's 95 % interval lay wholly above 50 % with at least 40 games (or 200 games): bash
// scripts/skill_ladder.sh -a BIN -cores 8-12 -out DIR (steps 6 to 20 partly by the build before
// the last change below level 5, which plays levels 5 to 20 alike: the same nodes and moves).
// Wins, draws and losses of the higher level,
// steps 1-0 to 20-19: 30-0-10, 83-0-57, 30-1-9, 31-1-8, 32-0-8, 37-1-22, 32-2-16, 31-2-17,
// 49-5-26, 26-2-12, 38-3-19, 28-1-11, 25-3-12, 27-4-9, 29-2-9, 64-20-36, 29-8-13, 26-4-10,
// 22-7-11, 39-1-0.
//
// Against the Debian engines, bash scripts/parallel_match.sh -a BIN -ia "skill L" -xboard ENGINE
// (fairymax 5.0b, "hoichess -x" 0.22.0, "phalanx -l-" 25), or -uci ENGINE -uci-opt Threads=1
// -uci-opt Hash=64 (glaurung 2.2, toga2 3.0.0.1SE1, through polyglot); the level's wins, draws and
// losses: fairymax at level 3 0-0-20, fairymax at level 14 4-0-16, fairymax at level 16 29-5-26,
// glaurung at level 20 5-4-11, hoichess at level 12 2-3-15, hoichess at level 14 14-15-11,
// hoichess at level 15 10-4-6, phalanx at level 16 22-0-18, phalanx at level 17 11-0-9, phalanx at
// level 18 14-0-6, toga2 at level 20 5-6-9.
//
// And the games played for the provisional table before, of levels 5 to 20, which play as they did
// then: level 5 against fairymax 1-0-29, level 10 against fairymax 3-0-27, level 15 against
// fairymax 14-1-15, level 20 against fairymax 29-1-0, level 10 against level 5 28-2-0, level 15
// against level 10 56-2-2, level 20 against level 15 40-0-0, level 11 against level 10 24-5-11.
//
// The Elo are the maximum-likelihood fit of all these games (bash scripts/fit_elo.sh on a file
// of them: the logistic model, draws as half points, one virtual draw added to each match so
// that the lopsided ones stay finite), first with fairymax held at 2000, then moved by +105 so
// that fairymax, phalanx, glaurung and toga2 come out on average (each weighted by 1 / (its
// error bar^2 + 100^2)) at their ratings in the CCRL 40/4 (blitz) list as remembered, not
// checked against the list: Fairy-Max about 1950, Phalanx XXV about 2400, Glaurung 2.2 about
// 2950, Toga II 3.0 about 3050, each perhaps 100 off and for a version near the one played.
// With fairymax held at 2000, and after the move:
//   fairymax   2000 -> 2105, the list about 1950
//   glaurung   2922 -> 3027, the list about 2950
//   phalanx    2039 -> 2144, the list about 2400
//   toga2      2886 -> 2991, the list about 3050
// Fairymax and phalanx, close together here, stand about 450 apart in that list as remembered:
// the anchor is good to perhaps 150 either way.
// Self-play stretches the scale between neighbouring levels, and most so at the bottom, where
// levels 0 to 4 are placed by the ladder alone: read those figures as the engine's scale, not a
// person's rating. Levels between two points are interpolated.
inline constexpr EloPoint ELO_TABLE[] = {
    {280, 0},      // level 0
    {470, 100},    // level 1
    {530, 200},    // level 2
    {730, 300},    // level 3
    {940, 400},    // level 4
    {1160, 500},   // level 5
    {1230, 600},   // level 6
    {1330, 700},   // level 7
    {1410, 800},   // level 8
    {1500, 900},   // level 9
    {1600, 1000},  // level 10
    {1690, 1100},  // level 11
    {1770, 1200},  // level 12
    {1840, 1300},  // level 13
    {1960, 1400},  // level 14
    {2080, 1500},  // level 15
    {2140, 1600},  // level 16
    {2210, 1700},  // level 17
    {2320, 1800},  // level 18
    {2400, 1900},  // level 19
    {2920, 2000},  // level 20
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
