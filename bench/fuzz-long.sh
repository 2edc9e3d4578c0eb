#!/usr/bin/env bash
# The fuzz targets of scripts/fuzz.sh for longer: 10 minutes each by default (about 75 minutes
# in all), and openvpn reads up to 2000 of the profiles the filter accepted. Not part of CI; the
# corpora grown stay in build-fuzz/fuzz-work/corpus, to be used by later runs and worth copying
# into tests/fuzz/corpus/ when a run finds inputs that reach new code.
set -euo pipefail
cd "$(dirname "$0")/.."
export TARN_FUZZ_SECONDS=${TARN_FUZZ_SECONDS:-600}
export TARN_FUZZ_OPENVPN_PROFILES=${TARN_FUZZ_OPENVPN_PROFILES:-2000}
export TARN_FUZZ_OPENVPN_SECONDS=${TARN_FUZZ_OPENVPN_SECONDS:-900}
exec bash scripts/fuzz.sh "$@"
