// Weight sets for the tests beside the classic one: every weight moved by a random amount, and
// the set put in force for the length of a scope.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "eval/classic_weights.h"
#include "eval/weight_table.h"
#include "eval/weights.h"
#include "eval/weights_file.h"

namespace eval_test {

// The classic weights, each moved by up to spread either way (material by up to ten times as
// much), so that no term keeps its classic value by chance.
inline EvalWeights scrambled_weights(unsigned seed, int spread = 20) {
    EvalWeights w = CLASSIC_WEIGHTS;
    std::mt19937 rng(seed);
    for (const WeightEntry& e : weight_entries(w)) {
        std::uniform_int_distribution<int> step(-spread, spread);
        for (int i = 0; i < e.count; ++i) {
            const int d = step(rng);
            e.values[i] += d != 0 ? d : 1;
        }
    }
    std::uniform_int_distribution<int> material(-10 * spread, 10 * spread);
    for (int* v : {&w.queen_value, &w.rook_value, &w.bishop_value, &w.knight_value})
        *v += material(rng);
    return w;
}

// A directory of this test program's own (tests run as parallel processes), removed at exit.
struct ScratchDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavorin_weights_" + std::to_string(::getpid()));
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The weights files the tests load: the scrambled set as a file, and the files of the
// repository's weights directory.
inline std::vector<std::string> weights_files() {
    static const ScratchDir scratch;
    const std::filesystem::path file = scratch.path / "scrambled.weights";
    if (!write_weights_file(file.c_str(), scrambled_weights(2027))) return {};
    std::vector<std::string> files = {file.string()};
    const std::filesystem::path shipped = std::filesystem::path(TAVORIN_SOURCE_DIR) / "weights";
    if (std::filesystem::is_directory(shipped))
        for (const auto& f : std::filesystem::directory_iterator(shipped))
            if (f.path().extension() == ".weights") files.push_back(f.path().string());
    return files;
}

// Puts weights in force and the classic ones back at the end of the scope.
class WeightsInForce {
   public:
    explicit WeightsInForce(const EvalWeights& w) { set_eval_weights(w); }
    ~WeightsInForce() { set_eval_weights(CLASSIC_WEIGHTS); }
    WeightsInForce(const WeightsInForce&) = delete;
    WeightsInForce& operator=(const WeightsInForce&) = delete;
};

}  // namespace eval_test
