#!/usr/bin/env bash
# Photographs the window in its main states: the splash, the activation page empty, with an
# error and with a tooltip, the offline dialog, and the splash and activation page in Arabic
# (right to left). The program talks to the local service simulator; everything runs inside a
# private network namespace under Xvfb, so no traffic leaves the machine and the namespace's one
# default route can be taken away to make the program go offline.
#
# Usage: tools/screenshots.sh [OUTPUT_DIR]   (needs build/tarn-vpn and build/tarn-service-sim;
#        TARN_BUILD_DIR picks another build tree). Prints the folder holding the PNG files.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
self="$root/tools/screenshots.sh"

# shellcheck source=tools/screenshot-sandbox.sh
source "$root/tools/screenshot-sandbox.sh"
screenshot_sandbox "$self" 600 "" "$@"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-screenshots-run.XXXXXX")
sim=""
app=""

stop_app() {
    if [ -n "$app" ]; then
        kill -TERM "$app" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
        app=""
    fi
}

cleanup() {
    stop_app
    if [ -n "$sim" ]; then
        kill -CONT "$sim" 2>/dev/null || true
        kill -TERM "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/home" "$tmp/cache" "$tmp/runtime" "$tmp/work"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
export TARN_RUNTIME_DIR="$tmp/runtime/tarn-vpn"

"$build/tarn-service-sim" --port 0 --cert-dir "$tmp/certs" --quiet --idle-stop 300 >"$tmp/sim.out" 2>&1 &
sim=$!
base=""
for _ in $(seq 100); do
    base=$(sed -n 's/^Base URL: *//p' "$tmp/sim.out")
    [ -n "$base" ] && break
    kill -0 "$sim" 2>/dev/null || { cat "$tmp/sim.out" >&2; echo "screenshots: the simulator did not start" >&2; exit 1; }
    sleep 0.1
done
[ -n "$base" ] || { echo "screenshots: the simulator did not report its address" >&2; exit 1; }
export TARN_API_URL="$base" TARN_API_CA="$tmp/certs/ca.pem"

window=""

# Starts the program with its own settings folder; $2 is written as its settings file. Its output
# is kept beside the pictures.
start_app() {
    local config="$tmp/config-$1"
    mkdir -p "$config/Tarn VPN"
    printf '%s' "$2" >"$config/Tarn VPN/Tarn VPN.conf"
    (cd "$tmp/work" && XDG_CONFIG_HOME="$config" exec "$build/tarn-vpn") >"$out/program-$1.log" 2>&1 &
    app=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --classname '^tarn-vpn$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || { cat "$out/program-$1.log" >&2; echo "screenshots: the program ended" >&2; exit 1; }
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$out/program-$1.log" >&2; echo "screenshots: no window appeared" >&2; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

shots=0
shot() {
    shots=$((shots + 1))
    local name
    name=$(printf '%02d-%s.png' "$shots" "$1")
    import -window "$window" "$out/$name"
    echo "  $name"
}

type_code() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool type --delay 20 "$1"
    xdotool key Return
}

echo "Screenshots in $out:"

start_app en ''
# The first start compiles the QML and loads the fonts before it draws anything.
sleep 2.5
shot splash
# The splash waits 3 s after the first start-up data, which takes a moment to arrive.
sleep 7
shot activation-empty
# With the simulator held still the login stays on its way and the button shows its spinner.
kill -STOP "$sim"
type_code 999999999999999
sleep 1
shot activation-sending
kill -CONT "$sim"
sleep 2
shot activation-error
# Hovering the Remember box for a second brings up its explanation.
xdotool mousemove --window "$window" 140 336
sleep 2
shot remember-tooltip
xdotool mousemove --window "$window" 380 640
ip route del default
sleep 4
shot offline-dialog
ip route add default via 10.203.0.2 dev tarn-out
sleep 4
shot back-online
stop_app

start_app ar $'[General]\nlanguage=ar\n'
sleep 1
shot splash-ar
sleep 7
shot activation-ar
type_code 999999999999999
sleep 2
shot activation-ar-error
stop_app
