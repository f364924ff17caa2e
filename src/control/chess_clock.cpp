#include "control/chess_clock.h"

ChessClock chess_clock;
