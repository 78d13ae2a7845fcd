#!/bin/bash
# Installs what the build and the tests need (once), then configures and
# builds into build/. The plug-in ends up at build/Quillorn.dll.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-i686 mingw-w64-i686-dev cmake googletest wine wine32:i386
          xvfb xauth locales zip unzip
          xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "build.sh: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ ! -f build/CMakeCache.txt ]; then
  cmake --preset mingw-i686 >/dev/null
fi
cmake --build --preset mingw-i686 -j"$(nproc)"

# The package for users of the host: the plug-in and its user's guide in
# English and in Japanese (UTF-8 text with Windows line ends), each opening
# with what is new in this version (docs/whats-new-*.md), as
# build/Quillorn-<version>.zip. The version is the one in resources/version.h.
version=$(sed -n 's/^#define QUILLORN_VERSION "\([^"]*\)".*/\1/p' resources/version.h)
[ -n "$version" ] || { echo "build.sh: no QUILLORN_VERSION in resources/version.h" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp build/Quillorn.dll "$stage/"
for lang in en ja; do
  # A byte-order mark, so that older Notepads do not read the text as ANSI.
  { printf '\xef\xbb\xbf'; cat "docs/whats-new-$lang.md"; echo; cat "docs/guide-$lang.md"; } |
    sed 's/$/\r/' >"$stage/README-$lang.txt"
done
package="$(pwd)/build/Quillorn-$version.zip"
rm -f "$package"
(cd "$stage" && zip -q -X "$package" Quillorn.dll README-en.txt README-ja.txt)
echo "build.sh: packaged build/Quillorn-$version.zip"
