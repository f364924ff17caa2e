/*
 * Parses the built-in weight text once and keeps the result for later calls.
 */
#include "eval/modern_weights.h"

#include "eval/classic_weights.h"
#include "eval/modern_weights_text.h"
#include "eval/weights_file.h"

namespace {

EvalWeights read_built_in() {
    EvalWeights w = CLASSIC_WEIGHTS;
    WeightsFileError err;
    // Returning the constant instead of w keeps out values read before the error.
    if (!parse_weights(MODERN_WEIGHTS_TEXT, w, err)) return CLASSIC_WEIGHTS;
    return w;
}

}  // namespace

const EvalWeights& modern_weights() {
    static const EvalWeights w = read_built_in();
    return w;
}
