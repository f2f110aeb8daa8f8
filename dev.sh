#!/usr/bin/env bash
# One entry point for developers and CI.
#   ./dev.sh run    install what is missing, build (Release, in build/), start the editor
#   ./dev.sh test   install what is missing, build, run every test through ctest
# A second run with nothing changed installs nothing and rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=build

# What building and running the editor needs.
BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    fonts-dejavu-core
    libcli11-dev zlib1g-dev
)
# What the tests need on top.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    srecord
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "dev.sh: installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRM4_WERROR=ON
    fi
    cmake --build "$BUILD_DIR"
}

case "${1:-}" in
run)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build
    exec "$BUILD_DIR/app/rm4fontzudez"
    ;;
test)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
