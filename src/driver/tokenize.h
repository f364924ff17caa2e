// Splitting text into the word lists the interpreter runs.
#pragma once

#include <cstddef>
#include <cstring>

inline constexpr int LINE_SIZE = 256;           // one input or configuration line piece
inline constexpr int COMMAND_LINE_SIZE = 2048;  // joined arguments, collected configuration
inline constexpr int MAX_TOKENS = 256;          // word list entries, the closing empty one included

// Splits text in place at runs of " \n\r\t" and stores a pointer to each word, then an empty
// entry after the last one, in tokens[capacity]. Returns the word count plus one. At most
// capacity - 1 words are stored; when more follow, *rest (if given) points at the first word
// left out (the text from there on is not split), otherwise it is set to nullptr.
int tokenize(char* text, char** tokens, char** rest = nullptr, int capacity = MAX_TOKENS);

// tokenize, with an error line naming what was left out when the words do not all fit.
int tokenize_commands(char* text, char** tokens, const char* source);

// Appends the word and a space to text (len characters long so far), as the FEN of a
// "setboard" or "position" line is built from its words; false when it would not fit.
template <std::size_t N>
[[nodiscard]] bool append_field(char (&text)[N], std::size_t& len, const char* word) {
    const std::size_t n = std::strlen(word);
    if (len + n + 1 >= N) return false;
    std::memcpy(text + len, word, n);
    len += n;
    text[len++] = ' ';
    text[len] = '\0';
    return true;
}
