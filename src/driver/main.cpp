#include <cstdio>
#include <cstring>

#include "driver/engine.h"

namespace {

constexpr const char* USAGE =
    "Usage: tavorin [--] [COMMAND ...]\n"
    "       tavorin -h | --help | --version\n"
    "A chess engine for xboard (CECP) and UCI front ends, on standard input and output.\n"
    "It reads tavorin.ini from its working directory, runs each COMMAND as an engine command\n"
    "(tavorin sd 6), then reads commands from standard input: 'help' lists them, 'quit' ends.\n"
    "When the first input line is 'uci' the engine speaks UCI.\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and exit\n"
    "  --          end of the options: every word after it is an engine command\n";

constexpr int USAGE_ERROR = 2;

bool is(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Only a first argument can be an option; every later word is an engine command.
    // Options are answered before anything starts: no tavorin.ini is needed, no log is written.
    if (argc < 2 || argv[1][0] != '-' || argv[1][1] == '\0') return run_engine(argc, argv);
    if (is(argv[1], "-h") || is(argv[1], "--help")) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (is(argv[1], "--version")) {
        std::printf("tavorin %s\n", TAVORIN_VERSION);
        return 0;
    }
    if (is(argv[1], "--")) {
        argv[1] = argv[0];
        return run_engine(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "tavorin: unknown option %s\n%s", argv[1], USAGE);
    return USAGE_ERROR;
}
