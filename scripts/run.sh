#!/usr/bin/env bash
# The demo: installs what is needed, builds, and starts the program against the local service
# simulator. As root it also starts a real OpenVPN server in a network namespace of its own and
# runs the simulator inside that namespace, on an address of the subnet the server pushes to
# its clients: the demo access code logs in over the namespace's link, and once the tunnel is up
# the program reaches the service through the tunnel. Without root, or where the server cannot
# run, it starts the simulator on loopback and the program, and says why no tunnel can come up.
# When the program ends (its Quit, Ctrl-C, SIGTERM to this script) everything is torn down.
#
#   bash scripts/run.sh [program options, e.g. --connect]
#
# Environment:
#   TARN_API_URL        a real service: only run the program, against it
#   TARN_SIM_PORT       the simulator's port (default 8443)
#   TARN_DEMO_SECONDS   send the program SIGTERM after this many seconds (unattended runs)
#   TARN_DEMO_TUNNEL=0  no OpenVPN server, even as root
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DTARN_DEV_OVERRIDES=ON >/dev/null
cmake --build build

if [ -n "${TARN_API_URL:-}" ]; then
    exec ./build/tarn-vpn "$@"
fi

fixture=$repo/tests/fixtures/openvpn/ovpn-fixture.sh
port=${TARN_SIM_PORT:-8443}
seconds=${TARN_DEMO_SECONDS:-}
demo_code=123456789012345
cache=${XDG_CACHE_HOME:-$HOME/.cache}
certs=$cache/tarn-service-sim
# Kept apart: its certificate also names the namespace address, which may change between runs.
nscerts=$cache/tarn-service-sim-demo
# The program's working folder: it writes current.ovpn and its favourites there.
workdir=$cache/tarn-vpn-demo
simlog=$workdir/service-sim.log

say() { echo "run.sh: $*" >&2; }
if ! [[ $port =~ ^[1-9][0-9]{0,4}$ ]] || [ "$port" -gt 65535 ]; then
    say "TARN_SIM_PORT must be a port number"
    exit 2
fi
if [ -n "$seconds" ] && ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    say "TARN_DEMO_SECONDS must be a positive number of seconds"
    exit 2
fi
mkdir -p "$workdir"

# Why no tunnel can come up here; prints nothing when one can.
tunnel_blocker() {
    local out
    if [ "${TARN_DEMO_TUNNEL:-1}" = 0 ]; then
        echo "TARN_DEMO_TUNNEL=0 switched the OpenVPN test server off"
    elif [ "$(id -u)" -ne 0 ]; then
        echo "not running as root: the OpenVPN test server needs root for its network" \
            "namespace, and openvpn needs root (or CAP_NET_ADMIN) for its tun device and routes"
    elif ! out=$(bash "$fixture" check 2>&1); then
        echo "the OpenVPN test server cannot run here: ${out#*cannot run the OpenVPN fixture: }"
    fi
}

pid_running() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

stop_pid() { # pid grace-seconds: SIGTERM, then SIGKILL after the grace time
    local pid=$1 i
    pid_running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < $2 * 10; i++)); do
        pid_running "$pid" || break
        sleep 0.1
    done
    if pid_running "$pid"; then
        say "process $pid did not stop in $2 s; killing it"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

