/*
 * Exercises tokenize on empty, ordinary and overfull lines. The caller supplies a writable text
 * and an array of at least MAX_TOKENS pointers; the returned count includes the null entry that
 * closes the list, and the optional third argument reports where unsplit text begins.
 */
#include "driver/tokenize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> words(char** tokens) {
    std::vector<std::string> out;
    for (char** t = tokens; *t != nullptr; t++) out.emplace_back(*t);
    return out;
}

TEST(Tokenize, SplitsAtRunsOfDelimiters) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"go", {"go"}},
        {"  level 40\t5  0\r\n", {"level", "40", "5", "0"}},
        {"a\n\nb", {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        char* tokens[MAX_TOKENS];
        const int count = tokenize(text.data(), tokens);
        // The closing null counts too: "go" gives 2, and a line of blanks gives 1.
        EXPECT_EQ(count, static_cast<int>(c.expected.size()) + 1) << c.text;
        EXPECT_EQ(words(tokens), c.expected) << c.text;
    }
}

std::string numbered_words(int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += "w" + std::to_string(i) + " ";
    return text;
}

TEST(Tokenize, FullArrayKeepsItsClosingEntry) {
    std::string text = numbered_words(MAX_TOKENS - 1);
    char* tokens[MAX_TOKENS + 1];
    tokens[MAX_TOKENS] = text.data();  // sentinel: must stay untouched
    // Starts non-null, so the null expected below can only come from tokenize.
    char* rest = text.data();
    EXPECT_EQ(tokenize(text.data(), tokens, &rest), MAX_TOKENS);
    EXPECT_EQ(rest, nullptr);
    EXPECT_EQ(tokens[MAX_TOKENS - 1], nullptr);
    EXPECT_EQ(tokens[MAX_TOKENS], text.data());
}

TEST(Tokenize, WordsBeyondTheCapacityAreLeftUnsplit) {
    std::string text = numbered_words(MAX_TOKENS + 10);
    char* tokens[MAX_TOKENS + 1];
    tokens[MAX_TOKENS] = nullptr;
    char* rest = nullptr;
    EXPECT_EQ(tokenize(text.data(), tokens, &rest), MAX_TOKENS);
    // Word i lands in entry i, so with 256 entries w254 is the last word stored, entry 255 is the
    // null, and rest begins at w255.
    EXPECT_EQ(tokens[MAX_TOKENS - 2], std::string("w254"));
    EXPECT_EQ(tokens[MAX_TOKENS - 1], nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(rest).substr(0, 9), "w255 w256");
}

}  // namespace
