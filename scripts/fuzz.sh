#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, ASan and UBSan, runs each for a bounded
# time on its seed corpus (plus what earlier runs in the same build folder grew), then has the
# real openvpn read the profiles the filter accepts. Fails when a target finds a crash, a leak,
# a broken property or an oversized allocation, or when openvpn takes something harmful from an
# accepted profile.
#
#   TARN_FUZZ_SECONDS          seconds per target (default 30)
#   TARN_FUZZ_TARGETS          targets to run, space-separated (default all)
#   TARN_FUZZ_OPENVPN_PROFILES accepted profiles openvpn reads at most (default 200)
#   TARN_FUZZ_OPENVPN_SECONDS  time the openvpn check may take at most (default 120)
#   TARN_FUZZ_BUILD            build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${TARN_FUZZ_SECONDS:-30}
build=$root/${TARN_FUZZ_BUILD:-build-fuzz}
targets=${TARN_FUZZ_TARGETS:-"fuzz_management_line fuzz_management_stream fuzz_profile_filter
    fuzz_service_reply fuzz_instance_protocol fuzz_flag_image fuzz_qr_text"}
work=$build/fuzz-work
started=$SECONDS

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTARN_FUZZ=ON -DTARN_DEV_OVERRIDES=ON \
    "${launcher[@]}" >/dev/null
mkdir -p "$work"
if ! cmake --build "$build" --target tarn_fuzz >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log"
    echo "fuzz: the fuzz targets do not build"
    exit 1
fi

# The targets' private homes and the openvpn check's folders go here, and go with the next run.
export TMPDIR=$work/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS="abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# No target talks to a network; where possible they run where there is none.
isolate=()
[ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null && isolate=(unshare -n)

# Inputs a target reads, bounded so one input cannot take the whole time.
max_len() {
    case $1 in
    fuzz_management_stream | fuzz_service_reply | fuzz_flag_image) echo 16384 ;;
    fuzz_profile_filter) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

failed=()
for target in $targets; do
    name=${target#fuzz_}
    corpus=$work/corpus/$name
    mkdir -p "$corpus" "$work/artifacts"
    args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
          -max_len="$(max_len "$target")" -artifact_prefix="$work/artifacts/$name-")
    case $name in
    management_line | management_stream) args+=(-dict="$root/tests/fuzz/dict/management.dict") ;;
    profile_filter | service_reply) args+=(-dict="$root/tests/fuzz/dict/$name.dict") ;;
    flag_image) args+=(-malloc_limit_mb=64) ;; # no body may make the decoder allocate more
    esac
    log=$work/$name.log
    status=0
    "${isolate[@]}" "$build/$target" "${args[@]}" "$corpus" "$root/tests/fuzz/corpus/$name" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1)
    echo "$target: ${runs:-0} runs (${speed:-0}/s), ${cov:-no coverage reported}"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        echo "$target FAILED (exit $status); the input is in $work/artifacts, the log in $log:"
        grep -E 'broken:|ERROR:|SUMMARY|Test unit written|^    #[0-9]+ .* in [^_]' "$log" | head -25
        echo "Once fixed, add the input to tests/fuzz/corpus/$name/ as regression-<what>."
    fi
done

# The openvpn check reads what the filter fuzzer grew, so it needs that target's corpus.
openvpn_status=0
"$build/profile_filter_vs_openvpn" --max-profiles "${TARN_FUZZ_OPENVPN_PROFILES:-200}" \
    --max-seconds "${TARN_FUZZ_OPENVPN_SECONDS:-120}" --keep "$work/harmful-profiles" \
    "$work/corpus/profile_filter" "$root/tests/fuzz/corpus/profile_filter" || openvpn_status=$?
[ "$openvpn_status" -eq 0 ] || failed+=(profile_filter_vs_openvpn)

echo "fuzz: $(echo $targets | wc -w) targets and the openvpn check in $((SECONDS - started)) s;" \
    "${#failed[@]} failed${failed[*]:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
