#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Unless TARN_API_URL names a real
# service, the program talks to the local service simulator, which this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

if [ -n "${TARN_API_URL:-}" ]; then
    exec ./build/tarn-vpn "$@"
fi

certs="${XDG_CACHE_HOME:-$HOME/.cache}/tarn-service-sim"
port="${TARN_SIM_PORT:-8443}"
./build/tarn-service-sim --port "$port" --cert-dir "$certs" --quiet &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -f "$certs/ca.pem" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$sim" 2>/dev/null || { echo "the service simulator did not start" >&2; exit 1; }
    sleep 0.1
done
echo "Service simulator on https://127.0.0.1:$port/ (demo access code 123456789012345)"
TARN_API_URL="https://127.0.0.1:$port/" TARN_API_CA="$certs/ca.pem" ./build/tarn-vpn "$@"
