#include <cstdio>
#include <cstring>

#include "driver/engine.h"

namespace {

constexpr const char* USAGE =
    "Usage: tavorin [COMMAND ...]\n"
    "       tavorin --help | --version\n"
    "A chess engine for xboard (CECP) and UCI front ends, on standard input and output.\n"
    "It reads tavorin.ini from its working directory, runs each COMMAND as an engine command\n"
    "(tavorin sd 6), then reads commands from standard input: 'help' lists them, 'quit' ends.\n"
    "When the first input line is 'uci' the engine speaks UCI.\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything starts: no tavorin.ini is needed, no log is written. Otherwise
    // every argument is an engine command.
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavorin %s\n", TAVORIN_VERSION);
        return 0;
    }
    return run_engine(argc, argv);
}
