#!/usr/bin/env python3
"""Per-opponent figures of a match saved as PGN by xboard (scripts/match.sh).

    scripts/match-report.py PLAYER FILE.pgn [FILE.pgn ...]

For each opponent of PLAYER and for all games together: wins, losses, draws,
the score and the Elo difference with its 95% margin; the draws by repetition
and by the fifty-move rule split by PLAYER's own score at its last move before
the draw (+1.00 or better, between, -1.00 or worse, none given), and the games
PLAYER lost on time. The scores are xboard's move comments ({+0.25/7 0.3}),
which give each engine's score from its own side.
"""

import math
import re
import sys

SCORE = re.compile(r"^([+-]?\d+(?:\.\d+)?)/\d+")


def read_games(paths):
    games = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for chunk in re.split(r"\n(?=\[Event )", text):
            tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', chunk, re.M))
            if "White" not in tags:
                continue
            body = re.sub(r'^\[.*\]\s*$', "", chunk, flags=re.M)
            games.append((tags, body))
    return games


def moves_and_comments(body):
    """The movetext as (mover, comment) for each comment after a move, and the
    last comment (the one that tells how the game ended)."""
    items = []
    side = None
    last = ""
    for token in re.finditer(r"\{([^}]*)\}|(\d+)\.(\.\.)?|(\S+)", body):
        comment, number, dots, word = token.groups()
        if number is not None:
            side = "black" if dots else "white"
            continue
        if comment is not None:
            items.append((mover, comment.strip()))
            last = comment.strip()
            continue
        if word in ("1-0", "0-1", "1/2-1/2", "*"):
            break
        mover = side
        side = "black" if side == "white" else "white"
    return items, last


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


class Tally:
    def __init__(self):
        self.w = self.l = self.d = self.unfinished = 0
        self.points = []
        self.repetition = {"+1.00 or better": 0, "between": 0, "-1.00 or worse": 0, "no score": 0}
        self.fifty = dict.fromkeys(self.repetition, 0)
        self.time_losses = 0

    def line(self, name):
        n = len(self.points)
        out = [f"{name}: {n} games, +{self.w} -{self.l} ={self.d}"]
        if self.unfinished:
            out[0] += f" ({self.unfinished} unfinished)"
        if n:
            mean = sum(self.points) / n
            sd = math.sqrt(sum((p - mean) ** 2 for p in self.points) / n)
            margin = 1.96 * sd / math.sqrt(n)
            if 0 < mean < 1:
                low, high = elo(max(mean - margin, 1e-6)), elo(min(mean + margin, 1 - 1e-6))
                e = elo(mean)
                out[0] += f", score {100 * mean:.1f}%, Elo {e:+.0f} (95%: {low:+.0f} to {high:+.0f})"
            else:
                out[0] += f", score {100 * mean:.1f}%"
        rep = sum(self.repetition.values())
        out.append(f"  draws by repetition: {rep}" + (
            " (" + ", ".join(f"{k}: {v}" for k, v in self.repetition.items()) + ")" if rep else ""))
        fifty = sum(self.fifty.values())
        out.append(f"  draws by the fifty-move rule: {fifty}" + (
            " (" + ", ".join(f"{k}: {v}" for k, v in self.fifty.items()) + ")" if fifty else ""))
        out.append(f"  losses on time: {self.time_losses}")
        return "\n".join(out)


def bucket(score):
    if score is None:
        return "no score"
    if score >= 1.0:
        return "+1.00 or better"
    if score <= -1.0:
        return "-1.00 or worse"
    return "between"


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    player = sys.argv[1]
    tallies = {}
    total = Tally()
    for tags, body in read_games(sys.argv[2:]):
        white, black, result = tags.get("White"), tags.get("Black"), tags.get("Result", "*")
        if (white == player) == (black == player):
            continue
        colour = "white" if white == player else "black"
        opponent = black if colour == "white" else white
        items, last = moves_and_comments(body)
        own = None
        for mover, comment in items:
            m = SCORE.match(comment)
            if mover == colour and m:
                own = float(m.group(1))
        ending = last.lower()
        for t in (tallies.setdefault(opponent, Tally()), total):
            if result == "1/2-1/2":
                t.d += 1
                t.points.append(0.5)
                if "repetition" in ending:
                    t.repetition[bucket(own)] += 1
                elif "50" in ending or "fifty" in ending:
                    t.fifty[bucket(own)] += 1
            elif result in ("1-0", "0-1"):
                won = (result == "1-0") == (colour == "white")
                t.w += won
                t.l += not won
                t.points.append(1.0 if won else 0.0)
                if not won and "time" in ending:
                    t.time_losses += 1
            else:
                t.unfinished += 1
    for opponent in sorted(tallies):
        print(tallies[opponent].line(f"{player} against {opponent}"))
    print(total.line(f"{player} in all"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
