// Joining two books into a third, weighting the learn values of each source.
#pragma once

// Streams both sources record by record; positions in both get their counts added. Prints
// progress and counts; a source or output that cannot be opened ends it without a word.
void merge_books(const char* name1, const char* name2, const char* name_out, double w1, double w2);
