#include "book/draw_rule.h"

bool is_draw_by_rule(const Searcher& s) {
    if (s.fifty > 100) return true;
    if (s.fifty == 100 && !s.in_check()) return true;
    if (s.hply < 2) return false;
    // A half-move clock larger than hply (a set-up position) never leads below record 0.
    for (int i = s.hply - 2; i >= s.hply - s.fifty && i >= 0; i -= 2)
        if (s.hist[i].hash_key == s.hash_key) return true;
    return false;
}
