#include "driver/config.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/output.h"
#include "core/regular_file.h"
#include "driver/commands.h"
#include "driver/tokenize.h"

namespace {

constexpr const char* CONFIG_FILE = "tavorin.ini";

bool is_skipped_line(const char* line, std::size_t length) {
    return length == 0 || line[0] == '#' || line[0] == '/' || line[0] == '\n';
}

// NUL and the other control characters would cut or glue commands, or reach the front end raw
// in an error line; tab and carriage return are blanks between words.
bool has_control_character(const char* line, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char ch = static_cast<unsigned char>(line[i]);
        if ((ch < 0x20 && ch != '\t' && ch != '\r' && ch != '\n') || ch == 0x7f) return true;
    }
    return false;
}

struct Collected {
    std::string text;  // the command lines, each with its newline
    int control_lines = 0;
    int first_control_line = 0;
};

// Collects the command lines of the file, whole whatever their length.
void collect_commands(std::FILE* file, Collected& c) {
    char* line = nullptr;
    std::size_t capacity = 0;
    int number = 0;
    for (ssize_t n; (n = ::getline(&line, &capacity, file)) != -1;) {
        ++number;
        const auto length = static_cast<std::size_t>(n);
        if (is_skipped_line(line, length)) continue;
        if (has_control_character(line, length)) {
            if (c.control_lines++ == 0) c.first_control_line = number;
            continue;
        }
        c.text.append(line, length);
    }
    std::free(line);
}

void report_control_lines(const Collected& c) {
    if (c.control_lines == 0) return;
    print_out("Error (%s: control characters in %d line%s, the first line %d): left out\n",
              CONFIG_FILE, c.control_lines, c.control_lines == 1 ? "" : "s", c.first_control_line);
}

}  // namespace

ConfigRun read_config_file() {
    bool not_regular = false;
    std::FILE* file = open_regular_file(CONFIG_FILE, &not_regular);
    if (file == nullptr) {
        // A directory or a FIFO of that name is there but cannot be read as a file.
        print_out(not_regular ? "Error (tavorin.ini cannot be read)\n"
                              : "Tavorin.ini not found!\n");
        return ConfigRun::unreadable;
    }
    Collected c;
    collect_commands(file, c);
    const bool unreadable = std::ferror(file) != 0;
    std::fclose(file);
    if (unreadable) {
        print_out("Error (tavorin.ini cannot be read)\n");
        return ConfigRun::unreadable;
    }
    print_log("========== tavorin.ini =======\n");
    print_log("%s", c.text.c_str());
    print_log("==============================\n");
    report_control_lines(c);
    // Every word is followed by a blank or ends the text: this many entries hold them all.
    std::vector<char*> words(c.text.size() / 2 + 2);
    (void)tokenize(c.text.data(), words.data(), nullptr, static_cast<int>(words.size()));
    return execute_commands(words.data()) ? ConfigRun::ran : ConfigRun::stopped;
}
