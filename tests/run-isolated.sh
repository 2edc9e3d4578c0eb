#!/usr/bin/env bash
# Runs one test binary with a private home, configuration and runtime folder as its working
# directory, so no test reads or writes the real user's files and relative files stay contained.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarn-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/config" "$dir/runtime" "$dir/work"
chmod 700 "$dir/runtime"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
cd "$dir/work"
"$@"
