// The counter type of a Searcher's node count.
#pragma once

#include <atomic>
#include <cstdint>

// A count with one writer at a time that another thread may read while it grows: the root's
// nodes, read by the main thread for a node limit while another slot carries the root on.
// Relaxed loads and stores cost what plain ones do, and a 64-bit count is never read torn
// (i386 included).
class NodeCounter {
   public:
    NodeCounter() = default;
    NodeCounter(const NodeCounter&) = delete;
    NodeCounter& operator=(const NodeCounter&) = delete;

    operator std::uint64_t() const { return n_.load(std::memory_order_relaxed); }
    NodeCounter& operator=(std::uint64_t v) {
        n_.store(v, std::memory_order_relaxed);
        return *this;
    }
    // The writer's own increment: a load and a store, not a locked read-modify-write.
    NodeCounter& operator+=(std::uint64_t d) {
        n_.store(n_.load(std::memory_order_relaxed) + d, std::memory_order_relaxed);
        return *this;
    }

   private:
    std::atomic<std::uint64_t> n_{0};
};