# The program must leave neither openvpn nor the profile behind; say so if it did.
clear_leftovers() {
    local pid
    for pid in $(pgrep -x openvpn 2>/dev/null || true); do
        if [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$workdir" ]; then
            say "the program left openvpn ($pid) running; stopping it"
            stop_pid "$pid" 5
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    if [ -e "$workdir/current.ovpn" ]; then
        say "the program left $workdir/current.ovpn behind; removing it"
        rm -f -- "$workdir/current.ovpn"
    fi
}

tmp='' ns='' route='' sim='' prog=''
# shellcheck disable=SC2317 # runs from the EXIT trap
teardown() {
    local rc=$?
    trap - EXIT INT TERM
    set +e
    if pid_running "$prog"; then
        say "stopping the program"
        stop_pid "$prog" 25
    fi
    clear_leftovers
    stop_pid "$sim" 5
    local clean=1
    # shellcheck disable=SC2086 # the route is a list of words
    if [ -n "$route" ] && ! ip route del $route 2>/dev/null; then
        say "could not remove the route $route"
        clean=0
    fi
    if [ -n "$ns" ] && ! bash "$fixture" down "$ns" >/dev/null; then
        say "could not remove namespace $ns"
        clean=0
    fi
    [ -z "$tmp" ] || rm -rf -- "$tmp"
    if [ -n "$ns" ] && [ "$clean" = 1 ]; then
        echo "Demo torn down: namespace $ns, its servers and the route are gone."
    fi
    exit "$rc"
}
trap teardown EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wait_for_sim() { # up to 10 s for the simulator to say it listens
    local i
    for ((i = 0; i < 200; i++)); do
        grep -q '^Base URL:' "$simlog" 2>/dev/null && return 0
        pid_running "$sim" || break
        sleep 0.05
    done
    cat "$simlog" >&2
    say "the service simulator did not start"
    return 1
}

blocker=$(tunnel_blocker)
if [ -z "$blocker" ]; then
    # The test server, and the simulator beside it inside its namespace.
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarn-vpn-demo.XXXXXX")
    # The fixture removes itself after this long even if this script is killed outright.
    ttl=$((${seconds:-43200} + 300))
    if ! up=$(OVPN_FIXTURE_TTL=$ttl bash "$fixture" up "$tmp/ovpn"); then
        say "the OpenVPN test server did not start"
        exit 1
    fi
    declare -A fx=()
    while IFS= read -r line; do fx[${line%%=*}]=${line#*=}; done <<<"$up"
    ns=${fx[NS]}
    pushed=${fx[PUSHED_ROUTE]}      # 10.97.N.0/24
    server_ip=${fx[UDP_REMOTE]%% *} # the server's end of the veth pair
    sim_ip=${pushed%.0/*}.1
    tunnel_net=${fx[UDP_SERVER_IP]%.1}.0/24

    ip -n "$ns" addr add "$sim_ip/32" dev lo
    bash "$fixture" profile "$tmp/ovpn" udp >"$tmp/profile.ovpn"
    # Before the tunnel the service is reached over the veth pair; openvpn's pushed route, with
    # the lower metric, takes over while the tunnel is up and goes away with it.
    ip route add "$pushed" via "$server_ip" metric 500
    route="$pushed via $server_ip metric 500"

    rm -f -- "$simlog"
    ip netns exec "$ns" ./build/tarn-service-sim --host "$sim_ip" --port "$port" \
        --allow-namespace-address --cert-ip "$sim_ip" --cert-dir "$nscerts" \
        --profile-template "$tmp/profile.ovpn" --log-peers >"$simlog" 2>&1 &
    sim=$!
    wait_for_sim || exit 1
    if ! (exec 3<>"/dev/tcp/$sim_ip/$port") 2>/dev/null; then
        say "the simulator in namespace $ns cannot be reached at $sim_ip:$port"
        exit 1
    fi
    api_host=$sim_ip
    ca=$nscerts/ca.pem
    where="inside network namespace $ns"
else
    rm -f -- "$simlog"
    ./build/tarn-service-sim --port "$port" --cert-dir "$certs" --log-peers >"$simlog" 2>&1 &
    sim=$!
    wait_for_sim || exit 1
    api_host=127.0.0.1
    ca=$certs/ca.pem
    where="on loopback"
fi
api_url="https://$api_host:$port/"

echo "Tarn VPN demo"
echo "  Service simulator: $api_url ($where; request log $simlog)"
echo "  Demo access code:  $demo_code"
if [ -z "$blocker" ]; then
    echo "  OpenVPN server:    udp ${fx[UDP_REMOTE]/ /:} in the same namespace," \
        "tunnel $tunnel_net, pushes $pushed"
    echo "  Tunnel:            can come up. Before it the IP detector sees ${fx[HOST_IP]}," \
        "through it the tunnel address in $tunnel_net."
else
    echo "  Tunnel:            none, because $blocker."
    echo "                     Logging in and the server list work; Connect cannot succeed."
fi
echo "  Working folder:    $workdir"
[ -z "$seconds" ] || echo "  Stops by itself:   after $seconds s (TARN_DEMO_SECONDS)"

(cd "$workdir" && TARN_API_URL=$api_url TARN_API_CA=$ca exec "$repo/build/tarn-vpn" "$@") &
prog=$!
if [ -n "$seconds" ]; then
    # Microseconds: $SECONDS ticks in whole seconds and would cut the first one short.
    end=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
    while pid_running "$prog" && [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ]; do
        sleep 0.2 &
        wait $! || true
    done
    if pid_running "$prog"; then
        say "$seconds s are up: sending SIGTERM to the program"
        kill -TERM "$prog"
    fi
fi
rc=0
wait "$prog" || rc=$?
prog=''
clear_leftovers
exit "$rc"
