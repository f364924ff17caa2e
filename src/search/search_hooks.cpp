/*
 * Holds the search's global state and a hook table whose entries, watch_clock apart, can be called
 * without a null test.
 */
#include "search/search_hooks.h"

SearchSignals search_signals{};
std::int32_t poll_interval = 5000;

namespace {

void no_poll(Searcher&) {}

bool go_on(const Searcher&, int) {
    return false;
}

void no_report(const Searcher&, int) {}

}  // namespace

SearchHooks search_hooks{no_poll, go_on, no_report, nullptr};

void install_silent_hooks() {
    search_hooks = SearchHooks{no_poll, go_on, no_report, nullptr};
}
