// tavorin_tune: fits the evaluation's weights to positions labelled with game results and
// writes a weights file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "board/tables.h"
#include "core/whole_number.h"
#include "data_set.h"
#include "eval/classic_weights.h"
#include "eval/pst.h"
#include "eval/weights_file.h"
#include "game_positions.h"
#include "tuner.h"

namespace {

constexpr const char* USAGE =
    "usage: tavorin_tune DATA OUT [--threads N] [--passes N] [--patience N] [--rate R] [--k K]\n"
    "                    [--start WEIGHTS] [--fix NAME,...] [--only NAME,...] [--l2 L]\n"
    "                    [--min-leaves N]\n"
    "       tavorin_tune --positions DATA [--skip PLIES] [--every K] [--opening PLIES]\n"
    "                    GAMES.pgn...\n"
    "DATA: lines FEN;RESULT[;GAME], RESULT White's score (1, 0.5, 0 or 1-0, 1/2-1/2, 0-1).\n"
    "OUT: the weights file written. --start: weights to start from (default classic);\n"
    "--fix: weights kept as they are; --only: the only weights fitted; --k: no fit of K;\n"
    "--patience: passes without a better held-out loss before the fit stops (20).\n"
    "--l2: pull toward the start weights, L times the sum of the squared changes in units of\n"
    "100 added to the loss (0); --min-leaves: weights with a share in fewer training leaves\n"
    "keep their values (0).\n"
    "--positions: writes DATA from the referee's games, the positions after the first PLIES\n"
    "(16) half-moves and not in check, one in K (1); --opening: each game named by its first\n"
    "PLIES half-moves, so that games of one opening are held out together (0: by round).\n";

// Splits on commas and drops empty pieces, so "a,,b" gives a and b. Spaces are not trimmed: in "a,
// b" the second name begins with a space.
std::vector<std::string> names_of(const char* list) {
    std::vector<std::string> names;
    std::stringstream in(list);
    for (std::string n; std::getline(in, n, ',');)
        if (!n.empty()) names.push_back(n);
    return names;
}

// Takes the flag at argv[i] and the value after it, leaving i on the value so that the loop in
// main steps to the next flag. False for an unknown flag, a flag without a value, or a value that
// is refused.
bool read_option(int argc, char** argv, int& i, TuneOptions& o, EvalWeights& start) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (flag == "--threads") return read_whole_number(v, 1, 8, o.threads) == NumberRead::ok;
    if (flag == "--passes") return read_whole_number(v, 0, 1000000, o.passes) == NumberRead::ok;
    if (flag == "--patience") return read_whole_number(v, 1, 1000000, o.patience) == NumberRead::ok;
    if (flag == "--rate") return read_decimal(v, 1e-6, 1000, o.learning_rate) == NumberRead::ok;
    if (flag == "--k") return read_decimal(v, 1e-6, 100, o.k) == NumberRead::ok;
    if (flag == "--l2") return read_decimal(v, 0, 1e6, o.l2) == NumberRead::ok;
    if (flag == "--min-leaves")
        return read_whole_number(v, 0, 100000000, o.min_leaves) == NumberRead::ok;
    if (flag == "--fix" || flag == "--only") {
        // Names add up when --fix or --only is given more than once. Each is checked here because
        // fitted_mask compares names silently, where an unknown one would simply have no effect.
        for (const std::string& n : names_of(v)) {
            if (!known_weight_name(n)) {
                std::fprintf(stderr, "tavorin_tune: no weight named %s\n", n.c_str());
                return false;
            }
            (flag == "--fix" ? o.fixed : o.only).push_back(n);
        }
        return true;
    }
    if (flag == "--start") {
        WeightsFileError err;
        if (read_weights_file(v, start, err)) return true;
        std::fprintf(stderr, "tavorin_tune: %s line %d: %s\n", v, err.line, err.what.c_str());
        return false;
    }
    return false;
}

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Handles the --positions form: argv[2] is the file to write, then come flag and value pairs, then
// the game files. The return value is the process's exit code: 2 for a bad option, 1 when the
// output cannot be opened or closed properly.
int write_positions(int argc, char** argv) {
    SampleRules rules;
    int i = 3;
    // Stops at the first argument that does not begin with a dash. With "--positions DATA --skip
    // 10 a.pgn", i goes from 3 to 5 and the games start at argv[5].
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        const std::string flag = argv[i];
        // A null pointer marks an unknown flag. It is tested before the number is read, so the
        // dereference below is reached only with a real target. Only --every has a lower bound of
        // 1; the other two accept 0.
        int* value = flag == "--skip"      ? &rules.skip_plies
                     : flag == "--every"   ? &rules.every
                     : flag == "--opening" ? &rules.opening_plies
                                           : nullptr;
        if (value == nullptr || read_whole_number(argv[i + 1], flag == "--every" ? 1 : 0, 10000,
                                                  *value) != NumberRead::ok) {
            std::fprintf(stderr, "tavorin_tune: bad option %s\n%s", argv[i], USAGE);
            return 2;
        }
    }
    // Opened only after the options have been accepted, since mode "w" empties an existing file.
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "tavorin_tune: cannot write %s\n", argv[2]);
        return 1;
    }
    SampleCount total;
    for (; i < argc; ++i) {
        // The directory is dropped, so games/a.pgn is passed on as a.pgn.
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        const SampleCount c = write_game_positions(file_text(argv[i]), name, rules, out);
        total.games += c.games;
        total.skipped += c.skipped;
        total.positions += c.positions;
    }
    // Buffered output may reach the disk only at the close, so a full disk can first show up here
    // and has to count as a failure.
    const bool written = std::fclose(out) == 0;
    std::printf("%d positions from %d games (%d games left out)\n", total.positions, total.games,
                total.skipped);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Both forms need argv[1] and argv[2], which are read below without further checks.
    if (argc < 3) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    init_board_tables();
    init_pst();
    if (std::strcmp(argv[1], "--positions") == 0) return write_positions(argc, argv);
    TuneOptions o;
    // hardware_concurrency may return 0 when the number is unknown, which becomes 1 here; 16
    // becomes 8, the same upper limit that --threads has.
    o.threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    EvalWeights start = CLASSIC_WEIGHTS;
    // All options are read before the data, so a mistyped one ends the run before the long work
    // begins.
    for (int i = 3; i < argc; ++i) {
        if (!read_option(argc, argv, i, o, start)) {
            std::fprintf(stderr, "tavorin_tune: bad option %s\n%s", argv[i], USAGE);
            return 2;
        }
    }
    DataSet data;
    if (!read_data_set(argv[1], data)) {
        std::fprintf(stderr, "tavorin_tune: cannot read %s\n", argv[1]);
        return 1;
    }
    // Bad lines are reported but do not stop the run; the fit goes on with the positions that were
    // read.
    if (data.bad_lines > 0)
        std::fprintf(stderr, "tavorin_tune: %d lines of %s skipped, the first line %d\n",
                     data.bad_lines, argv[1], data.first_bad);
    TuneResult r;
    std::string why;
    if (!tune(data.positions, start, o, r, why)) {
        std::fprintf(stderr, "tavorin_tune: %s\n", why.c_str());
        return 1;
    }
    // The held-out figures are 0 when no leaf is held out.
    std::printf(
        "K %.4f; loss with the start weights %.6f, held out %.6f; fitted (pass %d) %.6f, "
        "held out %.6f\n",
        r.k, r.start_loss, r.start_held_loss, r.best_pass, r.end_loss, r.end_held_loss);
    // OUT is written only after a successful fit, so a run that fails earlier does not get as far
    // as replacing an existing weights file.
    if (!write_weights_file(argv[2], r.weights)) {
        std::fprintf(stderr, "tavorin_tune: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
