/*
 * Defines one global table pair; both cache pointers start null.
 */
#include "core/thread_tables.h"

ThreadTables main_thread_tables;
