/*
 * Turns the text of a weights file into an EvalWeights and back. Reading runs from
 * read_weights_file, which loads the bytes up to a size limit, to parse_weights, which feeds a
 * Parser one line at a time and then asks it to finish; the first error ends the reading. Writing
 * runs from write_weights_file through weights_text. Both directions walk the list from
 * weight_entries, whose pointers lead into one particular record, so each works on a local copy
 * that has to outlive the list.
 */
#include "eval/weights_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "core/regular_file.h"
#include "core/whole_number.h"
#include "eval/weight_table.h"

namespace {

// A weights file is a few kilobytes; anything much larger is not one.
constexpr long MAX_FILE_BYTES = 1 << 20;

// Without a '#', find gives npos and substr keeps the whole line. Splitting at whitespace also
// drops the carriage return of a CRLF line.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A whole decimal number within the weights' limits.
bool whole_number(const std::string& word, int& value) {
    return read_whole_number(word.c_str(), -MAX_WEIGHT, MAX_WEIGHT, value) == NumberRead::ok;
}

std::string number_error(const std::string& word) {
    return "not a whole number from " + std::to_string(-MAX_WEIGHT) + " to " +
           std::to_string(MAX_WEIGHT) + ": " + word;
}

// Reads the text line by line into the entries of a copy of the weights.
class Parser {
   public:
    explicit Parser(EvalWeights& w) : entries_(weight_entries(w)), seen_(entries_.size(), false) {}

    bool line(const std::string& text, int number, WeightsFileError& err) {
        const std::vector<std::string> words = words_of(text);
        // Blank and comment lines are skipped before the table check, so they may also stand
        // between the rows of a table.
        if (words.empty()) return true;
        err.line = number;
        return table_ != nullptr ? table_row(words, err) : named(words, err);
    }

    bool finish(int last_line, WeightsFileError& err) {
        err.line = last_line;
        // An open table is already marked as seen, so the loop below would not notice its missing
        // rows.
        if (table_ != nullptr) return table_short(err);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (seen_[i]) continue;
            err.what = std::string("end of file, and no value for ") + entries_[i].name;
            return false;
        }
        return true;
    }

   private:
    bool named(const std::vector<std::string>& words, WeightsFileError& err) {
        const WeightEntry* e = find_weight(entries_, words[0].c_str());
        if (e == nullptr) {
            err.what = "unknown name: " + words[0];
            return false;
        }
        // The entry lies inside entries_, so its distance from the start is also its index in
        // seen_.
        const std::size_t index = static_cast<std::size_t>(e - entries_.data());
        if (seen_[index]) {
            err.what = "given twice: " + words[0];
            return false;
        }
        seen_[index] = true;
        if (e->count == 1) return single(*e, words, err);
        if (words.size() != 1) {
            err.what = words[0] + " is a table: its rows go on the lines below its name";
            return false;
        }
        table_ = e;
        filled_ = 0;
        return true;
    }

    static bool single(const WeightEntry& e, const std::vector<std::string>& words,
                       WeightsFileError& err) {
        if (words.size() != 2) {
            err.what = std::string(e.name) + " takes one number";
            return false;
        }
        if (!whole_number(words[1], e.values[0])) {
            err.what = number_error(words[1]);
            return false;
        }
        return true;
    }

    bool table_row(const std::vector<std::string>& words, WeightsFileError& err) {
        int probe = 0;
        // A known name where a row is due means the table ended early. A word that reads as a
        // number counts as a value first; probe only receives the result of that test.
        if (find_weight(entries_, words[0].c_str()) != nullptr && !whole_number(words[0], probe))
            return table_short(err);
        // Checked before anything is stored: full rows keep filled_ a multiple of the row length,
        // so the writes below end exactly at count.
        if (static_cast<int>(words.size()) != table_->row) {
            err.what = "a row of " + std::to_string(words.size()) + " numbers; " + table_->name +
                       " has rows of " + std::to_string(table_->row);
            return false;
        }
        for (const std::string& w : words) {
            if (!whole_number(w, table_->values[filled_])) {
                err.what = number_error(w);
                return false;
            }
            ++filled_;
        }
        // With the table closed, the next line is read as a name again.
        if (filled_ == table_->count) table_ = nullptr;
        return true;
    }

    bool table_short(WeightsFileError& err) {
        // Reached only between rows, so the divisions are exact: 24 numbers read of 64, in rows of
        // 8, gives "ends after 3 of its 8 rows".
        err.what = std::string(table_->name) + " ends after " +
                   std::to_string(filled_ / table_->row) + " of its " +
                   std::to_string(table_->count / table_->row) + " rows";
        return false;
    }

    std::vector<WeightEntry> entries_;
    // Runs parallel to entries_ and is sized from it in the constructor, so it must stay declared
    // after it.
    std::vector<bool> seen_;
    // The table whose rows are being read, or nullptr while a name is expected; filled_ counts its
    // numbers so far.
    const WeightEntry* table_ = nullptr;
    int filled_ = 0;
};

void append_entry(std::string& out, const WeightEntry& e) {
    char number[16];
    if (e.count == 1) {
        std::snprintf(number, sizeof number, " %d\n", e.values[0]);
        out += e.name;
        out += number;
        return;
    }
    out += e.name;
    out += '\n';
    for (int i = 0; i < e.count; ++i) {
        std::snprintf(number, sizeof number, "%5d", e.values[i]);
        out += number;
        out += (i + 1) % e.row == 0 ? "\n" : "";
    }
}

}  // namespace

bool parse_weights(const std::string& text, EvalWeights& out, WeightsFileError& err) {
    // Values go straight into this copy as they are read, so a failure halfway leaves out
    // untouched.
    EvalWeights w = out;
    Parser parser(w);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
        if (!parser.line(line, ++number, err)) return false;
    if (!parser.finish(number, err)) return false;
    out = w;
    return true;
}

bool read_weights_file(const char* path, EvalWeights& out, WeightsFileError& err) {
    err.line = 0;
    bool not_regular = false;
    std::FILE* f = open_regular_file(path, &not_regular);
    if (f == nullptr) {
        err.what = not_regular ? "not a regular file" : "cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // Reading stops once the text has passed the limit, so a huge file costs at most one buffer
    // more than MAX_FILE_BYTES.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 &&
           static_cast<long>(text.size()) <= MAX_FILE_BYTES)
        text.append(buffer, n);
    // The error flag has to be fetched before fclose, after which f may no longer be used.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || static_cast<long>(text.size()) > MAX_FILE_BYTES) {
        err.what = failed ? "cannot be read" : "larger than a weights file can be";
        return false;
    }
    return parse_weights(text, out, err);
}

std::string weights_text(const EvalWeights& w) {
    // weight_entries needs a record it could modify, hence a copy of the const one.
    EvalWeights copy = w;
    std::string out =
        "# tavorin evaluation weights: \"name value\", or a table's name with its rows below.\n"
        "# Square tables are in White's view, rank 8 first, files a to h; rank tables start at\n"
        "# the own back rank (or file a), pairs are NAME_mid and NAME_end.\n";
    for (const WeightEntry& e : weight_entries(copy)) append_entry(out, e);
    return out;
}

bool write_weights_file(const char* path, const EvalWeights& w) {
    struct stat st {};
    // Tested before fopen, whose "w" mode would already open the path for writing. A path that
    // does not exist fails stat and goes on to be created.
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) return false;
    const std::string text = weights_text(w);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It runs even
    // after a short write, so the file is closed either way.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
