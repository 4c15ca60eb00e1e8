#!/bin/sh
# Installs the Debian 12 packages that building, testing and running kestrin need.
set -eu
packages="cmake ninja-build g++ ccache pkg-config git openssl
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libqt6svg6 qt6-l10n-tools
  qt6-qpa-plugins libxcb1-dev libgl-dev libglx-dev libopengl-dev libegl-dev libxkbcommon-dev
  clang-format qcoro-qt6-dev libsecret-1-dev libcpp-httplib-dev libssl-dev libbenchmark-dev
  gnome-keyring libsecret-tools dbus dbus-x11 xvfb xauth at-spi2-core fonts-dejavu-core fontconfig stress-ng
  fonts-inter fonts-quicksand fonts-jetbrains-mono"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
