#!/usr/bin/env bash
# A second start of the program hands over to the running copy and ends at once; a copy killed
# outright does not keep the next one from starting; and every start of one user meets the same
# runtime folder, whatever its session set.
set -u
only="This is the only instance of Tarn VPN, starting server and app..."
stale="Socket connect error 0, starting server and app..."

owner=
cleanup() {
    [ -n "$owner" ] && kill -KILL "$owner" 2>/dev/null
    [ -n "${scratch:-}" ] && rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in owner.txt second.txt; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}

# start_owner SOCKET [env assignments...]: the first copy, which must come to listen on SOCKET.
start_owner() {
    local socket=$1
    shift
    env "$@" "$program" >owner.txt 2>&1 &
    owner=$!
    # A socket file left by a killed copy is there at once; the kernel's list of live sockets
    # tells when this copy listens.
    for _ in $(seq 100); do listening "$socket" && break; sleep 0.1; done
    listening "$socket" || fail "the first copy does not listen on $socket"
    grep -q "Connecting local socket to $socket\.\.\." owner.txt ||
        fail "the first copy did not look for a running copy at $socket"
}
listening() { [ -S "$1" ] && grep -q " $1\$" /proc/net/unix; }

# hand_over [env assignments...]: a second start reaches the owner and ends with exit code 0.
hand_over() {
    local shown rc
    shown=$(grep -c "show command from a later instance" owner.txt)
    # The bound catches a hang (exit code 124); how fast it is belongs to no test.
    env "$@" timeout 20 "$program" >second.txt 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "the second copy ended with exit code $rc"
    grep -q "Show command response received, pid = $owner, activating and quitting..." second.txt ||
        fail "the second copy got no answer from process $owner"
    # It ended before its controllers existed, so it never spoke to the service.
    grep -q "tarn.api" second.txt && fail "the second copy went on starting"
    for _ in $(seq 50); do
        [ "$(grep -c "show command from a later instance" owner.txt)" -gt "$shown" ] && break
        sleep 0.1
    done
    [ "$(grep -c "show command from a later instance" owner.txt)" -gt "$shown" ] ||
        fail "the first copy saw no show command"
    kill -0 "$owner" 2>/dev/null || fail "the first copy did not stay up"
}

# stop_owner SOCKET: SIGTERM ends the owner cleanly, taking its socket and its lock with it.
stop_owner() {
    local socket=$1 rc
    kill -TERM "$owner"
    for _ in $(seq 50); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$owner" 2>/dev/null && fail "SIGTERM did not end the first copy"
    wait "$owner"
    rc=$?
    owner=
    [ "$rc" -eq 0 ] || fail "the first copy ended with exit code $rc"
    [ -e "$socket" ] && fail "the first copy left its socket behind"
    [ -f "$(dirname "$socket")/instance.lock" ] || fail "no lock file beside $socket"
}

# In a mount namespace of its own, with the system's runtime root and the home's cache covered by
# empty file systems, so the user's real folders are never touched: starts without the test
# override, from sessions that set different things, meet the one runtime folder of the user.
if [ "${1:-}" = "--in-namespace" ]; then
    program=$2
    home=$(getent passwd "$(id -u)" | cut -d: -f6)
    cover="$home/.cache"
    [ -d "$cover" ] || cover=$home
    case "$program" in "$cover"/*) echo "SKIP: the program lives in $cover"; exit 0 ;; esac
    mount -t tmpfs -o mode=0755 tarn-test /run/user || fail "cannot cover /run/user"
    mount -t tmpfs -o mode=0755 tarn-test "$cover" || fail "cannot cover $cover"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarn-session.XXXXXX")
    for system_runtime in no yes; do
        if [ "$system_runtime" = yes ]; then
            mkdir -m 0700 "/run/user/$(id -u)"
            folder="/run/user/$(id -u)/tarn-vpn"
        else
            folder="$home/.cache/tarn-vpn/run"
        fi
        # A desktop session with its own runtime folder starts the first copy; ssh without a
        # session, su with another user's variables and cron start the later ones.
        start_owner "$folder/instance.socket" -u TARN_RUNTIME_DIR XDG_RUNTIME_DIR="$scratch"
        grep -q "$only" owner.txt || fail "the first copy did not log that it is the only one"
        hand_over -u TARN_RUNTIME_DIR -u XDG_RUNTIME_DIR
        hand_over -u TARN_RUNTIME_DIR XDG_RUNTIME_DIR=/run/user/65534 HOME=/nonexistent USER=nobody
        hand_over -u TARN_RUNTIME_DIR -u XDG_RUNTIME_DIR -u HOME -u USER -u LOGNAME
        [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not private"
        [ -z "$(ls -A "$scratch")" ] || fail "the session's runtime folder was used: $(ls -A "$scratch")"
        stop_owner "$folder/instance.socket"
    done
    echo "PASS (sessions)"
    exit 0
fi

program=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarn-instance.XXXXXX")
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export TARN_API_URL="${TARN_API_URL:-https://127.0.0.1:9/}"
# A runtime folder of its own, so no other copy of the program is met.
runtime="$scratch/tarn-vpn"
socket="$runtime/instance.socket"

start_owner "$socket" TARN_RUNTIME_DIR="$runtime"
grep -q "$only" owner.txt || fail "the first copy did not log that it is the only one"
[ "$(stat -c %a "$runtime")" = 700 ] || fail "the runtime folder is not private"
[ "$(stat -c %a "$runtime/instance.lock")" = 600 ] || fail "the lock file is not private"
hand_over TARN_RUNTIME_DIR="$runtime"
stop_owner "$socket"

# A copy killed outright leaves its socket and lock file; neither keeps the next start out.
start_owner "$socket" TARN_RUNTIME_DIR="$runtime"
kill -KILL "$owner"
wait "$owner" 2>/dev/null
owner=
[ -S "$socket" ] || fail "the killed copy left no socket to trip over"
start_owner "$socket" TARN_RUNTIME_DIR="$runtime"
grep -q "$stale" owner.txt || fail "the next copy did not meet the stale socket"
hand_over TARN_RUNTIME_DIR="$runtime"
stop_owner "$socket"

# Without a runtime folder of its own the program neither hangs nor ends unseen: it says why and
# starts without the guard.
: >"$scratch/not-a-folder"
TARN_RUNTIME_DIR="$scratch/not-a-folder" "$program" >owner.txt 2>&1 &
owner=$!
for _ in $(seq 100); do grep -q "tarn.api" owner.txt && break; sleep 0.1; done
grep -q "Single-instance lock unavailable (the folder \"$scratch/not-a-folder\"" owner.txt ||
    fail "the program did not say why it runs without the guard"
grep -q "tarn.api" owner.txt || fail "the program did not go on starting without the guard"
kill -TERM "$owner"
wait "$owner"
rc=$?
owner=
[ "$rc" -eq 0 ] || fail "the program without the guard ended with exit code $rc"
echo "PASS"

if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "SKIP (sessions): needs root and unshare for a mount namespace"
    exit 0
fi
if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP (sessions): no mount namespace here"
    exit 0
fi
unshare --mount --propagation private "$0" --in-namespace "$program"
