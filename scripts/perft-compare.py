#!/usr/bin/env python3
"""Compares build/vantrell-perft with another engine's UCI "go perft" (Debian's
stockfish by default) over the positions of an EPD perft file.

For every position and depth whose totals differ it walks down the divide output
to the lines where one program has a move the other lacks, and prints them.

usage: scripts/perft-compare.py [--max-nodes N] [--engine PATH] [--perft PATH] FILE.epd
"""

import argparse
import subprocess
import sys


def uci_run(engine, commands):
    """Runs one UCI session with the given commands and returns its output lines."""
    text = "\n".join(["uci", "isready"] + commands + ["quit"]) + "\n"
    out = subprocess.run([engine], input=text, capture_output=True, text=True, check=True)
    return out.stdout.splitlines()


def uci_position(fen, moves):
    return "position fen " + fen + (" moves " + " ".join(moves) if moves else "")


def uci_divide(engine, fen, moves, depth):
    counts = {}
    for line in uci_run(engine, [uci_position(fen, moves), f"go perft {depth}"]):
        if ": " in line and not line.startswith(("Nodes", "info", "id ", "option")):
            move, n = line.split(": ", 1)
            if n.strip().isdigit():
                counts[move.strip()] = int(n)
    return counts


def uci_fen(engine, fen, moves):
    for line in uci_run(engine, [uci_position(fen, moves), "d"]):
        if line.startswith("Fen: "):
            return line[5:].strip()
    raise RuntimeError("no Fen line from the engine")


def our_divide(perft, fen, depth):
    out = subprocess.run([perft, "--divide", str(depth), fen], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.strip())
    counts = {}
    for line in out.stdout.splitlines():
        if ": " in line and not line.startswith("time:"):
            move, n = line.split(": ", 1)
            counts[move] = counts.get(move, 0) + int(n)
    return counts


def explain(args, fen, moves, depth, found):
    """Collects up to six lines (move lists) where one side has a move the other lacks."""
    if len(found) >= 6:
        return
    here = uci_fen(args.engine, fen, moves)
    ours = our_divide(args.perft, here, depth)
    theirs = uci_divide(args.engine, fen, moves, depth)
    for m in sorted(set(ours) | set(theirs)):
        a, b = ours.get(m), theirs.get(m)
        if a == b:
            continue
        if a is None or b is None:
            found.append((moves + [m], "only theirs" if a is None else "only ours", here))
        elif depth > 1:
            explain(args, fen, moves + [m], depth - 1, found)
        if len(found) >= 6:
            return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("epd")
    parser.add_argument("--max-nodes", type=int, default=5_000_000)
    parser.add_argument("--engine", default="/usr/games/stockfish")
    parser.add_argument("--perft", default="build/vantrell-perft")
    args = parser.parse_args()

    differing = 0
    with open(args.epd) as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            fields = line.split(";")
            fen = fields[0].strip()
            for field in fields[1:]:
                depth_text, published = field.split()
                depth, published = int(depth_text[1:]), int(published)
                if published > args.max_nodes:
                    break
                ours = our_divide(args.perft, fen, depth)
                theirs = uci_divide(args.engine, fen, [], depth)
                a, b = sum(ours.values()), sum(theirs.values())
                if b != published:
                    print(f"#{number} D{depth}: the other engine gives {b}, published {published}")
                if a == b:
                    continue
                differing += 1
                roots = [m for m in sorted(set(ours) | set(theirs)) if ours.get(m) != theirs.get(m)]
                print(f"#{number} {fen} D{depth}: ours {a}, theirs {b} (published {published})")
                print("   root moves that differ: " + ", ".join(
                    f"{m} {ours.get(m, '-')}/{theirs.get(m, '-')}" for m in roots))
                found = []
                explain(args, fen, [], depth, found)
                for moves, side, where in found:
                    print(f"   line {' '.join(moves)}: {side} (position {where})")
    print(f"{differing} position/depth pairs differ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
