// Runs every registered benchmark, or those named on the command line.
#include <cstdio>
#include <string>

#include "bench_registry.h"
#include "board/tables.h"
#include "eval/pst.h"

int main(int argc, char** argv) {
    init_board_tables();
    init_pst();
    for (const auto& [name, fn] : bench_registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || name == argv[i];
        if (!wanted) continue;
        std::printf("== %s\n", name.c_str());
        fn();
    }
    return 0;
}
