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

# Starts the program with the given arguments, checks that it stays up, stops it with the signal
# and expects a clean end.
stays_up_until() {
    local sig=$1
    shift
    "$program" "$@" >out.txt 2>&1 &
    local pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || { cat out.txt; fail "program did not stay up with: $*"; }
    kill "-$sig" "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "SIG$sig did not end the program"; fi
    wait "$pid"
    local rc=$?
    [ "$rc" -eq 0 ] || { cat out.txt; fail "SIG$sig ended the program (args: $*) with exit code $rc"; }
}

for sig in TERM INT; do
    stays_up_until "$sig"
done

# Qt's own options (and a session manager's -session) belong to the toolkit, not to us.
while read -r args; do
    # shellcheck disable=SC2086 # the row is a list of words
    stays_up_until TERM $args
done <<'ROWS'
-platform offscreen
--platform offscreen
-reverse
-style fusion
-session 1f2e3d4c5b6a-1234
--connect
-reverse -platform offscreen --connect
ROWS

# Help and version are answered at once, whatever toolkit options come with them.
while IFS='|' read -r args expected; do
    # shellcheck disable=SC2086 # bounded: a program that wrongly starts up is stopped
    out=$(timeout 30 "$program" $args 2>&1)
    rc=$?
    [ "$rc" -eq 0 ] || fail "'$args' exited with $rc: $out"
    echo "$out" | grep -q -- "$expected" || fail "'$args' printed '$out', wanted '$expected'"
done <<'ROWS'
-platform offscreen --version|^Tarn VPN 0.1$
-reverse --help|--connect
-session abc -h|--version
--help-all|--platform <platformName
ROWS

# Only what neither the toolkit nor the program knows is refused.
while IFS='|' read -r args expected; do
    # shellcheck disable=SC2086 # bounded: a program that wrongly starts up is stopped
    out=$(timeout 30 "$program" $args 2>&1)
    rc=$?
    [ "$rc" -eq 1 ] || fail "'$args' exited with $rc: $out"
    echo "$out" | grep -q -- "$expected" || fail "'$args' printed '$out', wanted '$expected'"
    if echo "$out" | grep -q -- "platform"; then fail "'$args' complained about a toolkit option: $out"; fi
done <<'ROWS'
--bogus|Unknown option 'bogus'
-platform offscreen --bogus|Unknown option 'bogus'
ROWS
echo "PASS"
