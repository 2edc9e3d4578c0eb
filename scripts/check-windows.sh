#!/usr/bin/env bash
# Compiles the Windows platform layer, and the backend that uses it, with Debian's mingw-w64
# cross compiler against the host's Qt 5.15 headers. There are no Qt libraries for Windows here,
# so nothing is linked into a program: what is checked is that every file compiles for Windows,
# that platform/ includes nothing from the folders above it, and that every platform function the
# backend calls has a Windows definition. Where Wine is installed, the Win32 parts that need no Qt
# also run as tests.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${TARN_MINGW_DIR:-build-mingw}
cxx=${TARN_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
nm=x86_64-w64-mingw32-nm
cxxfilt=x86_64-w64-mingw32-c++filt
qt_headers=$(qmake -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt5)
moc=$(qmake -query QT_INSTALL_BINS 2>/dev/null || echo /usr/lib/qt5/bin)/moc

fail() {
    echo "check-windows: $*" >&2
    exit 1
}

command -v "$cxx" >/dev/null || fail "$cxx is missing (scripts/deps.sh installs it)"

# The layers: platform/ stands on its own, and its common part on no operating system's.
upward=$(grep -rn '#include "' platform | grep -v '#include "platform/' || true)
[ -z "$upward" ] || fail "platform/ includes from the folders above it:"$'\n'"$upward"
osbound=$(grep -rnE '#include "platform/(linux|win)/' platform/*.h platform/common || true)
[ -z "$osbound" ] || fail "OS-neutral platform files include one system's layer:"$'\n'"$osbound"

rm -rf "$out/objects" "$out/moc" "$out/logs"
mkdir -p "$out/objects" "$out/moc" "$out/logs" "$out/include"
# The ZXing headers sit in the host's /usr/include, which must stay out of a Windows compile.
ln -sfn /usr/include/ZXing "$out/include/ZXing"

# Qt picks the platform from the compiler (_WIN32 gives Q_OS_WIN), so the host's headers serve
# as they are. The defines are those Qt's win32-g++ mkspec gives every application, with
# Windows 7, Qt 5.15's oldest system, as the target. Qt's headers are system headers here: they
# warn about their own dllimport declarations under mingw; our code builds without warnings.
flags=(-std=c++17 -O0 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -DWIN32
       -DMINGW_HAS_SECURE_API=1 -D_WIN32_WINNT=0x0601 -DWINVER=0x0601
       -DTARN_DEV_OVERRIDES=1 '-DTARN_API_URL="https://api.tarnvpn.example/"'
       '-DTARN_WEBSITE_URL="https://tarnvpn.example"' '-DTARN_HELP_URL="https://help.tarnvpn.example"'
       -DZX_USE_UTF8 -I. -I"$out/include" -isystem "$qt_headers")
for module in "$qt_headers"/Qt*/; do
    flags+=(-isystem "${module%/}")
done
launcher=()
command -v ccache >/dev/null && launcher=(ccache)

platform_sources=(platform/win/*.cpp platform/common/*.cpp)
backend_sources=(app/*.cpp connect/*.cpp api/*.cpp servers/*.cpp settings/*.cpp)
for header in platform/*.h platform/common/*.h platform/win/*.h; do
    if grep -q Q_OBJECT "$header"; then
        name=$(basename "$header" .h)
        "$moc" "$header" -o "$out/moc/moc_$name.cpp"
        platform_sources+=("$out/moc/moc_$name.cpp")
    fi
done

compile() {
    local source=$1
    local name=${source//\//_}
    "${launcher[@]}" "$cxx" "${flags[@]}" -c "$source" -o "$out/objects/${name%.cpp}.o" \
        >"$out/logs/${name%.cpp}.log" 2>&1 || echo "$source" >>"$out/logs/failed"
}
# Two at a time: the machine is shared.
running=0
for source in "${platform_sources[@]}" "${backend_sources[@]}"; do
    compile "$source" &
    running=$((running + 1))
    if [ "$running" -ge 2 ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
if [ -s "$out/logs/failed" ]; then
    while read -r source; do
        name=${source//\//_}
        echo "== $source" >&2
        head -40 "$out/logs/${name%.cpp}.log" >&2
    done <"$out/logs/failed"
    fail "$(wc -l <"$out/logs/failed") file(s) do not compile for Windows"
fi

# Every platform symbol that some object needs must be defined by one of them.
"$nm" --format=posix "$out"/objects/*.o >"$out/logs/symbols"
needed=$(awk '$2 == "U" && $1 ~ /8Platform/ { print $1 }' "$out/logs/symbols" | sort -u)
defined=$(awk '$2 != "U" && $1 ~ /8Platform/ { print $1 }' "$out/logs/symbols" | sort -u)
missing=$(comm -23 <(echo "$needed") <(echo "$defined") | sed '/^$/d')
[ -z "$missing" ] || fail "no Windows definition for:"$'\n'"$(echo "$missing" | "$cxxfilt")"

echo "check-windows: ${#platform_sources[@]} platform and ${#backend_sources[@]} backend files" \
    "compile for Windows; every platform function they use is defined there"

# The Win32 cores under Wine, in a prefix of their own with no display.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
    echo "check-windows: wine64 is not installed, the Win32 cores were not run"
    exit 0
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
"$cxx" -std=c++17 -O1 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0601 \
    -DWINVER=0x0601 -I. -static tests/windows/tst_win32cores.cpp platform/win/EchoRequest_win.cpp \
    platform/win/WindowSearch_win.cpp -liphlpapi -o "$out/tst_win32cores.exe"

export WINEPREFIX
WINEPREFIX=$(realpath "$out")/wine-prefix
# No Mono or Gecko installers, and no menu entries in the home folder.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Windows without a display need Wine's null graphics driver, read when the prefix starts.
if ! timeout 120 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
    >"$out/logs/wine-setup" 2>&1; then
    echo "check-windows: Wine does not start here, the Win32 cores were not run:" \
        "$(tail -1 "$out/logs/wine-setup")"
    exit 0
fi
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
timeout 120 "$wine" "$out/tst_win32cores.exe" || fail "the Win32 cores fail under Wine"
