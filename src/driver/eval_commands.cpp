#include "driver/eval_commands.h"

#include "driver/output.h"

// Bodies follow with the evaluation; until then the commands say so.
void command_eht(int megabytes) {
    print_out("Error (not available yet): eht %d\n", megabytes);
}

void command_pht(int megabytes) {
    print_out("Error (not available yet): pht %d\n", megabytes);
}

void command_score(Searcher&) {
    print_out("Error (not available yet): score\n");
}

void command_runeval(const char* path) {
    print_out("Error (not available yet): runeval %s\n", path);
}
