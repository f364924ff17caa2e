/*
 * Turns EPD lines into FEN text: read_epd_line fills a buffer, then fen_of splits it in place and
 * copies four words out.
 */
#include "driver/epd_file.h"

#include <cstring>

#include "control/search_control.h"
#include "control/search_settings.h"
#include "core/output.h"

bool read_epd_line(std::FILE* f, char (&line)[LINE_SIZE]) {
    if (std::fgets(line, LINE_SIZE, f) == nullptr) return false;
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] != '\n') {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    // The newline goes first, so that the carriage return of a CRLF ending is last and the next
    // test finds it.
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    return true;
}

bool fen_of(char* line, char (&fen)[LINE_SIZE]) {
    char* words[MAX_TOKENS];
    // The result is one above the word count: four words give 5 and pass, three give 4 and fail.
    if (tokenize(line, words) - 1 < 4) return false;
    std::snprintf(fen, LINE_SIZE, "%s %s %s %s ", words[0], words[1], words[2], words[3]);
    return true;
}

void print_setup_notes(int line_number, const SetupNotes& notes) {
    for (int i = 0; i < notes.count; ++i) print_out("line %d: %s\n", line_number, notes.note[i]);
}

void print_epd_header() {
    if (search_settings.pv_style == 1)
        print_out(
            "\n\t\tNodes     Time      NPS      splits     bad\n"
            "\t\t=====     ====      ===      ======     ===\n");
    else
        print_out("******************************************\n");
}
