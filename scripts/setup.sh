#!/usr/bin/env bash
# Installs what the build needs on a Debian machine when it is missing.
set -euo pipefail
need=()
for pkg in g++ cmake make libgtest-dev libgmock-dev libncurses-dev tmux; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${need[@]}"
fi
