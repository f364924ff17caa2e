#!/usr/bin/env python3
"""Plays the games the shipped opening book is built from.

Engines from Debian's packages (stockfish, toga2, glaurung, gnuchess) play each other from the
opening lines of pgn-extract's eco.pgn. Stockfish, not searching, referees every move: it lists the
legal moves (perft 1) and the position (FEN), so illegal moves, mate, stalemate, repetition, the
fifty-move rule and bare kings are caught here. Games that drag on are adjudicated from the
players' own scores. The moves are written in coordinate notation and turned into SAN by
pgn-extract afterwards (see make_games.sh).

  make_games.py WORKER WORKERS GAMES OUT.pgn

Plays GAMES games, the WORKER-th share (0-based) of the opening lines, appending each finished game
to OUT.pgn at once, so a stopped run keeps what it played.
"""
import random
import subprocess
import sys

ECO = "/usr/share/pgn-extract/eco.pgn"
MOVE_MS = 60
WIN_SCORE = 700  # centipawns, White's view, held for WIN_PLIES plies by both players
WIN_PLIES = 6
DRAW_SCORE = 15
DRAW_PLIES = 12
DRAW_FROM_PLY = 80
MAX_PLIES = 260

ENGINES = [
    ("Stockfish 15.1", ["/usr/games/stockfish"], {"Threads": "1", "Hash": "16"}),
    ("Stockfish 15.1 skill 6", ["/usr/games/stockfish"],
     {"Threads": "1", "Hash": "16", "Skill Level": "6"}),
    ("Toga II 3.0", ["/usr/games/toga2"], {"Hash": "16", "OwnBook": "false"}),
    ("Glaurung 2.2", ["/usr/games/glaurung"], {"Threads": "1", "Hash": "16", "OwnBook": "false"}),
    ("GNU Chess 6.2.7", ["/usr/games/gnuchess", "--uci"], {"Hash": "16", "OwnBook": "false"}),
]


class Uci:
    def __init__(self, cmd, options):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        for name, value in options.items():
            self.send(f"setoption name {name} value {value}")
        self.ready()

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def read(self):
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("engine closed its output")
        return line.strip()

    def wait_for(self, word):
        while True:
            line = self.read()
            if line.split()[:1] == [word]:
                return line

    def ready(self):
        self.send("isready")
        self.wait_for("readyok")

    def position(self, moves):
        self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))

    def think(self, moves):
        """Best move and last score (side to move's view, mates as +-100000)."""
        self.position(moves)
        self.send(f"go movetime {MOVE_MS}")
        score = None
        while True:
            words = self.read().split()
            if words[:1] == ["bestmove"]:
                return (words[1] if len(words) > 1 else "(none)"), score
            if "score" in words:
                i = words.index("score")
                kind, value = words[i + 1], int(words[i + 2])
                score = value if kind == "cp" else (100000 if value > 0 else -100000)

    def quit(self):
        try:
            self.send("quit")
            self.p.wait(timeout=5)
        except Exception:
            self.p.kill()


class Referee(Uci):
    def inspect(self, moves):
        """Legal moves, FEN and whether the side to move is in check."""
        self.position(moves)
        self.send("d")
        fen, checkers = None, ""
        while True:
            line = self.read()
            if line.startswith("Fen:"):
                fen = line[4:].strip()
            elif line.startswith("Checkers:"):
                checkers = line[9:].strip()
                break
        self.send("go perft 1")
        legal = set()
        while True:
            line = self.read()
            if line.startswith("Nodes searched"):
                break
            if ":" in line:
                legal.add(line.split(":")[0].strip())
        return legal, fen, checkers != ""


def eco_lines():
    out = subprocess.run(["/usr/games/pgn-extract", "-s", "-Wuci", "--notags", ECO],
                         capture_output=True, text=True, check=True).stdout
    lines = []
    for text in out.split("\n\n"):
        moves = [w for w in text.split() if w not in ("*",)]
        if moves:
            lines.append(moves)
    return lines


def bare_material(fen):
    men = [c for c in fen.split()[0] if c.isalpha() and c not in "Kk"]
    return not men or (len(men) == 1 and men[0] in "NBnb")


