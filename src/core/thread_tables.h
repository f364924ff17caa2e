// A thread's own tables: the evaluation's pawn and evaluation caches. The Searcher a thread
// works on points to them, so the evaluation finds them without knowing about threads; the
// evaluation makes, sizes and clears them (eval/eval_tables.cpp).
#pragma once

struct PawnHashEntry;
struct EvalHashEntry;

struct ThreadTables {
    PawnHashEntry* pawn_hash = nullptr;
    EvalHashEntry* eval_hash = nullptr;
};

// The main thread's tables, which every Searcher points to until a thread slot takes it.
extern ThreadTables main_thread_tables;

// Gives a thread's tables the current sizes, zero-filled, and counts them among the tables that
// resizing and clearing reach; false (and no tables) when out of memory. Between searches only.
[[nodiscard]] bool open_thread_tables(ThreadTables& t);
// Gives them back; harmless on tables never opened.
void close_thread_tables(ThreadTables& t);
