/*
 * Holds the listing that the help command prints. handle_help walks the array from the top, writes
 * each entry with fputs, adds a newline and stops at the null pointer. The entries are therefore
 * plain text, not format strings: a percent sign would need no doubling. The include above is
 * needed for linkage too: a const array at namespace scope is local to its source file unless an
 * earlier declaration makes it extern, and handle_help reads it from another one.
 */
#include "driver/help_text.h"

// One element may span several literals, which the compiler joins when no comma stands between
// them; a comma forgotten after an entry would silently glue it to the next. An entry that ends in
// a newline, such as "build", is followed by a blank line, because the printing loop adds its own.
// The order here is only the order of printing. Ranges such as 1 to 64 for "multipv" are typed
// into the text, so a changed limit has to be changed here by hand. The null pointer must stay
// last, or the loop would run past the array.
const char* const help_text[] = {
    ". -- Send a search status update while analyzing.",
    "? -- Move now.",
    "accepted -- Response to the feature command.",
    "analyze -- Enter analyze mode.",
    "build <pgn> <book> <size> <half_plies> <color>\n"
    "\tBuild book from <pgn> file and save it to <book>.\n"
    "\tAllocate <size> book entries during build.\n"
    "\tConsider only the first <half_plies> - 1 half-moves of each game.\n"
    "\n"
    "\t<color>=white/black/both: the positions of which movers to keep.\n",
    "book <on/off> -- Turns book usage on/off.",
    "computer -- Inform Tavorin that the opponent is also a computer chess engine.",
    "black -- Black is to move and the engine plays White (protocol 1).",
    "d -- Debugging command to print the current board.",
    "easy -- Turn off pondering.",
    "egbb_cache_size -- Set the egbb (endgame bitbase) cache size in megabytes.",
    "egbb_load_type -- Set the egbb load type:\n"
    "\t 0 = none\n"
    "\t 1 = all 3/4 men\n"
    "\t 2 = selective loading of 5 men (not implemented yet)\n"
    "\t 3 = all 5 men\n",
    "egbb_path -- Set the egbb path.",
    "eht -- Set evaluation hash table size in megabytes.",
    "elo <N> -- The Elo rating to play at with 'limit_strength on' (280 to 2920).",
    "exclude <move/all> -- Leave the move (or every move) out of the analysis of this position.",
    "exit -- Leave analysis mode.",
    "force -- Set the engine to play neither color ('force mode'). Stop clocks.",
    "go -- Leave force mode and set the engine to play the color that is on move.",
    "hard -- Turn on pondering (thinking on the opponent's time or permanent brain).",
    "help -- Produce this listing of supported commands.",
    "history -- Debugging command to print game history.",
    "ht -- Set hash table size in megabytes.",
    "include <move/all> -- Put an excluded move (or every move) back into the analysis.",
    "level -- level <MPS> <BASE> <INC> {Set time controls}.",
    "limit_strength <on/off> -- Play at the strength 'elo' sets instead of the 'skill' level.",
    "log -- 'log on' turns log on and 'log off' turns log off.",
    "memory <N> -- Transposition table of at most N megabytes (sent by xboard).",
    "merge <book1> <book2> <book> <w1> <w2> -- merge two books with weights <w1> and <w2> and "
    "save the result in <book>.",
    "mirror -- Debugging command to mirror the current board.",
    "moves -- Debugging command to print all possible moves for the current board.",
    "mt/cores -- Set the number of parallel threads of execution.",
    "multipv <N> -- Search and show the best N moves, each with its line (1 to 64).",
    "name -- Tell tavorin who you are.",
    "new -- Reset the board to the standard chess starting position.",
    "nodes <N> -- Stop every search after N nodes (0: no limit), besides the clock.",
    "nopost -- Ignored: thinking is still shown ('pvstyle 1' hides it).",
    "option <NAME>=<VALUE> -- Change a setting of xboard's engine settings dialog.",
    "otim -- otim N {Set a clock that belongs to the opponent in centiseconds.}",
    "perft -- perft <depth> performs a move generation count to <depth>.",
    "ping <N> -- Answered by pong <N> once the commands before it are done.",
    "ponder <on/off> -- Turn pondering on or off, as 'hard' and 'easy'.",
    "pht -- Set pawn hash table size in megabytes.",
    "post -- Ignored: thinking is shown unless 'pvstyle 1' is set.",
    "protover -- protover <N> {Command sent immediately after the 'xboard' command.}",
    "pvstyle -- pvstyle <N> sets the style of the thinking output: 0 thinking lines, 1 only "
    "one row of statistics per search.",
    "quit -- The chess engine should immediately exit.",
    "random -- This GnuChess command is ignored.",
    "rejected -- Response to the feature command.",
    "remove -- The user asks to back up a full move.",
    "resign <RESIGN_VALUE> -- Sets resign value.",
    "result -- Sets the game result.",
    "rules <classic/modern> -- The search's selectivity rules: classic (the default) or modern; "
    "a change during a search counts from the next one.",
    "runeval -- runeval <epdfile> runs the evaluation function on EPD file <epdfile>.",
    "runsearch -- runsearch <epdfile> runs the engine search on EPD file <epdfile>.",
    "score -- score runs the evaluation function on the current position.",
    "sd -- sd <DEPTH> {The engine should limit its thinking to <DEPTH> ply.}",
    "setboard -- setboard <FEN> is used to set up FEN position <FEN>.",
    "skill <N> -- Playing level from 0 (weakest) to 20 (full strength, the default).",
    "skill_seed <N> -- Seed of the level's choices of moves; 0 is a new seed every run.",
    "st -- st <TIME> {Set time controls search time in seconds.}",
    "time -- time <N> {Set a clock that belongs to the engine in centiseconds.}",
    "undo -- The user asks to back up one half move.",
    "weights <file/classic/modern/default> -- Evaluate with the weights of a weights file, the "
    "built-in classic or fitted (modern) ones, or those of the rules (default: classic under "
    "classic rules, modern under modern rules); 'weights' alone names those in force, 'weights "
    "write <file>' writes them to a file.",
    "white -- White is to move and the engine plays Black (protocol 1).",
    "xboard -- Request xboard mode (the default).",
    nullptr,
};
