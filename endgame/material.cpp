/*
 * Describes which men a table holds and brings each such set to one form: men after the two kings
 * sorted by code, and colours turned so that the side with more or stronger men is white. Keys,
 * names, the list of tables and their dependencies build on that form. needs_flip() decides on the
 * turn and canonical() applies it, while to_table_order() does the same to a position, squares
 * included.
 */
#include "material.h"

#include <algorithm>
#include <cctype>

namespace egbb {

namespace {

// Indexed by type. Index 0 is no type, which lets parse_table_name() use 0 for a letter it does
// not find.
constexpr char LETTERS[] = "_KQRBNP";

// Insertion sort of the men after the kings (at most three).
void sort_men(int count, std::int8_t* code) {
    for (int i = 3; i < count && i < MAX_MEN; ++i) {
        // j stops above 2, so the kings keep places 0 and 1.
        for (int j = i; j > 2 && code[j - 1] > code[j]; --j) std::swap(code[j - 1], code[j]);
    }
}

// Types of one colour's men, strongest first.
std::vector<int> side_types(const Material& m, int colour) {
    std::vector<int> types;
    for (int i = 2; i < m.count && i < MAX_MEN; ++i) {
        if (colour_of(m.code[i]) == colour) types.push_back(type_of(m.code[i]));
    }
    std::sort(types.begin(), types.end());
    return types;
}

}  // namespace

bool Material::has_pawns() const {
    return pawns() > 0;
}

int Material::pawns() const {
    int n = 0;
    for (int i = 2; i < count && i < MAX_MEN; ++i) n += type_of(code[i]) == PAWN;
    return n;
}

// One hexadecimal digit for the count and one per man: count 4 with codes 3 and 12 gives 0x43c, or
// 1084. The codes must be sorted, or the same men would get two keys.
std::uint32_t Material::key() const {
    std::uint32_t k = static_cast<std::uint32_t>(count);
    for (int i = 2; i < count && i < MAX_MEN; ++i) k = k * 16 + static_cast<std::uint32_t>(code[i]);
    return k;
}

Material material_of(const Position& p) {
    Material m;
    m.count = p.count;
    for (int i = 2; i < p.count; ++i) m.code[i] = p.code[i];
    sort_men(m.count, m.code);
    return m;
}

// The number of men decides first, then their strength. For KRKQ black's {2} sorts before white's
// {3}, so it is turned into KQKR. Equal sides such as KRKR give false, so that a turned material
// never asks to be turned again.
bool needs_flip(const Material& m) {
    const std::vector<int> white = side_types(m, WHITE);
    const std::vector<int> black = side_types(m, BLACK);
    if (white.size() != black.size()) return black.size() > white.size();
    // Lower type numbers are stronger men.
    return std::lexicographical_compare(black.begin(), black.end(), white.begin(), white.end());
}

Material flipped(const Material& m) {
    Material f = m;
    for (int i = 2; i < m.count && i < MAX_MEN; ++i)
        f.code[i] = static_cast<std::int8_t>(flip_code(m.code[i]));
    // Swapping the colours changes the codes and with them their order.
    sort_men(f.count, f.code);
    return f;
}

Material canonical(const Material& m) {
    return needs_flip(m) ? flipped(m) : m;
}

std::string table_name(const Material& m) {
    std::string name = "K";
    for (int i = 2; i < m.count && i < MAX_MEN; ++i) {
        if (colour_of(m.code[i]) == WHITE) name += LETTERS[type_of(m.code[i])];
    }
    name += 'K';
    for (int i = 2; i < m.count && i < MAX_MEN; ++i) {
        if (colour_of(m.code[i]) == BLACK) name += LETTERS[type_of(m.code[i])];
    }
    return name;
}

// The second K switches to black and a third is refused: KRPKR gives a white rook and pawn and a
// black rook. Case and the order of a side's men do not matter. The sides are not turned, so KKR
// keeps its black rook, and out is written only on success.
bool parse_table_name(const std::string& name, Material& out) {
    if (name.size() < 3 || name.size() > MAX_MEN || std::toupper(name[0]) != 'K') return false;
    Material m;
    m.count = 2;
    int colour = WHITE;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        if (c == 'K') {
            if (colour == BLACK) return false;
            colour = BLACK;
            continue;
        }
        int type = 0;
        for (int t = QUEEN; t <= PAWN; ++t) {
            if (LETTERS[t] == c) type = t;
        }
        if (type == 0) return false;
        m.code[m.count++] = static_cast<std::int8_t>(code_of(colour, type));
    }
    if (colour != BLACK || m.count < 3) return false;
    sort_men(m.count, m.code);
    out = m;
    return true;
}

