#!/usr/bin/env bash
# Formatting and static analysis of the project's own C++ files.
#   tools/lint.sh BUILD_DIR            check: fails on an unformatted file or
#                                      a clang-tidy warning of the enabled checks
#   tools/lint.sh --format             reformat every file in place
# clang-tidy reads BUILD_DIR/compile_commands.json and checks each source
# with the project headers it includes (.clang-tidy's HeaderFilterRegex).
# Its verdict is kept in BUILD_DIR/lint.stamp with a hash of every source,
# header, setting, compile command and tool version, so a second run with
# nothing changed does no work.
set -euo pipefail
cd "$(dirname "$0")/.."

sources() {
    find image ui widgets views editor help app tool cli draw tests bench fuzz \
        \( -name '*.cpp' -o -name '*.h' \) -type f | LC_ALL=C sort
}

if [ "${1:-}" = --format ]; then
    sources | xargs clang-format -i
    exit 0
fi

build=${1:?usage: tools/lint.sh BUILD_DIR | --format}
stamp="$build/lint.stamp"
hash=$( {
    sources
    sources | xargs cat
    cat .clang-format .clang-tidy tools/lint.sh "$build/compile_commands.json"
    clang-format --version
    clang-tidy --version
} | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
    echo "lint: nothing changed since the last clean check"
    exit 0
fi

echo "lint: clang-format"
sources | xargs clang-format --dry-run --Werror

echo "lint: clang-tidy"
# Only the files the build compiles have a compile command; headers are
# checked through them. Every warning is an error (WarningsAsErrors), so any
# finding, and a clang-tidy that cannot run, fails the check.
if ! sources | grep '\.cpp$' \
    | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet >"$build/lint.log" 2>&1; then
    grep -E '(warning|error):' "$build/lint.log" || tail -20 "$build/lint.log"
    echo "lint: clang-tidy found the above (full report in $build/lint.log)"
    exit 1
fi
echo "$hash" >"$stamp"
echo "lint: clean"
