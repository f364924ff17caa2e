#include "board/movegen.h"

void gen_captures(Searcher&) {}
void gen_quiets(Searcher&) {}
void gen_all(Searcher& s) {
    gen_captures(s);
    gen_quiets(s);
}
