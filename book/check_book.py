#!/usr/bin/env python3
"""Walks an opening book the way the engine plays it and scores the positions it leaves it in.

  check_book.py TAVORIN_DIR [WALKS]

TAVORIN_DIR holds the tavorin program, tavorin.ini and book.dat (run/ after scripts/play.sh).
Each walk starts a new game in force mode and asks "book" for the candidate table, plays the
candidate the engine would choose (the highest rating, random part included) and goes on until
the book has no move with a rating above 0. Stockfish (depth 16) then scores the position; the
summary gives the depth and the score (White's view, centipawns) at which the walks left the book.
"""
import statistics
import subprocess
import sys


def coord(long_move):
    """Ng1-f3 -> g1f3, e7-e8=Q -> e7e8q, Ke1-g1 -> e1g1."""
    text = long_move.lstrip("KQRBN")
    move = text[0:2] + text[3:5]
    if "=" in text:
        move += text[text.index("=") + 1].lower()
    return move


def book_choice(engine):
    engine.stdin.write("book\nname END\n")
    engine.stdin.flush()
    best, best_v = None, 0
    while True:
        line = engine.stdout.readline()
        if not line or line.startswith("Hello END"):
            return best
        words = line.split()
        if len(words) == 7 and "-" in words[0] or len(words) == 7 and "x" in words[0]:
            v = int(words[6])
            if v > best_v:
                best, best_v = words[0], v


def walk(folder):
    engine = subprocess.Popen(["./tavorin"], cwd=folder, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    engine.stdin.write("force\n")
    moves = []
    while True:
        m = book_choice(engine)
        if m is None:
            break
        moves.append(coord(m))
        engine.stdin.write(moves[-1] + "\n")
    engine.stdin.write("quit\n")
    engine.stdin.flush()
    engine.wait()
    return moves


def score(stockfish, moves):
    stockfish.stdin.write("position startpos moves " + " ".join(moves) + "\ngo depth 16\n")
    stockfish.stdin.flush()
    value = 0
    while True:
        words = stockfish.stdout.readline().split()
        if words[:1] == ["bestmove"]:
            break
        if "score" in words:
            i = words.index("score")
            value = int(words[i + 2]) if words[i + 1] == "cp" else 10000 * (1 if int(words[i + 2]) > 0 else -1)
    return value if len(moves) % 2 == 0 else -value


def main():
    folder = sys.argv[1]
    walks = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    stockfish = subprocess.Popen(["/usr/games/stockfish"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
    depths, scores = [], []
    for _ in range(walks):
        moves = walk(folder)
        depths.append(len(moves))
        scores.append(score(stockfish, moves))
        print(len(moves), scores[-1], " ".join(moves), flush=True)
    stockfish.stdin.write("quit\n")
    stockfish.stdin.flush()
    print(f"walks {walks}: left the book after {statistics.mean(depths):.1f} half-moves "
          f"(min {min(depths)}, max {max(depths)}); score there: median {statistics.median(scores)}, "
          f"|score| <= 50: {sum(abs(s) <= 50 for s in scores)}, <= 100: "
          f"{sum(abs(s) <= 100 for s in scores)}, > 200: {sum(abs(s) > 200 for s in scores)}")


if __name__ == "__main__":
    main()
