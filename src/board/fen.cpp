#include "board/fen.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "board/tables.h"

namespace {

char stored_fen[256];
constexpr std::int64_t MAX_FIFTY = 9999;
constexpr std::int64_t NUMBER_CAP = 1000000000;  // counters read saturate here

// The whitespace-separated fields of the text: placement, side, castling, en passant, the
// two counters; rest is what follows the sixth.
struct Fields {
    static constexpr int COUNT = 6;
    std::string_view field[COUNT];
    int count = 0;
    std::string_view rest;
};

bool is_blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

Fields split_fields(std::string_view text) {
    Fields f;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i == text.size()) return f;
        if (f.count == Fields::COUNT) {
            std::size_t end = text.size();
            while (end > i && is_blank(text[end - 1])) --end;
            f.rest = text.substr(i, end - i);
            return f;
        }
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        f.field[f.count++] = text.substr(start, i - start);
    }
}

// Notes quote the text they are about: what is not printable ASCII shows as '?', so that a
// front end never receives control bytes from them.
void write_note(char (&out)[SetupNotes::NOTE_SIZE], const char* format, va_list args) {
    std::vsnprintf(out, sizeof out, format, args);
    for (char& ch : out)
        if (ch != '\0' &&
            (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f))
            ch = '?';
}

__attribute__((format(printf, 2, 3))) void add_note(SetupNotes& n, const char* format, ...) {
    if (n.count == SetupNotes::MAX_NOTES) return;
    va_list args;
    va_start(args, format);
    write_note(n.note[n.count++], format, args);
    va_end(args);
}

// Writes the reason of a refusal; false, for the caller to return.
__attribute__((format(printf, 2, 3))) bool refuse(SetupNotes& n, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_note(n.refusal, format, args);
    va_end(args);
    return false;
}

// At most this many characters of a field appear in a note.
constexpr int SHOWN = 24;

int shown(std::string_view w) {
    return static_cast<int>(w.size() < SHOWN ? w.size() : SHOWN);
}

struct Placement {
    int board[64];  // by sq64
};

int piece_code(char ch) {
    if (ch == '\0') return EMPTY;
    const char* p = std::strchr("KQRBNPkqrbnp", ch);
    return p ? static_cast<int>(p - "KQRBNPkqrbnp") + 1 : EMPTY;
}

// Eight ranks of eight squares, from rank 8 down, separated by '/'. False, with the reason in
// the notes, for anything else.
bool read_placement(std::string_view text, Placement& pl, SetupNotes& notes) {
    for (int& v : pl.board) v = EMPTY;
    int rank = 7, file = 0;
    for (const char ch : text) {
        if (ch == '/') {
            if (file != 8) return refuse(notes, "rank %d has %d squares", rank + 1, file);
            if (rank == 0) return refuse(notes, "more than eight ranks");
            --rank;
            file = 0;
            continue;
        }
        const int code = piece_code(ch);
        if (code == EMPTY && (ch < '1' || ch > '8'))
            return refuse(notes, "'%c' in the placement is no piece, digit 1-8 or '/'", ch);
        const int squares = code == EMPTY ? ch - '0' : 1;
        if (file + squares > 8)
            return refuse(notes, "rank %d has more than eight squares", rank + 1);
        if (code != EMPTY) pl.board[rank * 8 + file] = code;
        file += squares;
    }
    if (rank > 0) return refuse(notes, "%d ranks instead of eight", 8 - rank);
    if (file != 8) return refuse(notes, "rank 1 has %d squares", file);
    return true;
}

int castling_bit(char ch) {
    switch (ch) {
        case 'K':
            return CASTLE_WK;
        case 'Q':
            return CASTLE_WQ;
        case 'k':
            return CASTLE_BK;
        case 'q':
            return CASTLE_BQ;
        default:
            return 0;
    }
}

