// Fitting the evaluation's weights to game results: each position's quiet leaf, the scale of
// the logistic curve, then Adam over all weights at once, on several threads.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data_set.h"
#include "eval/weights.h"

struct TuneOptions {
    int threads = 1;                 // at most the engine's 8 thread slots
    int passes = 200;                // Adam passes over the training positions, at most
    int patience = 20;               // passes without a better held-out loss before it stops
    double learning_rate = 1.0;      // of the order of a centipawn per pass
    double k = 0;                    // scale of the logistic curve; 0: fitted first
    std::vector<std::string> fixed;  // weights (by name) that keep their values
    std::vector<std::string> only;   // when not empty, the only weights fitted
    // Guards for weights the data says little about: a pull toward the start weights (l2 times
    // the sum of the squared changes, in units of 100, added to the training loss), and weights
    // with a share in fewer training leaves than min_leaves kept as they are.
    double l2 = 0;
    int min_leaves = 0;
    std::FILE* progress = stdout;  // a line per pass; nullptr for none
};

struct TuneResult {
    EvalWeights weights;
    double k = 0;
    int positions = 0;  // quiet leaves used
    int held_out = 0;   // of them, held out
    // Mean squared error of the predicted result, with the start and with the fitted weights,
    // by the real evaluation.
    double start_loss = 0, start_held_loss = 0;
    double end_loss = 0, end_held_loss = 0;
    int best_pass = 0;  // the pass whose weights are kept: the least held-out loss
    int rare_kept = 0;  // weights kept for having a share in too few leaves
};

// false (with a reason) when no tables can be had or no position is usable.
[[nodiscard]] bool tune(const std::vector<LabelledPosition>& data, const EvalWeights& start,
                        const TuneOptions& options, TuneResult& result, std::string& why);

// Names of weights that fit_options accept: those of the weights file.
[[nodiscard]] bool known_weight_name(const std::string& name);
