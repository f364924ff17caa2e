/*
 * Cuts text into words by writing terminators into the caller's buffer. The stored pointers point
 * into that buffer, so it must outlive the word list and stay unchanged while the list is used.
 */
#include "driver/tokenize.h"

#include <cstring>

#include "core/output.h"

namespace {

constexpr const char* DELIMITERS = " \n\r\t";

int count_words(const char* text) {
    int n = 0;
    for (;;) {
        text += std::strspn(text, DELIMITERS);
        if (*text == '\0') return n;
        n++;
        text += std::strcspn(text, DELIMITERS);
    }
}

}  // namespace

int tokenize(char* text, char** tokens, char** rest, int capacity) {
    int n = 0;
    char* p = text;
    if (rest != nullptr) *rest = nullptr;
    for (;;) {
        p += std::strspn(p, DELIMITERS);
        if (*p == '\0') break;
        // The last entry is kept for the closing nullptr. Checking only when another word is found
        // leaves *rest null if the words fit exactly.
        if (n == capacity - 1) {
            if (rest != nullptr) *rest = p;
            break;
        }
        tokens[n++] = p;
        p += std::strcspn(p, DELIMITERS);
        // At the end of the text p stays on the terminator, or the next strspn would read past it.
        if (*p != '\0') *p++ = '\0';
    }
    tokens[n] = nullptr;
    return n + 1;
}

int tokenize_commands(char* text, char** tokens, const char* source) {
    char* rest = nullptr;
    const int count = tokenize(text, tokens, &rest);
    if (rest != nullptr) {
        const int first_word = static_cast<int>(std::strcspn(rest, DELIMITERS));
        print_out("Error (%s has more than %d words): %d words dropped, from \"%.*s\" on\n", source,
                  MAX_TOKENS - 1, count_words(rest), first_word < 40 ? first_word : 40, rest);
    }
    return count;
}
