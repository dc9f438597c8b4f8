#!/usr/bin/env bash
# Measures the program's memory (RSS) under a flood of chess-server text: the
# program runs in chess-server mode in tmux at 80x25, reached through a tcp: line
# whose peer (a small Python server on 127.0.0.1) answers the dial with CONNECT
# and then sends whispers and style-12 board lines as fast as the line takes
# them, which the program shows in its terminal phase. RSS is printed every few
# seconds; it should stay flat.
#
#   scripts/flood-rss.sh [SECONDS] [PROGRAM]     (default 60 s, build/vantrell)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
program=$(realpath "${2:-build/vantrell}")
command -v tmux > /dev/null || { echo "flood-rss: tmux is needed" >&2; exit 2; }
folder=$(mktemp -d)
session="vantrell-flood-$$"
cleanup() {
    tmux kill-session -t "$session" 2> /dev/null || true
    [ -n "${server_pid:-}" ] && kill "$server_pid" 2> /dev/null || true
    rm -rf "$folder"
}
trap cleanup EXIT

printf '%s\r\n' "Serial port" 1 Speed 115200 "Number to dial" flood R 0 R 0 R 0 R 0 R 0 R 0 \
    "Rating formula" "" > "$folder/server.cfg"

python3 - "$folder/port" "$seconds" <<'PY' &
import socket, sys, time
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
open(sys.argv[1], "w").write(str(listener.getsockname()[1]))
conn, _ = listener.accept()
data = b""
while b"\r" not in data:
    data += conn.recv(256)
conn.sendall(b"\r\nCONNECT 115200\r\n")
board = (b"<12> rnbqkbnr pppp-ppp -------- ----p--- ----P--- -------- PPPP-PPP RNBQKBNR W "
         b"4 1 1 1 1 0 7 Bob Carol 0 5 0 39 39 300 290 2 P/e7-e5 (0:05) e5 0 0 0\n\r")
whisper = b"Bob(1700)[7] whispers: 12 +0.31 Nf3 Nc6 Bb5 a6 Ba4 Nf6 o-o Be7 Re1 b5\n\r"
end = time.time() + float(sys.argv[2]) + 5
while time.time() < end:
    try:
        conn.sendall(board + whisper * 3)
    except OSError:
        break
PY
server_pid=$!
for _ in $(seq 50); do [ -s "$folder/port" ] && break; sleep 0.1; done
port=$(cat "$folder/port")

tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$folder' && VANTRELL_COM1=tcp:127.0.0.1:$port exec '$program' /server"
sleep 1
pid=$(tmux display-message -p -t "$session" '#{pane_pid}')
echo "flood-rss: $seconds s of server text into $program (pid $pid)"
start=$(date +%s)
while :; do
    now=$(( $(date +%s) - start ))
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2> /dev/null || echo gone)
    echo "t=${now}s RSS ${rss} kB"
    [ "$rss" = gone ] && break
    [ "$now" -ge "$seconds" ] && break
    sleep 10
done
