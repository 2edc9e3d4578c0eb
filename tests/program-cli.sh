#!/usr/bin/env bash
# The program's command line and its clean end on SIGTERM and SIGINT.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }

version=$("$program" --version) || fail "--version exited with $?"
[ "$version" = "Tarn VPN 0.1" ] || fail "--version printed '$version'"
"$program" --help | grep -q -- "--version" || fail "--help does not list --version"

# A service address that is not https, or lacks its final slash, is refused before anything runs.
for bad in "http://127.0.0.1:9/" "https://127.0.0.1:9"; do
    msg=$(TARN_API_URL="$bad" "$program" 2>&1 >/dev/null)
    rc=$?
    [ "$rc" -eq 2 ] || fail "TARN_API_URL=$bad gave exit code $rc"
    echo "$msg" | grep -q "TARN_API_URL" || fail "no clear message for TARN_API_URL=$bad: $msg"
done
msg=$(TARN_API_CA=/nonexistent.pem "$program" 2>&1 >/dev/null)
[ $? -eq 2 ] && echo "$msg" | grep -q "cannot read the CA file" || fail "missing CA file not refused: $msg"

for sig in TERM INT; do
    "$program" >out.txt 2>&1 &
    pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || { cat out.txt; fail "program did not stay up"; }
    kill "-$sig" "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "SIG$sig did not end the program"; fi
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] || { cat out.txt; fail "SIG$sig ended the program with exit code $rc"; }
done
echo "PASS"
