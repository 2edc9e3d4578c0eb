# Sourced by the screenshot scripts: re-runs the calling script inside a private network
# namespace and under Xvfb, so that no traffic leaves the machine. The namespace gets one default
# route through a veth pair whose both ends stay inside it, which the program takes for being
# online (and which a script can take away to make it go offline).
#
#   screenshot_sandbox SCRIPT TIMEOUT_SECONDS "EXTRA_TOOLS" [OUTPUT_DIR]
# Returns only in the innermost stage, with the output folder in $out.
screenshot_sandbox() {
    local script=$1 limit=$2 tools=$3
    shift 3
    case "${TARN_SCREENSHOTS_STAGE:-}" in
    "")
        local tool program netns
        for tool in xvfb-run xdotool import unshare ip $tools; do
            command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
        done
        for program in tarn-vpn tarn-service-sim; do
            [ -x "$build/$program" ] || { echo "screenshots: build $build/$program first" >&2; exit 1; }
        done
        out=${1:-$(mktemp -d "${TMPDIR:-/tmp}/tarn-screenshots.XXXXXX")}
        mkdir -p "$out"
        out=$(cd "$out" && pwd)
        if [ "$(id -u)" -eq 0 ]; then netns=(unshare --net); else netns=(unshare --map-root-user --net); fi
        TARN_SCREENSHOTS_STAGE=netns TARN_BUILD_DIR="$build" timeout "$limit" "${netns[@]}" bash "$script" "$out"
        echo "$out"
        exit 0
        ;;
    netns)
        ip link set lo up
        ip link add tarn-out type veth peer name tarn-peer
        ip link set tarn-out up
        ip link set tarn-peer up
        ip addr add 10.203.0.1/30 dev tarn-out
        ip addr add 10.203.0.2/30 dev tarn-peer
        ip route add default via 10.203.0.2 dev tarn-out
        TARN_SCREENSHOTS_STAGE=x exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$script" "$1"
        ;;
    x) out=$1 ;;
    *) echo "screenshots: unknown stage" >&2; exit 1 ;;
    esac
}
