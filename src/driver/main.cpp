// Temporary entry point until the driver lands.
#include "board/board_init.h"
#include "board/fen.h"
#include "driver/output.h"
#include "eval/pst.h"
#include "parallel/pool.h"

int main() {
    init_board_tables();
    init_pst();
    set_start_position(game_searcher);
    return 0;
}
