// Which selectivity rules the search plays by: the classic ones, or the modern set (deeper
// reductions by move number, pruning near the horizon, the table in the quiescence search).
#pragma once

#include <cstdint>

enum class SearchRules : std::uint8_t { classic, modern };

inline constexpr const char* RULES_NAMES[] = {"classic", "modern"};

// The setting: the rules of the next search. The running search keeps the rules it started
// with (search_signals.rules), so a change during a search counts from the next one.
extern SearchRules rules_setting;

[[nodiscard]] const char* rules_name(SearchRules r);
// False, with `out` unchanged, when the word names no rules.
[[nodiscard]] bool parse_rules(const char* word, SearchRules& out);
