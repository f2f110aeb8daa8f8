#!/usr/bin/env bash
# One entry point for developers and CI.
#   ./dev.sh run [FILE]   install what building needs, build the two programs
#                         (Release, in build/), start the editor with FILE
#   ./dev.sh test   install what is missing, build everything, run every test through ctest
#   ./dev.sh package      build the Debian package into build/ and check it with lintian
#   ./dev.sh soak [STEPS]  a long run of random editor sessions checked against a model
#   ./dev.sh fuzz [SECONDS]   run the fuzz targets (clang, libFuzzer)
#   ./dev.sh bench [RUNS]     run the benchmarks (start-up, dot click, view windows, rm4font check and recover)
# A second run with nothing changed installs nothing and rebuilds nothing.
set -euo pipefail
called_from=$PWD
cd "$(dirname "$0")"

BUILD_DIR=build
SANITIZE_DIR=build-sanitize
FUZZ_DIR=build-fuzz

# What building and running the two programs needs.
BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libfontconfig-dev
    fonts-dejavu-core
    libcli11-dev zlib1g-dev libxcb1-dev
)
# What the manual pages and the Debian package need on top.
PACKAGE_PACKAGES=(
    help2man dpkg-dev file lintian
)
# What the tests need on top of both.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils appstream libglib2.0-bin shared-mime-info
    bash-completion groff-base
    srecord
    xvfb xauth xdotool strace qt6-base-private-dev
    clang-format clang-tidy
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

# configure DIR [CMAKE OPTIONS...]: configures DIR the first time, and again
# when an option differs from what DIR has: a build for running only
# (./dev.sh run) grows into one for the tests, and stays one.
configure() {
    local dir=$1 option stale=
    shift
    for option in "$@"; do
        grep -qxF -- "${option#-D}" <(sed -n 's/:[A-Z]*=/=/p' "$dir/CMakeCache.txt" 2>/dev/null) || stale=1
    done
    if [ ! -f "$dir/build.ninja" ] || [ -n "$stale" ]; then
        cmake -S . -B "$dir" -G Ninja -DRM4_WERROR=ON "$@"
    fi
}

# configure_and_build DIR [CMAKE OPTIONS...]: configures DIR, then builds all of it.
configure_and_build() {
    configure "$@"
    cmake --build "$1"
}

# Everything: the tests, the benchmarks and the manual pages.
FULL_BUILD=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DRM4_BUILD_BENCHMARKS=ON -DRM4_MANPAGES=ON)

# build_programs: the editor and rm4font only, in a build that has just what
# they need unless it was set up for more.
build_programs() {
    if [ -f "$BUILD_DIR/build.ninja" ]; then
        configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
    else
        configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRM4_BUILD_BENCHMARKS=OFF \
            -DRM4_MANPAGES=OFF
    fi
    cmake --build "$BUILD_DIR" --target rm4fontzudez rm4font
}

# The whole suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails its test.
run_sanitized_tests() {
    configure_and_build "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRM4_SANITIZE=ON -DRM4_BUILD_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
        ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)"
}

case "${1:-}" in
run)
    # ./dev.sh run [FILE]: FILE is taken from where dev.sh was called.
    install_missing "${BUILD_PACKAGES[@]}"
    build_programs
    files=()
    if [ $# -ge 2 ]; then
        case $2 in
        /*) files=("$2") ;;
        *) files=("$called_from/$2") ;;
        esac
    fi
    exec "$BUILD_DIR/app/rm4fontzudez" "${files[@]}"
    ;;
test)
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    tools/check-layers.sh
    configure_and_build "$BUILD_DIR" "${FULL_BUILD[@]}"
    # The package test runs lintian on the package it builds.
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
    run_sanitized_tests
    tools/lint.sh "$BUILD_DIR"
    ;;
package)
    # ./dev.sh package: build/rm4fontzudez_VERSION_ARCH.deb, checked by
    # lintian, which must find nothing to say.
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    if [ -f "$BUILD_DIR/build.ninja" ]; then
        configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DRM4_MANPAGES=ON
    else
        configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRM4_BUILD_BENCHMARKS=OFF \
            -DRM4_MANPAGES=ON
    fi
    cmake --build "$BUILD_DIR" --target rm4fontzudez rm4font rm4font_man rm4fontzudez_man rm4changelog
    (cd "$BUILD_DIR" && cpack -G DEB)
    deb=$(ls "$BUILD_DIR"/rm4fontzudez_*.deb)
    lintian --fail-on error,warning "$deb"
    echo "dev.sh: $deb"
    ;;
fuzz)
    # ./dev.sh fuzz [SECONDS]: runs every fuzz target for SECONDS (default 60)
    # with its seed corpus; new inputs that find something are kept in
    # fuzz/findings/ to be turned into tests.
    install_missing "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
    seconds=${2:-60}
    CC=clang CXX=clang++ configure_and_build "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRM4_FUZZ=ON
    mkdir -p fuzz/findings
    for target in "$FUZZ_DIR"/fuzz/*_fuzz; do
        name=$(basename "$target" _fuzz)
        work=$(mktemp -d)
        echo "dev.sh: fuzzing $name for ${seconds}s"
        "$target" -max_total_time="$seconds" -artifact_prefix="fuzz/findings/$name-" \
            "$work" "fuzz/corpus/$name"
        rm -rf "$work"
    done
    ;;
soak)
    # ./dev.sh soak [STEPS]: random sessions of the editor window beside a
    # model of its documented behaviour, STEPS steps in all (default one
    # million) in sessions of RM4_STEPS steps (default 2000), from seeds
    # the suite does not use. A failure prints the seed that replays it.
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build "$BUILD_DIR" "${FULL_BUILD[@]}"
    steps=${2:-1000000}
    per=${RM4_STEPS:-2000}
    first=$(( (RANDOM << 15 | RANDOM) + 1000 ))
    RM4_SEEDS="$first-$(( first + (steps + per - 1) / per - 1 ))" RM4_STEPS=$per QT_QPA_PLATFORM=offscreen \
        "$BUILD_DIR/tests/model/random_session_tests"
    ;;
bench)
    # ./dev.sh bench: the benchmarks, never part of the tests. Start-up time
    # and memory against a bare Qt window and the dot click need an X
    # server: a private Xvfb is started for them.
    install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" time
    configure_and_build "$BUILD_DIR" "${FULL_BUILD[@]}"
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    sleep 1
    echo "== start-up: editor against a bare QMainWindow (Xvfb)"
    DISPLAY=$display XDG_RUNTIME_DIR=$(mktemp -d) "$BUILD_DIR/bench/startup/startup_bench" "${2:-31}"
    echo "== one dot click"
    "$BUILD_DIR/bench/rm4bench_dotclick" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
    echo "== the all-glyphs window after a Write and a Load, the print preview after a keystroke"
    "$BUILD_DIR/bench/rm4bench_views" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
    echo "== rm4font check over 10,000 files against cat"
    bench/cli-check.sh "$BUILD_DIR/cli/rm4font"
    echo "== rm4font recover over 100 reads of a 64 KiB chip against cat"
    bench/cli-recover.sh "$BUILD_DIR/cli/rm4font"
    ;;
*)
    echo "usage: $0 run [FILE]|test|package|soak [STEPS]|fuzz [SECONDS]|bench [RUNS]" >&2
    exit 2
    ;;
esac