def play(white, black, referee, opening):
    """Moves, result and reason of one game."""
    moves = []
    seen = {}
    scores = []  # White's view, one per engine move
    for engine in (white, black):
        engine.send("ucinewgame")
        engine.ready()
    plies_total = 0
    while True:
        legal, fen, in_check = referee.inspect(moves)
        stm_white = fen.split()[1] == "w"
        if not legal:
            if in_check:
                return moves, ("0-1" if stm_white else "1-0"), "checkmate"
            return moves, "1/2-1/2", "stalemate"
        placement = " ".join(fen.split()[:4])
        seen[placement] = seen.get(placement, 0) + 1
        if seen[placement] >= 3:
            return moves, "1/2-1/2", "repetition"
        if int(fen.split()[4]) >= 100:
            return moves, "1/2-1/2", "fifty moves"
        if bare_material(fen):
            return moves, "1/2-1/2", "insufficient material"
        if plies_total < len(opening):
            move = opening[plies_total]
            if move not in legal:
                raise RuntimeError(f"opening move {move} not legal")
        else:
            engine = white if stm_white else black
            move, score = engine.think(moves)
            if move not in legal:
                raise RuntimeError(f"illegal move {move} by engine")
            if score is not None:
                scores.append(score if stm_white else -score)
            verdict = adjudicate(scores, len(moves))
            if verdict:
                moves.append(move)
                return moves, verdict[0], verdict[1]
        moves.append(move)
        plies_total += 1
        if len(moves) >= MAX_PLIES:
            last = scores[-1] if scores else 0
            if abs(last) < 200:
                return moves, "1/2-1/2", "adjudicated: long game level"
            return moves, ("1-0" if last > 0 else "0-1"), "adjudicated: long game"


def adjudicate(scores, ply):
    tail = scores[-WIN_PLIES:]
    if len(tail) == WIN_PLIES:
        if all(s >= WIN_SCORE for s in tail):
            return "1-0", "adjudicated: White wins"
        if all(s <= -WIN_SCORE for s in tail):
            return "0-1", "adjudicated: Black wins"
    tail = scores[-DRAW_PLIES:]
    if ply >= DRAW_FROM_PLY and len(tail) == DRAW_PLIES and all(abs(s) <= DRAW_SCORE for s in tail):
        return "1/2-1/2", "adjudicated: level"
    return None


def pgn_text(round_no, white, black, result, reason, moves):
    tags = [("Event", "tavorin book games"), ("Site", "tavorin"), ("Date", "2026.12.22"),
            ("Round", str(round_no)), ("White", white), ("Black", black), ("Result", result)]
    tags += [("Termination", reason), ("TimeControl", f"{MOVE_MS}ms/move")]
    head = "".join(f'[{k} "{v}"]\n' for k, v in tags)
    body = []
    for i, m in enumerate(moves):
        body.append((f"{i // 2 + 1}. " if i % 2 == 0 else "") + m)
    return head + "\n" + " ".join(body) + " " + result + "\n\n"


def start_engines():
    engines = [(name, Uci(cmd, opts)) for name, cmd, opts in ENGINES]
    referee = Referee(["/usr/games/stockfish"], {"Threads": "1", "Hash": "1"})
    return engines, referee


def stop_engines(engines, referee):
    for _, e in engines:
        e.quit()
    referee.quit()


def games_done(name, worker):
    """How far a stopped run of this worker got: one past the last game it wrote (games lost to a
    failed engine leave gaps, so counting the games would play some openings twice)."""
    last = 0
    try:
        with open(name) as f:
            for line in f:
                if line.startswith("[Round "):
                    last = max(last, int(line.split('"')[1]) - worker * 100000)
    except OSError:
        pass
    return last


def main():
    worker, workers, games, out_name = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rng = random.Random(1000 + worker)
    lines = eco_lines()
    mine = [l for i, l in enumerate(lines) if i % workers == worker]
    done = games_done(out_name, worker)  # a run that was stopped goes on where it stood
    engines, referee = start_engines()
    with open(out_name, "a") as out:
        for g in range(games):
            opening = mine[(g // 2) % len(mine)]
            a, b = rng.sample(range(len(engines)), 2)
            if g < done:
                continue
            if g % 2:
                a, b = b, a
            (wname, w), (bname, bl) = engines[a], engines[b]
            try:
                moves, result, reason = play(w, bl, referee, opening)
            except (RuntimeError, OSError) as e:
                # An engine that failed takes the game with it; all start afresh.
                print(f"worker {worker} game {g}: {e}", file=sys.stderr)
                stop_engines(engines, referee)
                engines, referee = start_engines()
                continue
            out.write(pgn_text(worker * 100000 + g + 1, wname, bname, result, reason, moves))
            out.flush()
    stop_engines(engines, referee)

if __name__ == "__main__":
    main()
