// One-time construction of the board's shared tables.
#pragma once

// diff_table, then square_bit and the bitboard tables.
void init_board_tables();
