// What every command handler sees: the word list with its read position, and how the
// interpreter goes on after the handler.
#pragma once

#include <cstdint>

#include "core/whole_number.h"

// next: take the next word; done: return true at once; stop: return false at once.
enum class Flow { next, done, stop };

struct CommandContext {
    char** words;                // ends with a null entry
    int next;                    // index of the next unread word
    std::uint64_t position_key;  // the game's key when the call started (analysis rule)

    [[nodiscard]] bool has_word() const { return words[next] != nullptr; }
    // Callers check has_word (the dispatcher does it for fixed argument counts).
    const char* take() { return words[next++]; }
    // Takes the next word as a whole number from min to max into out. Otherwise answers
    // "Error (not a number): NAME WORD" or "Error (out of range): NAME WORD", out keeps its
    // value and the result is false.
    template <typename T>
    [[nodiscard]] bool take_number(const char* name, std::int64_t min, std::int64_t max, T& out);
};

// The answer to a value refused: "Error (not a number): NAME WORD" or "Error (out of range):
// NAME WORD".
void print_number_error(NumberRead r, const char* name, const char* word);

template <typename T>
bool CommandContext::take_number(const char* name, std::int64_t min, std::int64_t max, T& out) {
    const char* word = take();
    const NumberRead r = read_whole_number(word, min, max, out);
    if (r != NumberRead::ok) print_number_error(r, name, word);
    return r == NumberRead::ok;
}

using CommandHandler = Flow (*)(CommandContext&);

// Clamps a 64-bit intermediate into the signed 32-bit range the settings hold.
[[nodiscard]] std::int32_t clamp_to_int32(std::int64_t v);
