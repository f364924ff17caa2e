// Appends moves to the current ply's list without ever writing past it.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// The list keeps one scratch slot: every move is stored unconditionally and the write
// position advances only while there is room, so a full list drops further moves
// (at most MAX_MOVES - 1 are kept) without a branch per move.
class MoveWriter {
   public:
    explicit MoveWriter(Searcher& s)
        : entry_(*s.current_entry),
          out_(entry_.moves + clamp(entry_.count)),
          last_(entry_.moves + MAX_MOVES - 1) {}
    MoveWriter(const MoveWriter&) = delete;
    MoveWriter& operator=(const MoveWriter&) = delete;
    ~MoveWriter() { entry_.count = static_cast<std::int32_t>(out_ - entry_.moves); }

    void add(Move m) {
        *out_ = m;
        out_ += out_ < last_ ? 1 : 0;
    }

   private:
    static int clamp(int n) { return n < 0 ? 0 : n > MAX_MOVES - 1 ? MAX_MOVES - 1 : n; }
    StackEntry& entry_;
    Move* out_;
    Move* const last_;
};
