#!/usr/bin/env bash
# Proves that lint sees into the project's headers: clang-tidy, with the
# project's own configuration, on a probe that includes a header laid out as
# a project header and headers laid out as Qt's generated ones (under a
# target's _autogen folder in a build folder), all with the same planted
# faults. Both faults must be reported in the project header, none in the
# generated ones.
#   lint-probe.sh SOURCE_DIR
set -euo pipefail
root=$(cd "${1:?usage: lint-probe.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One fault for a bugprone check, one only the static analyzer finds.
faults() {
    cat <<CODE
inline long $1Area(int rows, int columns) { return rows * columns; }
inline int $1Share(int dots)
{
    int none = 0;
    return dots / none;
}
CODE
}
generated=$work/build/image/rm4image_autogen/include
mkdir -p "$work/image" "$generated"
cp "$root/.clang-tidy" "$work/"
faults Project >"$work/image/Probe.h"
faults Ui >"$generated/ui_Probe.h"
faults Moc >"$generated/Probe.moc"
# The analyzer looks into a header's functions where a source calls them.
cat >"$work/probe.cpp" <<CODE
#include "image/Probe.h"
#include "ui_Probe.h"
#include "Probe.moc"
int main() { return ProjectShare(1) + UiShare(1) + MocShare(1); }
CODE

report=$(clang-tidy --quiet "$work/probe.cpp" -- -std=c++20 -I"$work" -I"$generated" 2>&1 || true)
status=0
for check in bugprone-implicit-widening-of-multiplication-result clang-analyzer-core.DivideZero; do
    if ! grep -q "^$work/image/Probe.h:.*\[$check" <<<"$report"; then
        echo "lint-probe: $check not reported in a project header"
        status=1
    fi
done
if grep -E "(ui_Probe.h|Probe.moc):[0-9]+:[0-9]+: (warning|error)" <<<"$report"; then
    echo "lint-probe: the above reported in a generated file"
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "--- clang-tidy's report:"
    echo "$report"
fi
exit "$status"
