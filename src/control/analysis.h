// Analysis mode: untimed searches of the game position until input ends them.
#pragma once

enum class AnalysisEnd {
    by_itself,  // a search ended by itself (one legal move, no move, the depth limit)
    exited,     // "exit", or the input ended
    quit,       // "quit"
};

// Analyses the game position; a search stopped by a position change or "?" starts again on
// the game position as it then is.
[[nodiscard]] AnalysisEnd run_analysis();
