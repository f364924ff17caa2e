#include "driver/config.h"

#include <cstdio>
#include <cstring>

#include "core/output.h"
#include "core/regular_file.h"
#include "driver/commands.h"
#include "driver/tokenize.h"

namespace {

constexpr const char* CONFIG_FILE = "tavorin.ini";

bool is_skipped_line(const char* line) {
    return line[0] == '#' || line[0] == '/' || line[0] == '\n';
}

// Collects the command lines of the file into text[COMMAND_LINE_SIZE]. A line is read in
// pieces, and a comment's continuation pieces are skipped with it. Lines that no longer fit are
// dropped whole (with every line after them), so no word is ever cut in two.
void collect_commands(std::FILE* file, char* text) {
    char piece[LINE_SIZE];
    std::size_t used = 0;
    std::size_t line_start = 0;
    bool at_line_start = true;
    bool skipping = false;
    int line_number = 0;
    text[0] = '\0';
    while (std::fgets(piece, LINE_SIZE, file) != nullptr) {
        const std::size_t length = std::strlen(piece);
        if (at_line_start) {
            line_number++;
            skipping = is_skipped_line(piece);
            line_start = used;
        }
        at_line_start = length > 0 && piece[length - 1] == '\n';
        if (skipping) continue;
        if (used + length >= COMMAND_LINE_SIZE) {
            text[line_start] = '\0';
            print_out(
                "Error (%s holds more than %d characters of commands): line %d and all after it "
                "dropped\n",
                CONFIG_FILE, COMMAND_LINE_SIZE - 1, line_number);
            return;
        }
        std::memcpy(text + used, piece, length + 1);
        used += length;
    }
}

}  // namespace

bool read_config_file() {
    bool not_regular = false;
    std::FILE* file = open_regular_file(CONFIG_FILE, &not_regular);
    if (file == nullptr) {
        // A directory or a FIFO of that name is there but cannot be read as a file.
        print_out(not_regular ? "Error (tavorin.ini cannot be read)\n"
                              : "Tavorin.ini not found!\n");
        return false;
    }
    static char text[COMMAND_LINE_SIZE];
    collect_commands(file, text);
    const bool unreadable = std::ferror(file) != 0;  // a directory of that name, for example
    std::fclose(file);
    if (unreadable) {
        print_out("Error (tavorin.ini cannot be read)\n");
        return false;
    }
    print_log("========== tavorin.ini =======\n");
    print_log("%s", text);
    print_log("==============================\n");
    static char* tokens[MAX_TOKENS];
    tokenize_commands(text, tokens, CONFIG_FILE);
    return execute_commands(tokens);
}
