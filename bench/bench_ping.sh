#!/usr/bin/env bash
# Measures a catalogue of 200 servers at once inside a private network namespace: 100 loopback
# addresses answer, 100 drop every echo, so the figure includes full time-outs. Needs root.
# Usage: bench/bench_ping.sh [path to bench_ping, default build/bench_ping]
set -euo pipefail
program=$(realpath "${1:-$(dirname "$0")/../build/bench_ping}")
ns="tarn-bench-ping-$$"

ip netns add "$ns"
trap 'ip netns delete "$ns"' EXIT
ip -n "$ns" link set lo up
# Dropped on the way in, so that sending succeeds and only the reply is missing.
if command -v nft >/dev/null; then
    ip netns exec "$ns" nft -f - <<'RULES'
table ip bench {
    chain input {
        type filter hook input priority 0; policy accept;
        ip daddr 127.2.0.0/16 icmp type echo-request drop
    }
}
RULES
else
    ip netns exec "$ns" iptables -A INPUT -d 127.2.0.0/16 -p icmp --icmp-type echo-request -j DROP
fi

ip netns exec "$ns" "$program" --socket raw --answering 100 --silent 100
ip netns exec "$ns" sysctl -qw net.ipv4.ping_group_range="0 2147483647"
ip netns exec "$ns" "$program" --socket datagram --answering 100 --silent 100
