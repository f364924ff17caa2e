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
        if (std::strcmp(*word, "log") == 0 && word[1] != nullptr) {
            word++;
            if (std::strcmp(*word, "on") == 0) driver_state.log_enabled = true;
            if (std::strcmp(*word, "off") == 0) driver_state.log_enabled = false;
            continue;
        }
        print_out("Error (unknown command): %s\n", *word);
    }
    return true;
}
