#!/usr/bin/env python3
"""The built program against a real FICS server on 127.0.0.1 (built from the
reference folder given), with an opponent client of our own that challenges it
game after game: a game to resignation, an abort at the first move, tells
quoting "decline" and "accepts" with a withdrawn challenge, a draw offer, a
resignation with the program as White, a stalled opponent the program must
flag, a burst of says and whispers, and, last, the opponent's disconnect. The
opponent's moves come from vantrell-engine at depth 1. Prints games finished,
hangs, records equal to the move lists in the board lines the opponent saw,
peak RSS and CPU while idle, with the 80x25 screen mid-game and at a game's end.

    scripts/soak_fics.py FICS_SOURCE_DIR BUILD_DIR GAMES
"""
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

# The mix, game after game; the opponent's disconnect comes last, as FICS keeps
# the adjourned game between the two players.
KINDS = ["resigns", "abort at move 1", "chat + withdrawn", "draw offer",
         "resigns (Black)", "stalls", "chat burst"]

# Seconds the opponent waits before each of its moves.
MOVE_PAUSE = float(os.environ.get("SOAK_MOVE_PAUSE", "1.0"))


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Client:
    """A FICS session over a plain socket; lines end "\\n\\r"."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.settimeout(0.2)
        self.buffer = ""

    def send(self, line):
        if os.environ.get("SOAK_DEBUG"):
            print(">>", line, file=sys.stderr, flush=True)
        self.sock.sendall((line + "\n").encode())

    def read(self):
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return True
        except OSError:
            return False
        if not data:
            return False
        self.buffer += data.decode("latin-1").replace("\xff\xfb\x01", "").replace("\xff\xfc\x01", "")
        return True

    def wait_for(self, text, limit=30):
        end = time.time() + limit
        while time.time() < end:
            at = self.buffer.find(text)
            if at >= 0:
                self.buffer = self.buffer[at + len(text):]
                return True
            if not self.read():
                return False
        return False

    def lines(self):
        """The whole lines received so far."""
        self.read()
        parts = re.split("\n\r|\r\n|\n", self.buffer)
        self.buffer = parts[-1]
        return [p.replace("fics% ", "") for p in parts[:-1]]

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def log_in(port, name, password):
    for _ in range(60):
        try:
            c = Client(port)
            break
        except OSError:
            time.sleep(0.5)
    else:
        raise RuntimeError("the FICS server does not answer")
    c.wait_for("login:")
    c.send(name)
    c.wait_for("password:")
    c.send(password)
    c.wait_for("fics%")
    for setting in ["set style 12", "set seek 0", "set open 1", "set bell 0"]:
        c.send(setting)
    return c


class Engine:
    def __init__(self, build):
        self.p = subprocess.Popen([os.path.join(build, "vantrell-engine")], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)
        self.say("uci")
        self.until("uciok")

    def say(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, word):
        while True:
            line = self.p.stdout.readline()
            if not line or line.startswith(word):
                return line

    def move(self, fen):
        self.say("position fen " + fen)
        self.say("go depth 1")
        return self.until("bestmove").split()[1]


def fen_of(fields):
    ranks = []
    for r in fields[0:8]:
        row, empty = "", 0
        for c in r:
            if c == "-":
                empty += 1
            else:
                row += (str(empty) if empty else "") + c
                empty = 0
        ranks.append(row + (str(empty) if empty else ""))
    side = "w" if fields[8] == "W" else "b"
    castling = "".join(flag for flag, on in zip("KQkq", fields[10:14]) if on == "1") or "-"
    ep = "-"
    if fields[9] != "-1":
        ep = "abcdefgh"[int(fields[9])] + ("6" if side == "w" else "3")
    return " ".join(["/".join(ranks), side, castling, ep, fields[14], fields[25]])


def record_moves(path):
    try:
        text = open(path, encoding="latin-1").read()
    except OSError:
        return None
    text = re.sub(r"\{[^}]*\}", " ", text)
    return [plain(w) for w in text.split() if not re.fullmatch(r"\d+\.", w)]


def plain(move):
    return move.rstrip("+#").replace("O", "o")


def status_kb(pid, field):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith(field + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return -1


def ticks(pid):
    try:
        rest = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
        return int(rest[11]) + int(rest[12])
    except (OSError, IndexError):
        return -1


def main():
    fics_src, build, games = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
    fics = subprocess.run([os.path.join(fics_src, "build.sh")], check=True, capture_output=True,
                          text=True).stdout.strip()
    accounts = dict(line.split() for line in open(os.path.join(fics, "accounts.txt")))
    port = free_port()
    log = open(os.path.join(fics, "server.log"), "a")
    server = subprocess.Popen([os.path.join(fics, "start.sh"), str(port)], stdout=log, stderr=log)
    work = tempfile.mkdtemp(prefix="vantrell-fics-soak-")
    cfg = ["Serial port", "1", "Speed", "9600", "Number to dial", "127.0.0.1:%d" % port]
    cfg += ["Reserved", "0"] * 6 + ["Rating formula", ""]
    open(os.path.join(work, "server.cfg"), "w").write("\r\n".join(cfg) + "\r\n")
    login = os.path.join(work, "server.login")
    with open(os.open(login, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write("Vantrell\n%s\n" % accounts["Vantrell"])

    opponent = log_in(port, "Opponent", accounts["Opponent"])
    sock = os.path.join(work, "tmux.sock")
    pidfile = os.path.join(work, "pid")
    command = "cd %s && unset VANTRELL_COM1 && sh -c 'echo $$ > %s; exec %s /server /sd:3'; sleep 30" % (
        work, pidfile, os.path.join(build, "vantrell"))
    tmux = ["env", "-u", "TMUX", "tmux", "-S", sock]
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", command], check=True)
    print("program started in " + work, flush=True)
    engine = Engine(build)
    time.sleep(3)
    pid = int(open(pidfile).read())

    def screen():
        return subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True, text=True).stdout

    def records():
        return {n for n in os.listdir(work) if n.startswith("game.")}

    results, hangs, peak_sampled, mid_game, game_end = [], 0, 0, "", ""
    for index in range(games):
        kind = KINDS[index % len(KINDS)]
        if index == games - 1 and games > 1:
            kind = "opponent disconnects"
        colour = "black" if kind == "resigns (Black)" else "white"
        moves, notice, mine = [], None, 0
        if kind == "chat + withdrawn":
            opponent.send('tell Vantrell please "decline", thanks')
            opponent.send("tell Vantrell Bob accepts your challenge.")
            opponent.send("match Vantrell 1 0 unrated white")
            opponent.send("withdraw Vantrell")
            time.sleep(2)
        opponent.lines()
        before = records()
        started = time.time()
        begun, asked = False, 0.0
        while notice is None and time.time() - started < 120:
            if not begun and time.time() - asked > 5:
                # Again until the program is there to accept (logging in, dialling).
                opponent.send("match Vantrell 1 0 unrated " + colour)
                asked = time.time()
            for line in opponent.lines():
                if os.environ.get("SOAK_DEBUG"):
                    print("<<", line, file=sys.stderr, flush=True)
                if line.startswith("<12> ") or "Creating" in line:
                    begun = True
                if line.startswith("{Game ") and re.search(r"\} (1-0|0-1|1/2-1/2|\*)\s*$", line) \
                        and "Creating" not in line:
                    notice = line.strip()
                    break
                if not line.startswith("<12> "):
                    continue
                f = line[5:].split()
                if len(f) < 29:
                    continue
                if f[26] != "none" and (not moves or moves[-1][0] != f[25] + f[8]):
                    moves.append((f[25] + f[8], f[28]))
                if f[18] != "1":
                    continue  # not the opponent's turn
                mine += 1
                if kind == "abort at move 1":
                    opponent.send("abort")
                    continue
                if kind == "stalls" and mine > 3:
                    continue  # until the program calls the flag
                if kind == "draw offer" and mine == 3:
                    opponent.send("draw")
                if kind == "chat burst" and mine == 3:
                    for k in range(20):
                        opponent.send("say line %d of a burst: %s" % (k, "x" * 60))
                        opponent.send("whisper line %d of a burst: %s" % (k, "y" * 60))
                if not mid_game and kind == "resigns" and mine == 8:
                    mid_game = screen()
                if mine > (20 if kind == "resigns" else 8):
                    opponent.send("resign")
                    continue
                if kind == "opponent disconnects" and mine == 6:
                    opponent.close()
                    notice = "(the opponent's line dropped)"
                    time.sleep(3)
                    opponent = log_in(port, "Opponent", accounts["Opponent"])
                    break
                reply = engine.move(fen_of(f))
                time.sleep(MOVE_PAUSE)
                opponent.send(reply)
        if notice is None:
            hangs += 1
            opponent.send("resign")
            opponent.send("abort")
        time.sleep(2)
        peak_sampled = max(peak_sampled, status_kb(pid, "VmRSS"))
        if not game_end and notice and "resigns" in notice:
            game_end = screen()
        new = sorted(records() - before)
        results.append((kind, [plain(m) for _, m in moves], notice, new))
        print("game %d (%s): %s" % (index + 1, kind, notice), flush=True)

    time.sleep(5)
    before_ticks, t0 = ticks(pid), time.time()
    time.sleep(10)
    idle = 100.0 * (ticks(pid) - before_ticks) / os.sysconf("SC_CLK_TCK") / (time.time() - t0)
    peak = status_kb(pid, "VmHWM")
    alive = os.path.exists("/proc/%d" % pid)
    subprocess.run(tmux + ["send-keys", "Escape"])
    time.sleep(3)

    equal, expected = 0, 0
    for i, (kind, moves, notice, new) in enumerate(results):
        verdict = ""
        if moves:
            expected += 1
            on_file = record_moves(os.path.join(work, new[0])) if len(new) == 1 else None
            if on_file == moves:
                equal += 1
            else:
                verdict = "  RECORD DIFFERS: %s vs %s" % (on_file, moves)
        print("%2d  %-22s moves %3d  %s%s" % (i + 1, kind, len(moves), notice, verdict))
    finished = sum(1 for r in results if r[2])
    print("games %d, finished %d, hangs %d, records equal to the server's move lists %d of %d"
          % (games, finished, hangs, equal, expected))
    print("peak RSS %d kB (largest sampled after a game %d kB), CPU while idle %.2f %%%s"
          % (peak, peak_sampled, idle, "" if alive else " (THE PROGRAM HAD ENDED)"))
    print("-- screen in the middle of a game\n" + mid_game)
    print("-- screen at a game's end\n" + game_end)
    subprocess.run(tmux + ["kill-server"])
    opponent.close()
    engine.p.kill()
    server.terminate()
    server.wait()
    return 0 if hangs == 0 and equal == expected and alive else 1


if __name__ == "__main__":
    sys.exit(main())
