// Whole input lines as a front end (or a person at a terminal) might send them, read from
// standard input by the engine's own input loop, so that lines arriving during a search take
// the same path as in play.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "control/game.h"
#include "driver/engine.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "position_check.h"

namespace {

// More than this is not one exchange with a front end, and would not fit the pipe at once.
constexpr std::size_t INPUT_LIMIT = 16384;

// Standard input becomes a pipe that holds the lines and then ends.
void feed_standard_input(const std::vector<std::string>& lines) {
    int fds[2];
    if (pipe(fds) != 0) fuzz::fail("pipe");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0) fuzz::fail("writing the input pipe");
        done += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    if (dup2(fds[0], STDIN_FILENO) < 0) fuzz::fail("dup2");
    close(fds[0]);
    std::clearerr(stdin);
}

}  // namespace

void fuzz_commands(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    feed_standard_input(fuzz::safe_lines(data, size < INPUT_LIMIT ? size : INPUT_LIMIT));
    {
        const fuzz::SearchBudget budget(fuzz::SearchBudget::Overrun::quit);
        run_input_loop();
    }
    // Whatever the lines did (moves, take-backs, set-ups, mirroring), the game still holds a
    // sound position.
    fuzz::check_consistent(game_searcher);
}
