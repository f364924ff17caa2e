#include "driver/commands.h"

#include <cstring>

#include "driver/driver_state.h"
#include "driver/output.h"

bool execute_commands(char** tokens) {
    for (char** word = tokens; *word != nullptr; word++) {
        if (std::strcmp(*word, "quit") == 0) {
            print_out("Bye Bye\n");
            driver_state.quit_requested = true;
            return false;
        }
        print_out("Error (unknown command): %s\n", *word);
    }
    return true;
}
