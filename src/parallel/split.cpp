#include "parallel/split.h"

// One thread searches alone until the split points arrive: nothing is ever split.
void split_decision(Searcher&, int) {}

Move take_split_move(Searcher&) {
    return NO_MOVE;
}

void stop_helpers(Searcher&) {}

void end_helper_run(Searcher&, int) {}

void idle_wait(int) {}

void split_fail_high(Searcher&) {}

void hand_back_root(Searcher&, int) {}
