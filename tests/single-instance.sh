#!/usr/bin/env bash
# A second start of the program hands over to the running copy and ends at once.
set -u
program=$1
owner=
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tarn-instance.XXXXXX")
cleanup() {
    [ -n "$owner" ] && kill -KILL "$owner" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in owner.txt second.txt; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}

# A runtime folder of its own, so no other copy of the program is met.
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export TARN_API_URL="${TARN_API_URL:-https://127.0.0.1:9/}"
socket="$runtime/Qm7TzR2vXw9KpL4nHs8DfY3cJb6GtA5e-$(id -u).socket"

"$program" >owner.txt 2>&1 &
owner=$!
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "the first copy does not listen on $socket"
grep -q "This is the only instance of Tarn VPN, starting server and app..." owner.txt ||
    fail "the first copy did not log that it is the only one"

started=$(date +%s%N)
timeout 20 "$program" >second.txt 2>&1
rc=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$rc" -eq 0 ] || fail "the second copy ended with exit code $rc"
[ "$elapsed_ms" -lt 5000 ] || fail "the second copy took $elapsed_ms ms"
grep -q "Show command response received, pid = $owner, activating and quitting..." second.txt ||
    fail "the second copy got no answer from process $owner"
# It ended before its controllers existed, so it never spoke to the service.
grep -q "tarn.api" second.txt && fail "the second copy went on starting"

for _ in $(seq 50); do grep -q "show command from a later instance" owner.txt && break; sleep 0.1; done
grep -q "show command from a later instance" owner.txt || fail "the first copy saw no show command"
kill -0 "$owner" 2>/dev/null || fail "the first copy did not stay up"

kill -TERM "$owner"
for _ in $(seq 50); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$owner" 2>/dev/null && fail "SIGTERM did not end the first copy"
wait "$owner"
rc=$?
owner=
[ "$rc" -eq 0 ] || fail "the first copy ended with exit code $rc"
[ -e "$socket" ] && fail "the first copy left its socket behind"
echo "PASS"
