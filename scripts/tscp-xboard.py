#!/usr/bin/env python3
"""Runs TSCP 1.82 as an xboard engine for scripts/match.sh.

    scripts/tscp-xboard.py TSCP_DIR

TSCP_DIR holds a build of TSCP (its `tscp` program and book.txt, as TSCP's own
build.sh leaves them). TSCP speaks xboard's first protocol: this wrapper answers
"protover" with the features itself (so xboard does not wait for them), keeps
back the commands TSCP does not know (it would answer each with an error line),
and passes everything else on; TSCP's own output goes straight to xboard.
"""

import os
import subprocess
import sys

FEATURES = ('feature myname="TSCP 1.82" setboard=0 usermove=0 san=0 ping=0 sigint=0 '
            'sigterm=0 colors=1 time=1 draw=0 analyze=0 reuse=1 done=1')
# Commands TSCP does not know and that change nothing it does.
KEPT_BACK = {"accepted", "rejected", "random", "computer", "hard", "easy", "level", "name",
             "rating", "ics", "draw", "result", "variant", "memory", "cores", "option", "."}


def main():
    if len(sys.argv) != 2 or not os.access(os.path.join(sys.argv[1], "tscp"), os.X_OK):
        sys.stderr.write("usage: tscp-xboard.py TSCP_DIR (the folder of a tscp build)\n")
        return 2
    folder = os.path.abspath(sys.argv[1])
    # TSCP reads book.txt from its current directory.
    tscp = subprocess.Popen([os.path.join(folder, "tscp")], cwd=folder, stdin=subprocess.PIPE,
                            text=True, bufsize=1)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "protover":
            sys.stdout.write(FEATURES + "\n")
            sys.stdout.flush()
            continue
        if words[0] in KEPT_BACK:
            continue
        tscp.stdin.write(line if line.endswith("\n") else line + "\n")
        tscp.stdin.flush()
        if words[0] == "quit":
            break
    try:
        tscp.stdin.close()
    except BrokenPipeError:
        pass
    return tscp.wait()


if __name__ == "__main__":
    sys.exit(main())
