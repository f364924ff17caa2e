/*
 * Fills the shared tables that the attack and line tests look up, so it must run before them.
 */
#include "board/board_init.h"

#include "board/tables.h"

void init_board_tables() {
    init_diff_table();
    init_bitboard_tables();
}
