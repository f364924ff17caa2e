#include "parallel/processor.h"

Processor processors[MAX_SLOTS];
int n_processors = 1;
