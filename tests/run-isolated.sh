#!/usr/bin/env bash
# Runs one test binary with a private home, configuration and runtime folder as its working
# directory, so no test reads or writes the real user's files and relative files stay contained.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarn-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/config" "$dir/runtime" "$dir/work"
chmod 700 "$dir/runtime"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
# The program derives its own runtime folder from the user id; the override keeps tests apart.
export TARN_RUNTIME_DIR="$dir/runtime/tarn-vpn"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
# Nothing may leave the machine: by default the service address is a closed loopback port.
export TARN_API_URL="${TARN_API_URL:-https://127.0.0.1:9/}"
cd "$dir/work"
"$@"
