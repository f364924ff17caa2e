// "go", "ponderhit" and "stop": the search of the game position under the UCI clock, the
// thinking lines and "bestmove".
#pragma once

// words are the words after "go". Checks them all first (an unknown word or a missing or
// non-numeric value: "info string" error, no search), sets the clock, searches and prints
// "bestmove" (with "ponder" when the variation has a second move). "go infinite" and
// "go ponder" print it only after "stop" (or "ponderhit" for a ponder search).
void uci_go(char** words);

// While a "go ponder" search runs: the opponent played the predicted move; the search goes
// on under the clock given with "go". False when there is no ponder search.
[[nodiscard]] bool uci_ponderhit();

// While a search runs: stop it; its best move is announced.
void uci_stop();

// "stop" (or a "ponderhit" after the ponder search ended) arrived for the last "go".
[[nodiscard]] bool uci_stop_requested();

// True while a "go" search runs (the input poll is inside it).
[[nodiscard]] bool uci_searching();
