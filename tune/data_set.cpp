/*
 * Reads the tuner's data from a file or from text already in memory. The file reader only gathers
 * the bytes and hands them to the parser, which splits each line at its semicolons, reads the
 * result and assigns the position to the training or held-out part by hashing its game name. Bad
 * lines are counted and do not stop the parse.
 */
#include "data_set.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "core/regular_file.h"
#include "core/whole_number.h"

namespace {

bool read_result(const std::string& word, double& r) {
    if (word == "1-0") return r = 1.0, true;
    if (word == "0-1") return r = 0.0, true;
    if (word == "1/2-1/2") return r = 0.5, true;
    return read_decimal(word.c_str(), 0.0, 1.0, r) == NumberRead::ok;
}

std::string trimmed(const std::string& t) {
    const std::size_t a = t.find_first_not_of(" \t\r");
    const std::size_t b = t.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
}

}  // namespace

bool held_out_game(const std::string& game) {
    // FNV-1a: the same split on every machine and run.
    std::uint32_t h = 2166136261u;
    // The unsigned product wraps modulo 2^32, which the hash relies on.
    for (unsigned char c : game) h = (h ^ c) * 16777619u;
    return h % 10 == 0;
}

DataSet parse_data_set(const std::string& text) {
    DataSet d;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        const std::size_t semi = t.find(';');
        const std::size_t second = semi == std::string::npos ? semi : t.find(';', semi + 1);
        LabelledPosition p;
        // Without a second semicolon the length is huge, and substr stops at the end of the line.
        const std::string result =
            semi == std::string::npos ? "" : trimmed(t.substr(semi + 1, second - semi - 1));
        if (semi == std::string::npos || !read_result(result, p.result)) {
            if (d.bad_lines++ == 0) d.first_bad = number;
            continue;
        }
        p.fen = trimmed(t.substr(0, semi));
        // The name is hashed byte for byte, spaces after the semicolon included, so one game's
        // lines must spell it identically.
        const std::string game =
            second == std::string::npos ? "line " + std::to_string(number) : t.substr(second + 1);
        p.held_out = held_out_game(game);
        d.positions.push_back(p);
    }
    return d;
}

bool read_data_set(const char* path, DataSet& out) {
    std::FILE* f = open_regular_file(path);
    if (f == nullptr) return false;
    std::string text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    // A zero from fread means end of file or an error; only ferror tells them apart, and it must
    // be asked before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;
    out = parse_data_set(text);
    return true;
}
