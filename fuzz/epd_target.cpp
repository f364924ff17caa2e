// EPD files as "runeval" and "runsearch" read them: stray bytes, short lines, lines longer
// than the buffer, no final newline. Each search is two plies deep (the least there is) and
// within the search budget. Afterwards the game must stand at the start position.
#include "board/fen.h"
#include "control/game.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

void fuzz_epd(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    static Searcher start;
    set_start_position(start);
    const fuzz::MemoryFile file(data, size);
    (void)fuzz::run_words({"runeval", file.path()});
    if (game_searcher.hash_key != start.hash_key) fuzz::fail("runeval left another position");
    {
        const fuzz::SearchBudget budget(fuzz::SearchBudget::Overrun::stop_searches);
        (void)fuzz::run_words({"sd", "1", "runsearch", file.path()});
    }
    if (game_searcher.hash_key != start.hash_key) fuzz::fail("runsearch left another position");
}
