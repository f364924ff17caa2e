// Linked into the test programs that search: gives the process the forced thread count.
#include <gtest/gtest.h>

#include "parallel/processor.h"
#include "support/test_threads.h"

namespace {

class ForcedThreads : public ::testing::Environment {
   public:
    void SetUp() override {
        if (test_threads::forced() > 1) set_thread_count(test_threads::forced());
    }
};

[[maybe_unused]] ::testing::Environment* const forced_threads =
    ::testing::AddGlobalTestEnvironment(new ForcedThreads);

}  // namespace