std::vector<Material> all_materials(int max_men) {
    static constexpr int CODES[] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
    std::vector<Material> result;
    for (int men = 3; men <= std::min(max_men, MAX_MEN); ++men) {
        std::vector<Material> level;
        // Multisets of men - 2 codes, as non-decreasing index sequences.
        int idx[MAX_MEN] = {0, 0, 0, 0, 0};
        const int k = men - 2;
        while (true) {
            Material m;
            m.count = men;
            for (int i = 0; i < k; ++i) m.code[2 + i] = static_cast<std::int8_t>(CODES[idx[i]]);
            if (!needs_flip(m)) level.push_back(m);
            // Moves on like an odometer that never falls: the last index below 9 goes up by one
            // and those after it take the same value. After 0,9 comes 1,1, so no set of men
            // appears twice.
            int pos = k - 1;
            while (pos >= 0 && idx[pos] == 9) --pos;
            if (pos < 0) break;
            ++idx[pos];
            for (int i = pos + 1; i < k; ++i) idx[i] = idx[pos];
        }
        // A promotion leads to a table with one pawn fewer, a capture to one man fewer.
        std::stable_sort(level.begin(), level.end(), [](const Material& a, const Material& b) {
            return a.pawns() < b.pawns();
        });
        result.insert(result.end(), level.begin(), level.end());
    }
    return result;
}

// What one capture, promotion or capturing promotion leaves. KPKR leads to nine tables: KQKR,
// KRKR, KRKB and KRKN by promoting, KQK, KRK, KBK and KNK by promoting with capture, and KPK by
// losing the rook. Losing the pawn gives KRK again, which is added once.
std::vector<Material> successors(const Material& m) {
    std::vector<Material> out;
    auto add = [&out](Material s) {
        sort_men(s.count, s.code);
        s = canonical(s);
        // Bare kings have no table.
        if (s.count < 3) return;
        for (const Material& o : out) {
            if (o == s) return;
        }
        out.push_back(s);
    };
    for (int i = 2; i < m.count && i < MAX_MEN; ++i) {
        Material captured = m;
        for (int j = i; j + 1 < m.count; ++j) captured.code[j] = m.code[j + 1];
        captured.count = m.count - 1;
        add(captured);
        if (type_of(m.code[i]) != PAWN) continue;
        for (int t = QUEEN; t <= KNIGHT; ++t) {
            Material promoted = m;
            promoted.code[i] = static_cast<std::int8_t>(code_of(colour_of(m.code[i]), t));
            add(promoted);
            // Promotion by capturing one of the other side's men.
            for (int j = 2; j < m.count && j < MAX_MEN; ++j) {
                if (j == i || colour_of(m.code[j]) == colour_of(m.code[i])) continue;
                Material both = promoted;
                for (int q = j; q + 1 < m.count; ++q) both.code[q] = promoted.code[q + 1];
                both.count = m.count - 1;
                add(both);
            }
        }
    }
    return out;
}

void to_table_order(const Position& in, Position& out) {
    out = in;
    // Insertion sort of the men after the kings by code (at most three).
    for (int i = 3; i < out.count && i < MAX_MEN; ++i) {
        // Squares travel with their codes, or a man would end up on another's square. Men with
        // equal codes keep the order they came in.
        for (int j = i; j > 2 && out.code[j - 1] > out.code[j]; --j) {
            std::swap(out.code[j - 1], out.code[j]);
            std::swap(out.sq[j - 1], out.sq[j]);
        }
    }
    if (!needs_flip(material_of(out))) return;
    Position f;
    f.side = 1 - in.side;
    f.count = in.count;
    f.code[0] = WKING_CODE;
    // XOR with 56 mirrors the rank and keeps the file, so 12 becomes 52. The colours swap as well,
    // which is why white's king takes the place of black's.
    f.sq[0] = static_cast<std::int8_t>(in.sq[1] ^ 56);
    f.code[1] = BKING_CODE;
    f.sq[1] = static_cast<std::int8_t>(in.sq[0] ^ 56);
    for (int i = 2; i < in.count && i < MAX_MEN; ++i) {
        f.code[i] = static_cast<std::int8_t>(flip_code(in.code[i]));
        f.sq[i] = static_cast<std::int8_t>(in.sq[i] ^ 56);
    }
    f.count = in.count;
    // The flipped codes have to be sorted again. The recursion goes one level deep, as flipped men
    // need no second flip.
    to_table_order(f, out);
}

}  // namespace egbb
