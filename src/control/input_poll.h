// Hearing the front end and watching the clock while the main thread searches.
#pragma once

#include "board/searcher.h"

// Called by the search on the Searcher slot 0 works on, every poll_interval nodes; may set
// abort_search and poll_interval.
void poll_input(Searcher& s);
