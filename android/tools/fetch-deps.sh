#!/usr/bin/env bash
# fetch-deps.sh - downloads the pinned source releases the phone build compiles into
# android/third_party/ (run once, on the machine with the NDK and network access).
set -euo pipefail
dest="${1:-$(cd "$(dirname "$0")/.." && pwd)/third_party}"
mkdir -p "$dest" && cd "$dest"
get() {  # NAME URL
  [ -d "$1" ] && { echo "have $1"; return; }
  echo "fetching $1"
  curl -fsSL "$2" -o "$1.archive"
  mkdir "$1.tmp"
  case "$2" in
    *.zip) unzip -q "$1.archive" -d "$1.tmp" ;;
    *) tar -xf "$1.archive" -C "$1.tmp" ;;
  esac
  mv "$1.tmp"/* "$1" && rmdir "$1.tmp" && rm "$1.archive"
}
gh=https://github.com
get SDL2           $gh/libsdl-org/SDL/releases/download/release-2.26.5/SDL2-2.26.5.tar.gz
get bullet3        $gh/bulletphysics/bullet3/archive/refs/tags/3.24.tar.gz
get recastnavigation $gh/recastnavigation/recastnavigation/archive/refs/tags/v1.6.0.tar.gz
get sqlite         https://www.sqlite.org/2022/sqlite-amalgamation-3400100.zip
get mbedtls        $gh/Mbed-TLS/mbedtls/archive/refs/tags/v3.5.2.tar.gz
get curl           https://curl.se/download/curl-8.6.0.tar.xz
get imgui          $gh/ocornut/imgui/archive/refs/tags/v1.86.tar.gz
get fmt            $gh/fmtlib/fmt/releases/download/9.1.0/fmt-9.1.0.zip
get ogg            https://downloads.xiph.org/releases/ogg/libogg-1.3.5.tar.xz
get vorbis         https://downloads.xiph.org/releases/vorbis/libvorbis-1.3.7.tar.xz
get libpng         https://download.sourceforge.net/libpng/libpng-1.6.39.tar.xz
get libjpeg-turbo  $gh/libjpeg-turbo/libjpeg-turbo/releases/download/2.1.5/libjpeg-turbo-2.1.5.tar.gz
get tinygltf       $gh/syoyo/tinygltf/archive/refs/tags/v2.7.0.tar.gz
get json           $gh/nlohmann/json/releases/download/v3.11.2/include.zip
get stb            $gh/nothings/stb/archive/8b5f1f37b5b75829fc72d38e7b5d4bcbf8a26d55.tar.gz
echo "sources in $dest"
