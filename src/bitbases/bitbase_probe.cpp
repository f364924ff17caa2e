#include "bitbases/bitbase_probe.h"

bool bitbase_cutoff(Searcher&) {
    // No probing until the bitbase probes arrive.
    return false;
}