// "-" or letters of KQkq in any order (repeats harmless); other characters are noted and
// left out.
int read_castling(std::string_view field, SetupNotes& notes) {
    if (field == "-") return 0;
    int rights = 0;
    char ignored[SHOWN + 1];
    int n = 0;
    for (const char ch : field) {
        const int bit = castling_bit(ch);
        rights |= bit;
        if (bit == 0 && n < SHOWN) ignored[n++] = ch;
    }
    ignored[n] = '\0';
    if (n > 0)
        add_note(notes, "Castling field %.*s: %s ignored (not K, Q, k or q)", shown(field),
                 field.data(), ignored);
    return rights;
}

// "-" or a square; anything else is noted and gives none.
int read_ep(std::string_view field, SetupNotes& notes) {
    if (field == "-") return 0;
    if (field.size() == 2 && field[0] >= 'a' && field[0] <= 'h' && field[1] >= '1' &&
        field[1] <= '8')
        return (field[1] - '1') * 16 + (field[0] - 'a');
    add_note(notes, "En passant field %.*s ignored: not a square", shown(field), field.data());
    return 0;
}

// A whole number of decimal digits; saturates instead of wrapping.
bool whole_number(std::string_view w, std::int64_t& out) {
    if (w.empty()) return false;
    std::int64_t v = 0;
    for (const char ch : w) {
        if (ch < '0' || ch > '9') return false;
        v = v >= NUMBER_CAP ? NUMBER_CAP : v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

std::int64_t read_fifty(const Fields& f, SetupNotes& notes) {
    if (f.count < 5) return 0;
    const std::string_view w = f.field[4];
    std::int64_t v = 0;
    if (!whole_number(w, v)) {
        add_note(notes, "Half-move clock %.*s taken as 0: not a whole number", shown(w), w.data());
        return 0;
    }
    if (v > MAX_FIFTY) {
        add_note(notes, "Half-move clock %.*s cut to %d", shown(w), w.data(),
                 static_cast<int>(MAX_FIFTY));
        return MAX_FIFTY;
    }
    return v;
}

std::int64_t read_full_move(const Fields& f, SetupNotes& notes) {
    if (f.count < 6) return 1;
    const std::string_view w = f.field[5];
    std::int64_t v = 0;
    if (!whole_number(w, v) || v < 1) {
        add_note(notes, "Full-move number %.*s taken as 1: not a whole number from 1 up", shown(w),
                 w.data());
        return 1;
    }
    return v;
}

bool placement_holdable(const Placement& pl, SetupNotes& notes) {
    int count[14] = {};
    int men[2] = {0, 0};
    for (int i = 0; i < 64; ++i) {
        const int c = pl.board[i];
        if (c == EMPTY) continue;
        if (is_pawn(c) && (i < 8 || i >= 56)) return refuse(notes, "a pawn on rank 1 or 8");
        ++count[c];
        ++men[colour_of(c)];
    }
    if (count[WKING] != 1 || count[BKING] != 1) return refuse(notes, "not one king of each colour");
    if (men[0] > 16 || men[1] > 16) return refuse(notes, "more than 16 men of a colour");
    if (count[WPAWN] > 8 || count[BPAWN] > 8) return refuse(notes, "more than 8 pawns of a colour");
    return true;
}

// Castling rights whose king or rook is not at home are dropped, and noted.
int sane_castling(const Placement& pl, int rights, SetupNotes& notes) {
    const auto at = [&](int s88) { return pl.board[sq64(s88)]; };
    int kept = rights;
    if (at(E1) != WKING) kept &= ~(CASTLE_WK | CASTLE_WQ);
    if (at(H1) != WROOK) kept &= ~CASTLE_WK;
    if (at(A1) != WROOK) kept &= ~CASTLE_WQ;
    if (at(E8) != BKING) kept &= ~(CASTLE_BK | CASTLE_BQ);
    if (at(H8) != BROOK) kept &= ~CASTLE_BK;
    if (at(A8) != BROOK) kept &= ~CASTLE_BQ;
    const int dropped = rights & ~kept;
    if (dropped != 0) {
        char letters[5];
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (dropped & (1 << i)) letters[n++] = "KQkq"[i];
        letters[n] = '\0';
        add_note(notes, "Castling rights %s dropped: king or rook not at home", letters);
    }
    return kept;
}

bool is_slider(int code) {
    const int t = piece_type[code];
    return t == QUEEN || t == ROOK || t == BISHOP;
}

// Describes the check status of the side to move in hist[hply - 1], as a move would.
// Returns false for checks no legal position can show.
bool record_check_status(Searcher& s) {
    const int k = s.king_square(s.player);
    int checkers[16];
    int n = 0;
    for (int c = WKING + 6 * s.opponent; c <= WPAWN + 6 * s.opponent; ++c) {
        for (const PieceNode* p = s.piece_list[c]; p != nullptr; p = p->next) {
            const int sq = p->sq;
            if (!(diff_table(k - sq).mask & piece_mask[c])) continue;
            if (is_slider(c) && is_blocked(s, sq, k)) continue;
            checkers[n++] = sq;
        }
    }
    HistRecord& r = s.hist[s.hply - 1];
    r = HistRecord{};
    if (n == 0) return true;
    if (n > 2) return false;
    // Like a move: a direct checker on the move's destination, a slider in check_sq.
    if (n == 1) {
        const int b = checkers[0];
        r.move = make_move(b, b, s.board[b]);
        if (is_slider(s.board[b])) {
            r.checks = 2;
            r.check_sq = b;
        } else {
            r.checks = 1;
        }
        return true;
    }
    int direct = checkers[0], slider = checkers[1];
    if (!is_slider(s.board[slider])) std::swap(direct, slider);
    if (!is_slider(s.board[slider])) return false;  // two non-sliders can never check together
    r.move = make_move(direct, direct, s.board[direct]);
    r.checks = 3;
    r.check_sq = slider;
    return true;
}

// An en-passant square is kept only where a double step could just have been made, so
// that generation never captures something that is not a pawn. Whether a pawn can take
// there does not matter: a move sets the square after every double step, and so does FEN.
bool ep_possible(const Searcher& s, int ep) {
    const int me = s.player, you = s.opponent;
    if (rank_of(ep) != (me == WHITE ? 5 : 2)) return false;
    const int pawn_sq = ep - pawn_dir[me];
    if (s.board[pawn_sq] != pawn_code(you)) return false;
    return s.board[ep] == EMPTY && s.board[ep + pawn_dir[me]] == EMPTY;
}

int sane_ep(const Searcher& s, int ep, SetupNotes& notes) {
    if (ep == 0 || ep_possible(s, ep)) return ep;
    add_note(notes, "En passant square %c%c dropped: no pawn can just have passed it",
             'a' + file_of(ep), '1' + rank_of(ep));
    return 0;
}

void store_text(std::string_view text) {
    const std::size_t n = text.size() < sizeof stored_fen - 1 ? text.size() : sizeof stored_fen - 1;
    std::memcpy(stored_fen, text.data(), n);
    stored_fen[n] = '\0';
}

}  // namespace

const char* last_fen() {
    return stored_fen;
}

namespace {

// Side to move and the fields after it; false (refused) when the side is missing or unknown.
bool read_fields(const Fields& f, Searcher& scratch, std::int64_t& full_move, SetupNotes& notes) {
    if (f.count < 2) return refuse(notes, "no side to move");
    const std::string_view side = f.field[1];
    const bool known =
        side.size() == 1 && (side[0] == 'w' || side[0] == 'W' || side[0] == 'b' || side[0] == 'B');
    if (!known) return refuse(notes, "side to move %.*s is not w or b", shown(side), side.data());
    scratch.player = side[0] == 'w' || side[0] == 'W' ? WHITE : BLACK;
    scratch.opponent = 1 - scratch.player;
    if (f.count < 3)
        add_note(notes, "No castling and en passant fields: none taken");
    else if (f.count < 4)
        add_note(notes, "No en passant field: none taken");
    scratch.castle = f.count >= 3 ? read_castling(f.field[2], notes) : 0;
    scratch.ep_square = f.count >= 4 ? read_ep(f.field[3], notes) : 0;
    scratch.fifty = static_cast<int>(read_fifty(f, notes));
    full_move = read_full_move(f, notes);
    if (!f.rest.empty())
        add_note(notes, "Words after the FEN ignored: %.*s", shown(f.rest), f.rest.data());
    return true;
}

}  // namespace

SetupResult set_position(Searcher& s, std::string_view text, SetupNotes& notes) {
    notes = SetupNotes{};
    const Fields f = split_fields(text);
    Placement pl;
    // Built on a scratch Searcher so that a refused position leaves s untouched.
    static thread_local Searcher scratch;
    std::int64_t full_move = 1;
    const bool readable = f.count > 0 ? read_placement(f.field[0], pl, notes) &&
                                            read_fields(f, scratch, full_move, notes) &&
                                            placement_holdable(pl, notes)
                                      : refuse(notes, "no placement");
    if (!readable) return SetupResult::illegal;

    std::int64_t hply = 2 * (full_move - 1) + (scratch.player == BLACK ? 1 : 0);
    SetupResult result = SetupResult::ok;
    if (hply > MAX_SETUP_HPLY) {
        hply = MAX_SETUP_HPLY - ((MAX_SETUP_HPLY - hply) & 1);
        result = SetupResult::move_number_clamped;
    }
    for (int i = 0; i < 64; ++i) scratch.board[sq88(i)] = pl.board[i];
    scratch.castle = sane_castling(pl, scratch.castle, notes);
    scratch.ep_square = sane_ep(scratch, scratch.ep_square, notes);
    scratch.hply = static_cast<int>(hply);
    // Records below hply are not part of this position: clear them so that no stale key
    // can look like a repetition.
    std::memset(scratch.hist_storage, 0, sizeof(HistRecord) * static_cast<std::size_t>(hply + 1));
    init_position(scratch);
    const bool legal =
        !is_attacked(scratch, scratch.player, scratch.king_square(scratch.opponent))
            ? record_check_status(scratch) || refuse(notes, "a check no move can give")
            : refuse(notes, "the side not to move is in check");
    if (!legal) return SetupResult::illegal;
    store_text(text);
    copy_position(s, scratch);
    if (result == SetupResult::move_number_clamped)
        add_note(notes, "Move number too large: cut to %d", s.hply / 2 + 1);
    return result;
}

SetupResult set_position(Searcher& s, std::string_view text) {
    SetupNotes notes;
    return set_position(s, text, notes);
}

void set_start_position(Searcher& s) {
    (void)set_position(s, START_FEN);
}

std::string fen_text(const Searcher& s) {
    std::string out;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const int c = s.board[r * 16 + f];
            if (c == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) out += static_cast<char>('0' + empty);
            empty = 0;
            out += piece_letters[c];
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
        if (r > 0) out += '/';
    }
    out += s.player == WHITE ? " w " : " b ";
    std::string castle;
    if (s.castle & CASTLE_WK) castle += 'K';
    if (s.castle & CASTLE_WQ) castle += 'Q';
    if (s.castle & CASTLE_BK) castle += 'k';
    if (s.castle & CASTLE_BQ) castle += 'q';
    out += castle.empty() ? "-" : castle;
    out += ' ';
    if (s.ep_square == 0) {
        out += '-';
    } else {
        out += static_cast<char>('a' + file_of(s.ep_square));
        out += static_cast<char>('1' + rank_of(s.ep_square));
    }
    return out + " 0 1";
}
