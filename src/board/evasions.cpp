#include "board/evasions.h"

void gen_evasions(Searcher&) {}
void gen_checks(Searcher&) {}
