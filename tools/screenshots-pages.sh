#!/usr/bin/env bash
# Photographs the pages behind the login: the connect page disconnected, in each connecting step,
# connected, with the QR code and with a connection error; the server list on both tabs; the
# settings, the language chooser and the connection log; and the connect and settings pages in
# Arabic (right to left).
#
# The program talks to the local service simulator and logs in with a stored access code. Instead
# of OpenVPN it starts a stand-in that answers on the management port and reports the states the
# script asks for, so every progress step can be shown without a tunnel. Everything runs inside a
# private network namespace under Xvfb: no traffic leaves the machine.
#
# Usage: tools/screenshots-pages.sh [OUTPUT_DIR]   (needs build/tarn-vpn and
#        build/tarn-service-sim; TARN_BUILD_DIR picks another build tree). Prints the folder
#        holding the PNG files.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
self="$root/tools/screenshots-pages.sh"

# shellcheck source=tools/screenshot-sandbox.sh
source "$root/tools/screenshot-sandbox.sh"
screenshot_sandbox "$self" 900 "python3" "$@"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-screenshots-run.XXXXXX")
sim=""
app=""

stop_standin() {
    local pid
    pid=$(cat "$tmp/standin.pid" 2>/dev/null || true)
    if [ -n "$pid" ]; then
        kill -TERM "$pid" 2>/dev/null || true
        rm -f "$tmp/standin.pid"
    fi
}

stop_app() {
    if [ -n "$app" ]; then
        kill -TERM "$app" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
        app=""
    fi
    stop_standin
}

cleanup() {
    stop_app
    stop_sim
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/home" "$tmp/cache" "$tmp/runtime" "$tmp/work"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
export TARN_RUNTIME_DIR="$tmp/runtime/tarn-vpn"

# The OpenVPN stand-in: listens on the management socket the program passes, greets as OpenVPN, reports each state
# written to $TARN_STANDIN_STATE once, and ends on "signal SIGTERM" or after two minutes.
cat >"$tmp/openvpn-standin" <<'EOF'
#!/usr/bin/env python3
import os, socket, sys, time

args = sys.argv[1:]
at = args.index("--management")
path = args[at + 1]
control = os.environ["TARN_STANDIN_STATE"]
with open(os.environ["TARN_STANDIN_PID"], "w") as f:
    f.write(str(os.getpid()))
deadline = time.time() + 120

server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(1)
server.settimeout(max(0.1, deadline - time.time()))
conn, _ = server.accept()
conn.sendall(b">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info\r\n")
conn.settimeout(0.1)
sent, received = "", b""
while time.time() < deadline:
    try:
        data = conn.recv(4096)
        if not data:
            break
        received += data
        if b"signal SIGTERM" in received:
            break
    except socket.timeout:
        pass
    try:
        with open(control) as f:
            state = f.read().strip()
    except OSError:
        state = ""
    if state and state != sent:
        conn.sendall((">STATE:%d,%s,,,,,,\r\n" % (time.time(), state)).encode())
        sent = state
conn.close()
server.close()
os.unlink(path)
EOF
chmod +x "$tmp/openvpn-standin"
export TARN_OPENVPN="$tmp/openvpn-standin" TARN_STANDIN_STATE="$tmp/standin.state" \
    TARN_STANDIN_PID="$tmp/standin.pid"

# Starts the simulator with the options given, in place of one already running.
start_sim() {
    stop_sim
    "$build/tarn-service-sim" --port 0 --cert-dir "$tmp/certs" --quiet --idle-stop 600 "$@" \
        >"$tmp/sim.out" 2>&1 &
    sim=$!
    local base=""
    for _ in $(seq 100); do
        base=$(sed -n 's/^Base URL: *//p' "$tmp/sim.out")
        [ -n "$base" ] && break
        kill -0 "$sim" 2>/dev/null || { cat "$tmp/sim.out" >&2; echo "screenshots: the simulator did not start" >&2; exit 1; }
        sleep 0.1
    done
    [ -n "$base" ] || { echo "screenshots: the simulator did not report its address" >&2; exit 1; }
    export TARN_API_URL="$base" TARN_API_CA="$tmp/certs/ca.pem"
}

stop_sim() {
    if [ -n "$sim" ]; then
        kill -TERM "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
        sim=""
    fi
}

demo_code=123456789012345
window=""

# Starts the program with its own settings folder, logged in with the access code $2; $3 is added
# to the settings file. Waits until the splash has given way to the connect page.
start_app() {
    local config="$tmp/config-$1"
    mkdir -p "$config/Tarn VPN"
    printf '[General]\nauthCode=%s\n%s' "$2" "${3:-}" >"$config/Tarn VPN/Tarn VPN.conf"
    rm -f "$TARN_STANDIN_STATE"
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
    # The splash stays at least 3 s after the stored code is confirmed; the connect page is up
    # once its status band (red or green) shows under the header.
    for _ in $(seq 300); do
        case $(import -window "$window" -crop 1x1+6+88 -depth 8 txt:- 2>/dev/null | tail -n 1) in
        *"#EE6060"* | *"#30B479"*) sleep 0.5; return ;;
        esac
        sleep 0.1
    done
    echo "screenshots: the connect page did not appear" >&2
    exit 1
}

