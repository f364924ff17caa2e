#!/usr/bin/env python3
"""Puts the shipped games back into the work files of the workers that played them (the Round tag
says which: worker * 100000 + game + 1), so that make_games.py goes on after them.

  split_games.py GAMES.pgn.gz WORKDIR
"""
import gzip
import sys


def main():
    source, work = sys.argv[1], sys.argv[2]
    with gzip.open(source, "rt") as f:
        text = f.read()
    games, current = [], []
    for line in text.splitlines(keepends=True):
        if line.startswith("[Event ") and current:
            games.append("".join(current))
            current = []
        current.append(line)
    if current:
        games.append("".join(current))
    by_worker = {}
    for game in games:
        round_no = int(game.split('[Round "')[1].split('"')[0])
        by_worker.setdefault((round_no - 1) // 100000, []).append(game.rstrip("\n") + "\n\n")
    for worker, mine in sorted(by_worker.items()):
        with open(f"{work}/games{worker}.pgn", "w") as out:
            out.write("".join(mine))
        print(f"worker {worker}: {len(mine)} games")


if __name__ == "__main__":
    main()
