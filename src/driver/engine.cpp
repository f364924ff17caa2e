#include "driver/engine.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bitbases/bitbase_loader.h"
#include "board/fen.h"
#include "board/tables.h"
#include "book/book_file.h"
#include "control/game.h"
#include "control/game_search.h"
#include "control/input_poll.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "core/output.h"
#include "driver/commands.h"
#include "driver/config.h"
#include "driver/driver_state.h"
#include "driver/input.h"
#include "driver/log_file.h"
#include "driver/tokenize.h"
#include "driver/uci.h"
#include "driver/weights_commands.h"
#include "eval/pst.h"
#include "parallel/processor.h"

namespace {

void set_driver_defaults() {
    driver_state.engine_side = 1;
    search_settings.pv_style = 0;
    driver_state.resign_value = 600;
    driver_state.resign_count = 0;
}

bool run_command_line(int argc, char** argv) {
    static char text[COMMAND_LINE_SIZE];
    static char* tokens[MAX_TOKENS];
    join_arguments(argc, argv, text);
    tokenize_commands(text, tokens, "the command line");
    return execute_commands(tokens);
}

}  // namespace

void initialize_engine() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // A person at a terminal sees the start-up lines at once; a front end reads them after its
    // first line, in its own protocol.
    if (isatty(STDIN_FILENO) == 0) hold_output();
    std::signal(SIGINT, SIG_IGN);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    (void)std::rand();
    // First of all output, before any line about the log.
    print_out("feature done=0\n");
    open_log_file();
    driver_state.start_time = now_ms();
    // The transposition table is allocated here at its default size once it exists.
    if (!init_slots()) {
        print_out("Error (out of memory): no evaluation tables\n");
        release_output();
        std::exit(1);
    }
    egbb_loaded = false;
    init_board_tables();
    search_settings.book_enabled = open_book();
    init_pst();
    set_start_position(game_searcher);
    note_new_position(game_searcher.hply);
    set_driver_defaults();
    input_line_runner = run_polled_line;
    before_game_search = keep_weights_with_rules;
}

int join_arguments(int argc, char** argv, char* text) {
    std::size_t used = 0;
    text[0] = '\0';
    for (int i = 1; i < argc; i++) {
        const std::size_t length = std::strlen(argv[i]);
        // Room is needed for the space, the argument and the final null. With a size of 10 and
        // used = 4, a length of 4 fits (9 < 10) and a length of 5 does not.
        if (used + 1 + length >= COMMAND_LINE_SIZE) {
            print_out(
                "Error (command line longer than %d characters): arguments %d to %d dropped, "
                "from \"%.40s\" on\n",
                COMMAND_LINE_SIZE - 1, i, argc - 1, argv[i]);
            return argc - i;
        }
        text[used++] = ' ';
        // The extra byte copies the null, so text is a complete string after each round; the next
        // space overwrites it.
        std::memcpy(text + used, argv[i], length + 1);
        used += length;
    }
    return 0;
}

void run_input_loop() {
    // The interpreter keeps pointers into the line while it runs it (and the search it starts).
    static InputLine line;
    bool first = true;
    for (LineRead r = read_input_line(line); r != LineRead::end; r = read_input_line(line)) {
        if (r == LineRead::refused) continue;
        char** tokens = line.words;
        // A first command "uci" switches the rest of the run to UCI.
        if (first && tokens[0] != nullptr) {
            first = false;
            if (starts_uci(tokens)) return run_uci_session();
            release_output();
        }
        if (!execute_commands(tokens)) return;
    }
}

namespace {

void run_after_config_file(int argc, char** argv) {
    start_bitbase_loader();
    if (argc > 0) wait_for_bitbase_loader();
    if (!run_command_line(argc, argv)) return;
    print_log("==============================\n");
    run_input_loop();
}

}  // namespace

int run_engine(int argc, char** argv) {
    initialize_engine();
    const ConfigRun config = read_config_file();
    if (config == ConfigRun::ran) run_after_config_file(argc, argv);
    // The run ended before any input line (or with the input empty): nothing stays unsaid.
    release_output();
    return config == ConfigRun::unreadable ? EXIT_FAILURE : EXIT_SUCCESS;
}
