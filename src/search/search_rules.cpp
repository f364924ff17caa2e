/*
 * Maps rule sets to words and back through RULES_NAMES, whose order must therefore match the
 * SearchRules values: index 1 is modern.
 */
#include "search/search_rules.h"

#include <cstring>

SearchRules rules_setting = SearchRules::classic;

const char* rules_name(SearchRules r) {
    return RULES_NAMES[static_cast<int>(r)];
}

bool parse_rules(const char* word, SearchRules& out) {
    for (int i = 0; i < 2; ++i)
        if (std::strcmp(word, RULES_NAMES[i]) == 0) {
            out = static_cast<SearchRules>(i);
            return true;
        }
    return false;
}
