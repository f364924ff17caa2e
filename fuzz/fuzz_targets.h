// The fuzz targets. Each takes one input of any bytes and aborts (through fuzz::fail or a
// sanitizer) only on a fault; the libFuzzer entry and the replay test both call them.
#pragma once

#include <cstddef>
#include <cstdint>

// FEN text through the parser and "setboard", then every derived table checked.
void fuzz_fen(const std::uint8_t* data, std::size_t size);
// Input lines through the command interpreter, read from standard input like a front end's.
void fuzz_commands(const std::uint8_t* data, std::size_t size);
// An EPD file through "runeval" and "runsearch".
void fuzz_epd(const std::uint8_t* data, std::size_t size);
// A PGN file through "build", and the book it writes.
void fuzz_pgn(const std::uint8_t* data, std::size_t size);
// Two book files, probed and merged.
void fuzz_book(const std::uint8_t* data, std::size_t size);
// A bitbase table file, opened, read and probed by the library's code.
void fuzz_bitbase(const std::uint8_t* data, std::size_t size);
// A configuration file "tavorin.ini", read as at start-up.
void fuzz_config(const std::uint8_t* data, std::size_t size);
