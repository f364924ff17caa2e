/*
 * Writes squares and moves as short texts and reads typed coordinates back. Reading takes two
 * steps: parse_coord_move knows only the squares and the promotion letter, then match_move
 * generates the position's moves and swaps in the matching one, which also carries the moving and
 * captured man that make reads. The position ends unchanged, but the current ply's move list is
 * overwritten.
 */
#include "board/notation.h"

#include <cctype>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "core/output.h"

namespace {

constexpr char type_letters[] = "_KQRBNP";

char file_char(int sq) {
    return static_cast<char>('a' + file_of(sq));
}
char rank_char(int sq) {
    return static_cast<char>('1' + rank_of(sq));
}

// Lower-cases a letter; anything else comes back unchanged.
char lower(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Gives White's code for either side; match_move shifts it for Black. 0 marks an unknown letter.
int promotion_code(char ch) {
    switch (lower(ch)) {
        case 'q':
            return WQUEEN;
        case 'r':
            return WROOK;
        case 'b':
            return WBISHOP;
        case 'n':
            return WKNIGHT;
        default:
            return 0;
    }
}

bool is_file(char ch) {
    return lower(ch) >= 'a' && lower(ch) <= 'h';
}
bool is_rank(char ch) {
    return ch >= '1' && ch <= '8';
}
// 0x88 square: e2 gives 4 + 16 * 1 = 20. Only meaningful once is_file and is_rank have accepted
// the characters.
int square_of(char f, char r) {
    return (lower(f) - 'a') + 16 * (r - '1');
}

}  // namespace

MoveText square_to_str(int sq) {
    return MoveText{{file_char(sq), rank_char(sq), '\0'}};
}

MoveText move_to_coord(Move m) {
    MoveText t{};
    int n = 0;
    t.text[n++] = file_char(move_from(m));
    t.text[n++] = rank_char(move_from(m));
    t.text[n++] = file_char(move_to(m));
    t.text[n++] = rank_char(move_to(m));
    if (move_promote(m) != 0) t.text[n++] = type_letters[piece_type[move_promote(m)]];
    t.text[n] = '\0';
    return t;
}

// The longest text, e7xd8=Q, has seven characters, so with its terminator it exactly fills
// MoveText.
MoveText move_to_long(Move m) {
    MoveText t{};
    int n = 0;
    const int type = piece_type[move_piece(m)];
    if (type != PAWN) t.text[n++] = type_letters[type];
    t.text[n++] = file_char(move_from(m));
    t.text[n++] = rank_char(move_from(m));
    t.text[n++] = move_captured(m) != 0 ? 'x' : '-';
    t.text[n++] = file_char(move_to(m));
    t.text[n++] = rank_char(move_to(m));
    if (move_promote(m) != 0) {
        t.text[n++] = '=';
        t.text[n++] = type_letters[piece_type[move_promote(m)]];
    }
    t.text[n] = '\0';
    return t;
}

void print_move_debug(Move m) {
    print_out("%s %s %c %c %c ep = %d cst=%d", square_to_str(move_from(m)).c_str(),
              square_to_str(move_to(m)).c_str(), piece_letters[move_piece(m)],
              piece_letters[move_captured(m)], piece_letters[move_promote(m)],
              static_cast<int>(m & EP_FLAG), static_cast<int>(m & CASTLE_FLAG));
}

Move parse_coord_move(std::string_view text) {
    // Exactly two squares and an optional promotion letter: a word with more in it (e2e4e5,
    // e2e4x) is not a move, rather than the move its first letters name.
    if (text.size() < 4 || text.size() > 5) return NO_MOVE;
    if (!is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3]))
        return NO_MOVE;
    const int promote = text.size() == 5 ? promotion_code(text[4]) : 0;
    if (text.size() == 5 && promote == 0) return NO_MOVE;
    return make_move(square_of(text[0], text[1]), square_of(text[2], text[3]), 0, 0, promote);
}

bool is_move_shaped(std::string_view text) {
    if (text.size() < 4 || text.size() > 5) return false;
    if (!is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3]))
        return false;
    // Looser than parse_coord_move: e7e8k passes here but is no move there. The cast is needed
    // because isalpha is undefined for negative char values.
    return text.size() == 4 || std::isalpha(static_cast<unsigned char>(text[4])) != 0;
}

// do_game_move leaves ply and current_entry alone, so match_move can keep walking the same move
// list while a move is tried.
bool is_legal_after_make(Searcher& s, Move m) {
    s.current_entry->current_move = m;
    do_game_move(s, m);
    // After the make the mover is the opponent.
    const bool safe = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
    undo_game_move(s);
    return safe;
}

bool match_move(Searcher& s, Move& m) {
    constexpr Move KEY_BITS = 0x0F00FFFFu;  // from, to and promotion
    // Black's piece codes lie 6 above White's, and the promotion code starts at bit 24.
    if (move_promote(m) != 0) m += static_cast<Move>(6 * s.player) << 24;
    StackEntry& e = *s.current_entry;
    // The generators append from count, so stale moves would otherwise be searched too.
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        const Move g = e.moves[i];
        if ((g & KEY_BITS) != (m & KEY_BITS)) continue;
        // From, to and promotion name at most one move in a position, so an illegal match ends the
        // search.
        if (!is_legal_after_make(s, g)) return false;
        m = g;
        return true;
    }
    return false;
}
