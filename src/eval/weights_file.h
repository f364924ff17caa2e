// The weights file: plain text, "name value" for a single weight, a table's name alone on a
// line with its rows of numbers below it, "#" to the end of a line a comment.
#pragma once

#include <string>

#include "eval/weights.h"

// Why a file was refused: the line (0 for the file as a whole) and what is wrong there.
struct WeightsFileError {
    int line = 0;
    std::string what;
};

// Reads every weight from the text; out is changed only when the whole text is good.
[[nodiscard]] bool parse_weights(const std::string& text, EvalWeights& out, WeightsFileError& err);

// The same from a regular file.
[[nodiscard]] bool read_weights_file(const char* path, EvalWeights& out, WeightsFileError& err);

// The text of a weights file holding w.
[[nodiscard]] std::string weights_text(const EvalWeights& w);

// Writes weights_text(w) to path; false (and errno set) when it cannot. A path that exists
// and is not a regular file is refused.
[[nodiscard]] bool write_weights_file(const char* path, const EvalWeights& w);
