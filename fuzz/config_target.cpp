// The configuration file "tavorin.ini" as a user may leave it: comment lines, commands with
// their values on later lines, stray words, more text than the reader collects. It is one
// command list, so the caps of limit_words apply to the whole file; each word goes on a line
// of its own behind a blank (which the reader keeps and the tokenizer drops), so that the
// list the interpreter runs is exactly the capped one, and the input's comment lines stay.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/game.h"
#include "driver/config.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "position_check.h"

namespace {

bool is_comment_line(std::string_view line) {
    return line.empty() || line[0] == '#' || line[0] == '/';
}

// The file the reader will see: the input's comment lines as they were, its words capped.
std::string config_text(const std::uint8_t* data, std::size_t size) {
    std::string comments;
    std::vector<std::string> words;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(
            text.substr(start, end - start < fuzz::MAX_LINE ? end - start : fuzz::MAX_LINE));
        start += line.size();
        if (start < text.size() && text[start] == '\n') ++start;
        line.resize(std::strlen(line.c_str()));
        if (is_comment_line(line)) {
            comments += line + "\n";
            continue;
        }
        for (std::string& w : fuzz::split_words(line)) words.push_back(w);
    }
    fuzz::limit_words(words);
    std::string file = comments;
    for (const std::string& w : words) file += " " + w + "\n";
    return file;
}

}  // namespace

void fuzz_config(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    const std::string dir = fuzz::scratch_dir();
    std::ofstream(dir + "/tavorin.ini", std::ios::binary | std::ios::trunc)
        << config_text(data, size);
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0) fuzz::fail("chdir");
    {
        const fuzz::SearchBudget budget(fuzz::SearchBudget::Overrun::quit);
        (void)read_config_file();
    }
    if (chdir(here) != 0) fuzz::fail("chdir back");
    fuzz::check_consistent(game_searcher);
}
