// FEN text from anywhere (a front end's "setboard", an EPD line): whatever the parser accepts
// must be a position that board code can hold, and whatever it refuses must change nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/mirror.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "driver/tokenize.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "parallel/pool.h"
#include "position_check.h"

namespace {

// Every legal move makes a position consistent with its rebuild, and unmakes back exactly.
void check_moves(Searcher& s) {
    static Searcher before;
    copy_position(before, s);
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        do_move(s, m);
        fuzz::check_consistent(s);
        undo_move(s);
        if (!fuzz::same_position(s, before)) fuzz::fail("unmake does not restore the position");
    }
}

// A colour-flip twice is the same position, and the evaluation sees both sides alike.
void check_mirror(Searcher& s) {
    static Searcher before;
    copy_position(before, s);
    const int score = evaluate(s, EvalMode::full);
    mirror_board(s);
    fuzz::check_consistent(s);
    if (evaluate(s, EvalMode::full) != score) fuzz::fail("evaluation not colour-symmetric");
    mirror_board(s);
    if (!fuzz::same_position(s, before)) fuzz::fail("mirroring twice changes the position");
}

// An accepted text starts with eight ranks of eight squares that are the board now, and a
// side to move of its own: read here apart from the parser, rank by rank.
void check_placement(const Searcher& s, const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\n\r");
    const std::size_t end = text.find_first_of(" \t\n\r", start);
    if (start == std::string::npos || end == std::string::npos)
        fuzz::fail("accepted without a side to move");
    const std::string placement = text.substr(start, end - start);
    int rank = 7, file = 0;
    for (const char ch : placement) {
        if (ch == '/') {
            if (file != 8 || rank == 0) fuzz::fail("accepted a rank not of eight squares");
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            for (int k = 0; k < ch - '0'; ++k, ++file)
                if (file > 7 || s.board[rank * 16 + file] != EMPTY)
                    fuzz::fail("accepted placement differs from the board");
        } else {
            const char* letter = ch == '\0' ? nullptr : std::strchr(piece_letters, ch);
            const int code = letter == nullptr ? EMPTY : static_cast<int>(letter - piece_letters);
            if (code < WKING || code > BPAWN || file > 7 || s.board[rank * 16 + file] != code)
                fuzz::fail("accepted placement differs from the board");
            ++file;
        }
    }
    if (rank != 0 || file != 8) fuzz::fail("accepted a placement not of eight ranks");
    const std::size_t side = text.find_first_not_of(" \t\n\r", end);
    const char letter = side == std::string::npos ? '\0' : text[side];
    const std::size_t after = side == std::string::npos ? side : side + 1;
    const bool alone = after >= text.size() ||
                       (text[after] != '\0' && std::strchr(" \t\n\r", text[after]) != nullptr);
    if (!alone ||
        (letter != (s.player == WHITE ? 'w' : 'b') && letter != (s.player == WHITE ? 'W' : 'B')))
        fuzz::fail("accepted side to move differs from the text");
}

void check_parser(const std::string& text) {
    static Searcher s;
    set_start_position(s);
    const std::uint64_t start_key = s.hash_key;
    if (set_position(s, text) == SetupResult::illegal) {
        if (s.hash_key != start_key) fuzz::fail("a refused position changed the board");
        return;
    }
    check_placement(s, text);
    fuzz::check_consistent(s);
    check_moves(s);
    check_mirror(s);
}

// The same text as "setboard" words, then the commands that show and count the position.
void check_setboard(const std::string& text) {
    std::string copy = text;
    std::vector<char*> tokens(MAX_TOKENS);
    (void)tokenize(copy.data(), tokens.data());
    std::vector<std::string> words = {"setboard"};
    for (char** t = tokens.data(); *t != nullptr && words.size() < 7; ++t) words.emplace_back(*t);
    (void)fuzz::run_words(words);
    (void)fuzz::run_words({"d", "moves", "score", "perft", "2", "mirror", "history", "undo"});
}

}  // namespace

void fuzz_fen(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_engine();
    fuzz::reset_game();
    // Longer texts than an input line can carry are not FEN the engine ever receives.
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
    check_parser(text);
    check_setboard(text);
}
