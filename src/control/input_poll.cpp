#include "control/input_poll.h"

void poll_input(Searcher&) {
    // Searches run to their depth until polling of input and clock arrives.
}
