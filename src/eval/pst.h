// Building the piece-square table from the evaluation's weights.
#pragma once

#include "core/pst.h"

void init_pst();
