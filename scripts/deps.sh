#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: does nothing when all packages are already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-14-dev
  qtbase5-dev qtdeclarative5-dev qttools5-dev qttools5-dev-tools
  qtquickcontrols2-5-dev libqt5svg5-dev
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-templates2 qml-module-qtquick-layouts qml-module-qtgraphicaleffects
  qml-module-qtquick-shapes qml-module-qt-labs-platform qml-module-qt-labs-settings
  qml-module-qtqml-models2 qml-module-qttest qml-module-qtquick-dialogs
  libcpp-httplib-dev libssl-dev openssl libzxing-dev
  openvpn iproute2 nftables iputils-ping procps psmisc python3
  xvfb xauth x11-utils imagemagick xdotool util-linux trayer
  fonts-lato fonts-font-awesome fonts-roboto
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
