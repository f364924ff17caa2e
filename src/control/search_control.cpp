#include "control/search_control.h"

SearchControl search_control{};

void note_new_position(std::int32_t hply) {
    search_control.last_book_ply = hply;
    search_control.first_search = 1;
}
