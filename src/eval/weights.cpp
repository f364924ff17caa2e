#include "eval/weights.h"

#include "eval/classic_weights.h"
#include "eval/eval_tables.h"
#include "eval/pieces.h"
#include "eval/pst.h"

EvalWeights eval_weights = CLASSIC_WEIGHTS;

void set_eval_weights(const EvalWeights& w) {
    eval_weights = w;
    init_pst();
    rebuild_mobility();
    // Pawn and evaluation entries hold scores of the old weights.
    clear_eval_tables();
}
