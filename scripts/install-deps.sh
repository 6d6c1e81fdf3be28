#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git ca-certificates
  lld  # a faster linker for the large sanitizer test programs
  clang-14 libclang-rt-14-dev  # the sanitizer builds: Clang compiles them more than twice as fast as GCC
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-format  # the test command checks the sources' layout
  locales  # locale sources: tests build a decimal-comma locale with localedef
  # libraries the program links
  libcurl4-openssl-dev libssl-dev openssl
  libavformat-dev libavcodec-dev libavutil-dev libavfilter-dev libswresample-dev libswscale-dev
  libboost-dev libboost-regex-dev libboost-filesystem-dev libboost-system-dev
  libjsoncpp-dev libpugixml-dev
  portaudio19-dev libasound2-dev libasound2-plugins
  libopencore-amrnb-dev
  # the window kit's painting: cairo, Pango, fontconfig and the CJK faces that stand in for Windows faces
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-noto-cjk fonts-wqy-zenhei
  fonts-dejavu-core  # GTK's and WebKit's own Latin faces, and the font the video filters' tests draw with
  libglib2.0-dev  # the GLib pump of the message layer
  libgtk-3-dev  # the window kit's GTK back end
  librsvg2-common  # GdkPixbuf's SVG loader: GTK's symbolic icons in its dialogs
  libwebkit2gtk-4.1-dev  # its web views
  libjpeg-dev  # JPEG writing of the image functions
  librsvg2-bin  # rsvg-convert: the resource images are drawn as SVG and rasterised at build time
  xvfb xauth libxtst-dev  # its tests: a private X display and synthetic input
  openbox  # a window manager of their own for the tests of window states and the caption move
  xcompmgr  # a compositing manager for the tests of translucent windows with one
  dbus-daemon  # dbus-run-session: a private session bus for each on-screen test
  # programs the program starts
  ffmpeg libreoffice-writer-nogui
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
