// The command summary printed by "help".
#pragma once

// 50 entries, then a null entry.
extern const char* const help_text[];