shot() {
    import -window "$window" "$out/$1.png"
    echo "  $1.png"
}

# The whole screen, for the file dialog, which is a window of its own.
shot_screen() {
    import -window root -crop 1024x768+0+0 "$out/$1.png"
    echo "  $1.png"
}

# Clicks at window coordinates.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    # Park the pointer in the empty space left of the connect button, so no hover look stays.
    sleep 0.2
    xdotool mousemove --window "$window" 30 420
}

report_state() {
    printf '%s\n' "$1" >"$TARN_STANDIN_STATE"
    sleep "${2:-0.6}"
}

# Places on the window, in logical pixels (right-to-left pages mirror the x).
qr_thumbnail="355 138"
connect_button="193 335"
current_server="193 244"
gear="352 625"
gear_rtl="34 625"
back_arrow="32 43"
language_entry="193 141"
log_entry="193 297"
favourite_tab="280 125"
copy_log="319 616"
export_log="355 616"

echo "Screenshots in $out:"

start_sim
start_app en "$demo_code"
shot 10-connect-disconnected
click $qr_thumbnail
sleep 0.6
shot 11-connect-qr-dialog
click $qr_thumbnail
sleep 0.6

click $connect_button
sleep 1
shot 12-connecting-1-preparing
report_state CONNECTING
shot 13-connecting-2-connecting
report_state AUTH
shot 14-connecting-3-authenticating
report_state GET_CONFIG
shot 15-connecting-4-configurating
report_state CONNECTED 1.5
shot 16-connected
click $connect_button
sleep 1.5
rm -f "$TARN_STANDIN_STATE"
shot 17-disconnected-again

click $current_server
sleep 1.5
shot 20-servers-free
# Star the second and third locations, then look at the favourites.
click 343 226
click 343 276
sleep 0.5
shot 21-servers-starred
click $favourite_tab
sleep 1.5
shot 22-servers-favourite
click $back_arrow
sleep 1

click $gear
sleep 1
shot 30-settings
click $language_entry
sleep 1.2
shot 31-language-chooser
click $back_arrow
sleep 1
click $log_entry
sleep 1.5
shot 32-logs
click $copy_log
sleep 0.6
shot 33-logs-copied
click $export_log
sleep 2
shot_screen 34-logs-save-dialog
xdotool key Escape
sleep 1
shot 35-logs-after-cancel
stop_app

start_app ar "$demo_code" $'language=ar\n'
shot 40-connect-ar
click $gear_rtl
sleep 1
shot 41-settings-ar
click $language_entry
sleep 1.2
shot 42-language-chooser-ar
stop_app

# With access tokens that end after a few seconds, the service refuses the profile request and
# the page shows the service's message.
start_sim --token-lifetime 3
start_app error "$demo_code"
click $connect_button
sleep 2
shot 50-connect-error
stop_app
