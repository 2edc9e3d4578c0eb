#!/usr/bin/env bash
# Starts a real OpenVPN server in a network namespace of its own (the test fixture), runs
# bench_connect against it and removes the server and the namespace again, whatever happens.
# Needs root. Exits 77 with the reason when the server cannot run here.
# Usage: bench/bench_connect.sh [path to bench_connect, default build/bench_connect] [options]
#        options go to bench_connect, e.g. --rounds 9
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../tests/fixtures/openvpn/ovpn-fixture.sh
program=$here/../build/bench_connect
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    program=$1
    shift
fi
program=$(realpath "$program")

bash "$fixture" check || exit $?
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarn-bench-connect.XXXXXX")
ns=''
cleanup() {
    [ -z "$ns" ] || bash "$fixture" down "$ns" >/dev/null || echo "could not remove $ns" >&2
    rm -rf -- "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Bounded even if this script is killed outright.
up=$(OVPN_FIXTURE_TTL=900 bash "$fixture" up "$dir/ovpn")
ns=$(sed -n 's/^NS=//p' <<<"$up")
echo "OpenVPN server: udp $(sed -n 's/^UDP_REMOTE=//p' <<<"$up" | tr ' ' :) in namespace $ns"
bash "$fixture" answer "$dir/ovpn" udp >"$dir/answer.json"
"$program" --answer "$dir/answer.json" "$@"
