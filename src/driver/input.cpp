#include "driver/input.h"

#include <cstdio>

#include "core/output.h"
#include "driver/driver_state.h"
#include "driver/tokenize.h"
#include "driver/uci.h"

namespace {

constexpr int MAX_WORDS = static_cast<int>(sizeof(InputLine::words) / sizeof(char*));

// Lines read during a search, one at a time; the interpreter keeps pointers into it only
// while it runs the line.
InputLine poll_line;

// NUL and the other control characters would cut a line or reach the front end raw in an
// error line; tab and carriage return are blanks between words.
bool is_control(int ch) {
    return (ch < 0x20 && ch != '\t' && ch != '\r') || ch == 0x7f;
}

struct RawLine {
    std::size_t length = 0;  // characters kept in text, the newline not among them
    bool newline = false;
    bool too_long = false;
    bool control = false;
    bool any = false;  // a character (or the newline) was read
};

// Reads up to and with the newline, keeping what fits the buffer; the rest of an over-long
// line is read and dropped.
RawLine read_raw(char* text, std::size_t capacity) {
    RawLine r;
    for (int ch = std::getc(stdin); ch != EOF; ch = std::getc(stdin)) {
        r.any = true;
        if (ch == '\n') {
            r.newline = true;
            break;
        }
        r.control = r.control || is_control(ch);
        if (r.length + 1 < capacity)
            text[r.length++] = static_cast<char>(ch);
        else
            r.too_long = true;
    }
    text[r.length] = '\0';
    std::size_t counted = r.length;
    if (counted > 0 && text[counted - 1] == '\r') --counted;
    r.too_long = r.too_long || counted > static_cast<std::size_t>(MAX_LINE_LENGTH);
    return r;
}

void echo_into_log(const InputLine& line, const RawLine& r) {
    const std::int32_t stamp = now_ms() - driver_state.start_time;
    // One call, so the time stamp and its line stay together; the line is data, not a format.
    if (r.too_long)
        print_log("<%012d>(a line longer than %d characters, refused)\n", stamp, MAX_LINE_LENGTH);
    else if (r.control)
        print_log("<%012d>(a line with a control character, refused)\n", stamp);
    else
        print_log("<%012d>%s%s", stamp, line.text, r.newline ? "\n" : "");
}

}  // namespace

LineRead read_input_line(InputLine& line) {
    const RawLine r = read_raw(line.text, sizeof line.text);
    if (!r.any) return LineRead::end;
    echo_into_log(line, r);
    if (r.too_long) {
        print_out("Error (line longer than %d characters): ignored\n", MAX_LINE_LENGTH);
        return LineRead::refused;
    }
    if (r.control) {
        print_out("Error (control character in the line): ignored\n");
        return LineRead::refused;
    }
    (void)tokenize(line.text, line.words, nullptr, MAX_WORDS);
    return LineRead::words;
}

bool run_polled_line() {
    const LineRead r = read_input_line(poll_line);
    // A search started from the command line: its first line shows no UCI front end.
    if (r != LineRead::end) release_output();
    if (r != LineRead::words) return true;
    return execute_input(poll_line.words);
}
