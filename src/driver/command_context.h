// What every command handler sees: the word list with its read position, and how the
// interpreter goes on after the handler.
#pragma once

#include <cstdint>

// next: take the next word; done: return true at once; stop: return false at once.
enum class Flow { next, done, stop };

struct CommandContext {
    char** words;                // ends with a null entry
    int next;                    // index of the next unread word
    std::uint64_t position_key;  // the game's key when the call started (analysis rule)

    [[nodiscard]] bool has_word() const { return words[next] != nullptr; }
    // Callers check has_word (the dispatcher does it for fixed argument counts).
    const char* take() { return words[next++]; }
    // Standard decimal reading; anything that is not a number reads as 0.
    [[nodiscard]] std::int32_t take_int();
};

using CommandHandler = Flow (*)(CommandContext&);

// Clamps a 64-bit intermediate into the signed 32-bit range the settings hold.
[[nodiscard]] std::int32_t clamp_to_int32(std::int64_t v);
