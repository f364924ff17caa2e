// Temporary entry point until the driver lands.
#include "board/board_init.h"
#include "board/fen.h"
#include "board/searcher.h"
#include "eval/pst.h"

static Searcher game;

int main() {
    init_board_tables();
    init_pst();
    set_start_position(game);
    return 0;
}
