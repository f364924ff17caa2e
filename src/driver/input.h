// Reading standard input: one reader for every line, between searches and during them, in
// either protocol.
#pragma once

// The longest line taken (UCI's own limit); a longer one is refused whole.
inline constexpr int MAX_LINE_LENGTH = 8190;

// One line and its words. Every word is followed by a blank or ends the line, so the words of
// the longest line always fit with the closing empty entry.
struct InputLine {
    char text[MAX_LINE_LENGTH + 3];  // the line, a carriage return, the newline's place, NUL
    char* words[MAX_LINE_LENGTH / 2 + 2];
};

enum class LineRead {
    words,    // line.words holds the line's words (none for a blank line)
    refused,  // too long, or with a control character: one error line said so, nothing runs
    end,      // the end of input (or a read error), with nothing read
};

// Reads one whole line, echoes it time-stamped into the log and splits it into words. A line
// longer than MAX_LINE_LENGTH (a carriage return before its newline not counted) or holding a
// control character other than a tab or a carriage return is read to its end and refused whole
// with one error line, which never repeats the line's bytes.
[[nodiscard]] LineRead read_input_line(InputLine& line);

// The line runner of the input poll: reads one line, splits it and runs it in the protocol
// being spoken (UCI or xboard); false when it asks the running search to stop.
bool run_polled_line();
