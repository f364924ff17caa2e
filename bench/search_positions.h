// Openings, middlegames and endgames the search benchmarks search, each with its depth in
// plies.
#pragma once

// Fixed, compiled-in workload for search benchmarks: each entry pairs a position, as FEN text,
// with the depth to search it to. Nothing here parses or checks the text, so a malformed entry
// shows up only where the FEN is read.
struct BenchPosition {
    // Points at a string literal, which lives as long as the program, so nobody frees it. The text
    // has all six FEN fields, with castling rights and move counters.
    const char* fen;
    // Runs from 8 for a crowded middlegame where both sides may castle to 16 for king and pawn
    // against king; one more ply costs far more when many moves are legal.
    int depth;
};

// Results compare only between runs over the same entries and depths, so any edit here starts a
// new baseline.
inline constexpr BenchPosition search_positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10},
    {"rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 9},
    {"r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 9},
    {"rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5", 9},
    {"rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 1 5", 9},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9", 9},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 8},
    {"r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13", 9},
    {"2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1N1B3/1PP1B1PP/R2Q1R1K w - - 0 15", 9},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 9},
    {"r1bqr1k1/pp1nbppp/2p2n2/3p2B1/3P4/2NBP3/PPQ1NPPP/R3K2R w KQ - 5 10", 9},
    {"rnb1kb1r/pp3ppp/4pn2/q1pp4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQkq - 1 6", 9},
    {"r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NBPPP/R2Q1RK1 w - - 0 10", 9},
    {"3r1rk1/p4ppp/1qp1bn2/2b1p3/4P3/1BN2Q2/PPP2PPP/R1B2RK1 w - - 0 14", 9},
    {"r1b1k2r/ppq2ppp/2n1pn2/2bp4/8/2NBPN2/PPQ2PPP/R1B1K2R w KQkq - 4 9", 9},
    {"2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - - 4 9", 9},
    {"r2qk2r/pp1b1ppp/2n1pn2/3p4/1b1P4/2NBPN2/PP3PPP/R1BQ1RK1 w kq - 3 9", 9},
    {"6k1/pp3ppp/2p5/8/3r4/6P1/PP3P1P/3R2K1 w - - 0 30", 12},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 12},
    {"8/5pk1/6p1/8/3B4/6P1/5PKP/2b5 b - - 0 40", 12},
    {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30", 12},
    {"8/8/4k3/8/2P5/8/1K6/8 b - - 0 50", 14},
    {"r5k1/1R3ppp/8/8/P7/8/5PPP/6K1 w - - 0 30", 12},
    {"3q2k1/5ppp/8/3Q4/8/8/5PPP/6K1 b - - 0 35", 10},
    {"8/8/1p3k2/p1p2p2/P1P2P2/1P3K2/8/8 w - - 0 45", 14},
    {"8/3k4/8/3K4/3P4/8/8/8 w - - 0 60", 16},
    {"5k2/8/5K2/4P3/8/8/8/8 w - - 0 60", 16},
    {"4r1k1/5ppp/8/8/2B5/8/5PPP/4R1K1 w - - 0 30", 11},
    {"2r3k1/5ppp/p3p3/1p6/3n4/P3B1P1/1P3P1P/2R3K1 w - - 0 28", 11},
    {"8/6pk/7p/8/3Q4/6PP/5PK1/1q6 w - - 0 50", 10},
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7", 9},
    {"r2q1rk1/1p2bppp/p1n1pn2/3p4/3P1B2/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 11", 9},
};
