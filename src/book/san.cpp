/*
 * Turns the text into a request, trying castling first and plain notation second, and then
 * searches the generated moves for one that meets it. Fields the text leaves open keep -1 and
 * exclude nothing. Text that cannot be read returns before the current move list is touched.
 */
#include "book/san.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"

namespace {

// What the text asks for; -1 where it says nothing.
struct SanRequest {
    int to = -1;
    int type = PAWN;
    int promote_type = -1;
    int from_file = -1;
    int from_rank = -1;
    bool castle = false;
    int castle_from = -1;
};

bool is_file(char ch) {
    return ch >= 'a' && ch <= 'h';
}
bool is_rank(char ch) {
    return ch >= '1' && ch <= '8';
}

// Piece type of a letter of "_KQRBNPkqrbnpZ", or -1 for any other character.
int type_of_letter(char ch) {
    for (int code = 0; piece_letters[code] != '\0'; ++code)
        if (piece_letters[code] == ch) return piece_type[static_cast<std::size_t>(code)];
    return -1;
}

std::string_view cut_at(std::string_view t, char ch) {
    const std::size_t at = t.find(ch);
    return at == std::string_view::npos ? t : t.substr(0, at);
}

// Writes to r only on success, so read_plain still starts from the defaults.
bool read_castle(std::string_view t, int player, SanRequest& r) {
    const bool king_side = t == "o-o" || t == "O-O" || t == "0-0";
    const bool queen_side = t == "o-o-o" || t == "O-O-O" || t == "0-0-0";
    if (!king_side && !queen_side) return false;
    const int home = player == WHITE ? E1 : E8;
    r.castle = true;
    r.type = KING;
    r.castle_from = home;
    r.to = home + (king_side ? 2 : -2);
    return true;
}

// Works from the end of the text, where the destination stands once a promotion is cut off. For
// Nbd7, d7 gives 3 + 16 * 6 = 99, b gives file 1 and N the piece. Files are taken before piece
// letters, so the b of bxc3 is a file and not a bishop.
bool read_plain(std::string_view t, SanRequest& r) {
    const std::size_t eq = t.find('=');
    if (eq != std::string_view::npos) {
        if (eq + 1 >= t.size()) return false;
        r.promote_type = type_of_letter(t[eq + 1]);
        // An unknown letter comes back as -1 and makes the whole text unreadable.
        if (r.promote_type <= 0) return false;
        t = t.substr(0, eq);
    }
    if (t.size() < 2 || !is_file(t[t.size() - 2]) || !is_rank(t[t.size() - 1])) return false;
    r.to = (t[t.size() - 2] - 'a') + 16 * (t[t.size() - 1] - '1');
    t.remove_suffix(2);
    if (!t.empty() && t.back() == 'x') t.remove_suffix(1);
    if (!t.empty() && is_file(t.back())) {
        r.from_file = t.back() - 'a';
        t.remove_suffix(1);
    }
    if (!t.empty() && is_rank(t.back())) {
        r.from_rank = t.back() - '1';
        t.remove_suffix(1);
    }
    if (!t.empty()) {
        const int type = type_of_letter(t.back());
        if (type >= 0) r.type = type;
    }
    return true;
}

bool fits(Move m, const SanRequest& r) {
    if (move_to(m) != r.to || piece_type[static_cast<std::size_t>(move_piece(m))] != r.type)
        return false;
    // Without this, Kg1 could match castling, which also takes the king from e1 to g1.
    if (is_castle(m) != r.castle) return false;
    if (r.castle && move_from(m) != r.castle_from) return false;
    if (r.promote_type >= 0 &&
        piece_type[static_cast<std::size_t>(move_promote(m))] != r.promote_type)
        return false;
    if (r.from_file >= 0 && file_of(move_from(m)) != r.from_file) return false;
    if (r.from_rank >= 0 && rank_of(move_from(m)) != r.from_rank) return false;
    return true;
}

}  // namespace

Move parse_san(Searcher& s, std::string_view text) {
    const std::size_t plus = text.find('+');
    // The check or mate sign goes first, since both readers need the move to end the text.
    text = plus != std::string_view::npos ? text.substr(0, plus) : cut_at(text, '#');
    SanRequest r;
    if (!read_castle(text, s.player, r) && !read_plain(text, r)) return NO_MOVE;
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        // Legality decides among moves that fit equally: if two knights reach d2 and one is
        // pinned, Nd2 passes over the pinned one.
        if (fits(m, r) && is_legal_after_make(s, m)) return m;
    }
    return NO_MOVE;
}
