// What the front end asks of the searches: written by the driver's commands (many of them read
// by the input poll while a search runs), acted on by search control.
#pragma once

// A search asked for while another one ran: the running one is stopped, and the interpreter
// call that started it runs the one asked for when it returns.
enum class SearchRequest {
    none,
    idle,         // only stop pondering ("force", "new" and the like while pondering)
    engine_turn,  // "go" while pondering
    analysis,     // "analyze" during any search but an analysis
};

struct SearchRequests {
    bool quit_requested;  // "quit", or the end of a UCI session: every search and loop ends
    bool analysis_mode;   // analysing: a stopped analysis search starts again
    SearchRequest search_request;
    // A new game or position arrived during a search: the tables are cleared once it has
    // returned, as the helper threads use their evaluation tables until then.
    bool tables_to_clear;
};

extern SearchRequests search_requests;
