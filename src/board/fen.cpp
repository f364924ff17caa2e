#include "board/fen.h"

#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "board/tables.h"

namespace {

char stored_fen[256];
constexpr long MAX_FIFTY = 9999;

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;
    [[nodiscard]] char peek() const { return pos < text.size() ? text[pos] : '\0'; }
    char take() { return pos < text.size() ? text[pos++] : '\0'; }
    void skip() {
        if (pos < text.size()) ++pos;
    }
};

struct Placement {
    int board[64];  // by sq64
};

int piece_code(char ch) {
    if (ch == '\0') return EMPTY;
    const char* p = std::strchr("KQRBNPkqrbnp", ch);
    return p ? static_cast<int>(p - "KQRBNPkqrbnp") + 1 : EMPTY;
}

void read_placement(Cursor& c, Placement& pl) {
    for (int& v : pl.board) v = EMPTY;
    for (int rank = 7; rank >= 0; --rank) {
        int file = 0;
        while (file < 8) {
            const char ch = c.take();
            if (ch >= '1' && ch <= '8') {
                file += ch - '0';
            } else {
                pl.board[rank * 8 + file] = piece_code(ch);
                ++file;
            }
        }
        c.skip();
    }
}

int read_castling(Cursor& c) {
    int rights = 0;
    if (c.peek() == '-') {
        c.skip();
        return 0;
    }
    for (;;) {
        switch (c.peek()) {
            case 'K':
                rights |= CASTLE_WK;
                break;
            case 'Q':
                rights |= CASTLE_WQ;
                break;
            case 'k':
                rights |= CASTLE_BK;
                break;
            case 'q':
                rights |= CASTLE_BQ;
                break;
            default:
                return rights;
        }
        c.skip();
    }
}

// '-' or an unreadable field gives no en-passant square; the whole field is consumed so
// that its characters are never read as counters.
int read_ep(Cursor& c) {
    const char f = c.peek();
    int ep = 0;
    if (f >= 'a' && f <= 'h') {
        c.skip();
        const char r = c.peek();
        if (r >= '1' && r <= '8') ep = (r - '1') * 16 + (f - 'a');
    }
    while (c.peek() != '\0' && c.peek() != ' ' && c.peek() != '\t') c.skip();
    return ep;
}

// Reads an unsigned decimal number; false when none is there. Saturates instead of wrapping.
bool read_number(Cursor& c, long& out) {
    while (c.peek() == ' ' || c.peek() == '\t') c.skip();
    if (c.peek() < '0' || c.peek() > '9') return false;
    long v = 0;
    while (c.peek() >= '0' && c.peek() <= '9') {
        if (v < 100000000)
            v = v * 10 + (c.take() - '0');
        else
            c.skip();
    }
    out = v;
    return true;
}

bool placement_holdable(const Placement& pl) {
    int count[14] = {};
    int men[2] = {0, 0};
    for (int i = 0; i < 64; ++i) {
        const int c = pl.board[i];
        if (c == EMPTY) continue;
        if (is_pawn(c) && (i < 8 || i >= 56)) return false;
        ++count[c];
        ++men[colour_of(c)];
    }
    return count[WKING] == 1 && count[BKING] == 1 && men[0] <= 16 && men[1] <= 16 &&
           count[WPAWN] <= 8 && count[BPAWN] <= 8;
}

// Castling rights whose king or rook is not at home are dropped.
int sane_castling(const Placement& pl, int rights) {
    const auto at = [&](int s88) { return pl.board[sq64(s88)]; };
    if (at(E1) != WKING) rights &= ~(CASTLE_WK | CASTLE_WQ);
    if (at(H1) != WROOK) rights &= ~CASTLE_WK;
    if (at(A1) != WROOK) rights &= ~CASTLE_WQ;
    if (at(E8) != BKING) rights &= ~(CASTLE_BK | CASTLE_BQ);
    if (at(H8) != BROOK) rights &= ~CASTLE_BK;
    if (at(A8) != BROOK) rights &= ~CASTLE_BQ;
    return rights;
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
// that generation never captures something that is not a pawn.
int sane_ep(const Searcher& s, int ep) {
    if (ep == 0) return 0;
    const int me = s.player, you = s.opponent;
    if (rank_of(ep) != (me == WHITE ? 5 : 2)) return 0;
    const int pawn_sq = ep - pawn_dir[me];
    if (s.board[pawn_sq] != pawn_code(you)) return 0;
    if (s.board[ep] != EMPTY || s.board[ep + pawn_dir[me]] != EMPTY) return 0;
    return ep;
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

SetupResult set_position(Searcher& s, std::string_view text) {
    Cursor c{text};
    Placement pl;
    read_placement(c, pl);
    int player = s.player;
    const char side = c.take();
    if (side == 'w' || side == 'W') player = WHITE;
    if (side == 'b' || side == 'B') player = BLACK;
    c.skip();
    const int rights = read_castling(c);
    c.skip();
    const int ep = read_ep(c);
    c.skip();
    long fifty = 0, full_move = 1;
    if (read_number(c, fifty) && !read_number(c, full_move)) full_move = 1;
    if (full_move < 1) full_move = 1;
    if (!placement_holdable(pl)) return SetupResult::illegal;

    long hply = 2 * (full_move - 1) + (player == BLACK ? 1 : 0);
    SetupResult result = SetupResult::ok;
    if (hply > MAX_SETUP_HPLY) {
        hply = MAX_SETUP_HPLY - ((MAX_SETUP_HPLY - hply) & 1);
        result = SetupResult::move_number_clamped;
    }
    store_text(text);
    // Build on a scratch Searcher so that a refused position leaves s untouched.
    static thread_local Searcher scratch;
    for (int i = 0; i < 64; ++i) scratch.board[sq88(i)] = pl.board[i];
    scratch.player = player;
    scratch.opponent = 1 - player;
    scratch.castle = sane_castling(pl, rights);
    scratch.ep_square = sane_ep(scratch, ep);
    scratch.fifty = static_cast<int>(fifty > MAX_FIFTY ? MAX_FIFTY : fifty);
    scratch.hply = static_cast<int>(hply);
    // Records below hply are not part of this position: clear them so that no stale key
    // can look like a repetition.
    std::memset(scratch.hist_storage, 0, sizeof(HistRecord) * static_cast<std::size_t>(hply + 1));
    init_position(scratch);
    if (is_attacked(scratch, scratch.player, scratch.king_square(scratch.opponent)))
        return SetupResult::illegal;
    if (!record_check_status(scratch)) return SetupResult::illegal;
    copy_position(s, scratch);
    return result;
}

void set_start_position(Searcher& s) {
    (void)set_position(s, START_FEN);
}
