// The fitted weights built in for the modern rules: weights/modern.weights as the build found it.
#pragma once

#include "eval/weights.h"

// Read from the built-in text at the first call. A text that cannot be read (a build from a
// broken file, which the tests refuse) gives the classic weights.
[[nodiscard]] const EvalWeights& modern_weights();
