#!/usr/bin/env bash
# Soak and long fault runs of the connection path: the program's own controllers and openvpn
# against the service simulator and a real OpenVPN server in a network namespace of its own
# (the test fixture), in a private home, configuration and runtime folder. Needs root; not part
# of ctest. Exits 77 with the reason when the server cannot run here.
#
#   bench/soak.sh [soak|link-down|sleep|all]      (default: soak)
#
#   soak       SOAK_CYCLES connect/disconnect cycles, then SOAK_SWITCHES server switches (half
#              of them while the tunnel is still being made); resources before and after
#   link-down  connected, the server's link down for SOAK_LINK_DOWN seconds, then up again
#   sleep      openvpn, then openvpn and the program, stopped for SOAK_SLEEP seconds
#
# The service simulator runs on loopback as a process of its own, so that the figures are the
# client's alone.
#
# Environment: SOAK_CYCLES (200), SOAK_SWITCHES (100), SOAK_LINK_DOWN (180), SOAK_SLEEP (60),
#              SOAK_PROGRAM (build/soak; the simulator is taken from the same folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../tests/fixtures/openvpn/ovpn-fixture.sh
isolated=$here/../tests/run-isolated.sh
program=$(realpath "${SOAK_PROGRAM:-$here/../build/soak}")
simulator=$(dirname "$program")/tarn-service-sim
cycles=${SOAK_CYCLES:-200}
switches=${SOAK_SWITCHES:-100}
link_down=${SOAK_LINK_DOWN:-180}
sleep_for=${SOAK_SLEEP:-60}
what=${1:-soak}
case $what in soak | link-down | sleep | all) ;; *)
    echo "usage: $0 [soak|link-down|sleep|all]" >&2
    exit 2
    ;;
esac
for n in "$cycles" "$switches" "$link_down" "$sleep_for"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "counts and seconds must be whole numbers" >&2; exit 2; }
done
for p in "$program" "$simulator"; do
    [ -x "$p" ] || { echo "no $p (cmake --build ... --target soak tarn-service-sim)" >&2; exit 2; }
done

bash "$fixture" check || exit $?
# One fixture at a time on this machine: they share their addresses.
for ((i = 0; i < 180; i++)); do
    ip netns list | grep -q '^tarnovpn' || break
    [ "$i" = 0 ] && echo "another OpenVPN fixture is up; waiting for it to go" >&2
    sleep 10
done
if ip netns list | grep -q '^tarnovpn'; then
    echo "another OpenVPN fixture is still up after 30 minutes" >&2
    exit 1
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tarn-soak.XXXXXX")
ns='' sim=''
# shellcheck disable=SC2317 # runs from the EXIT trap
cleanup() {
    local pid
    if [ -n "$sim" ]; then
        kill -TERM "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    # The client's openvpn names the isolated runtime folder inside $dir: none may outlive the
    # run. (The fixture's servers, under $dir/ovpn, are the fixture's to stop.)
    for pid in $(pgrep -x openvpn 2>/dev/null || true); do
        if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir/tarn-test."; then
            echo "stopping openvpn $pid left by the run" >&2
            kill -TERM "$pid" 2>/dev/null || true
            sleep 1
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    [ -z "$ns" ] || bash "$fixture" down "$ns" >/dev/null || echo "could not remove $ns" >&2
    rm -rf -- "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Bounded even if this script is killed outright.
up=$(OVPN_FIXTURE_TTL=3600 bash "$fixture" up "$dir/ovpn")
ns=$(sed -n 's/^NS=//p' <<<"$up")
route=$(sed -n 's/^PUSHED_ROUTE=//p' <<<"$up")
echo "OpenVPN server: udp $(sed -n 's/^UDP_REMOTE=//p' <<<"$up" | tr ' ' :) in namespace $ns"
bash "$fixture" profile "$dir/ovpn" udp >"$dir/profile.ovpn"

"$simulator" --port 0 --cert-dir "$dir/sim" --profile-template "$dir/profile.ovpn" --quiet \
    >"$dir/sim.log" 2>&1 &
sim=$!
for ((i = 0; i < 200; i++)); do
    grep -q '^Base URL:' "$dir/sim.log" 2>/dev/null && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.05
done
api_url=$(sed -n 's/^Base URL: *//p' "$dir/sim.log")
[ -n "$api_url" ] || { cat "$dir/sim.log" >&2; echo "the service simulator did not start" >&2; exit 1; }
echo "Service simulator: $api_url (process $sim)"

run() { # scenario [options]
    local scenario=$1 rc=0
    shift
    echo
    echo "== $scenario"
    TMPDIR=$dir TARN_API_URL=$api_url TARN_API_CA=$dir/sim/ca.pem bash "$isolated" "$program" \
        --route "$route" --scenario "$scenario" "$@" || rc=$?
    local left
    left=$(pgrep -x openvpn | while read -r pid; do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir/tarn-test." && echo "$pid"
    done | wc -l)
    echo "openvpn processes of the run still running: $left"
    return "$rc"
}

rc=0
case $what in
soak) run soak --cycles "$cycles" --switches "$switches" || rc=$? ;;
link-down) run link-down --ns "$ns" --seconds "$link_down" || rc=$? ;;
sleep) run sleep --seconds "$sleep_for" || rc=$? ;;
all)
    run soak --cycles "$cycles" --switches "$switches" || rc=$?
    run link-down --ns "$ns" --seconds "$link_down" || rc=$?
    run sleep --seconds "$sleep_for" || rc=$?
    ;;
esac
exit "$rc"
