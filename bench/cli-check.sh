#!/usr/bin/env bash
# How long `rm4font check` takes over 10,000 image files in one call,
# side by side with `cat` of the same files (the cost of just reading them).
#   bench/cli-check.sh [path/to/rm4font]     default: build/cli/rm4font
# COUNT and RUNS in the environment change the number of files and runs.
set -euo pipefail
cd "$(dirname "$0")/.."

RM4FONT=${1:-build/cli/rm4font}
COUNT=${COUNT:-10000}
RUNS=${RUNS:-7}
SAMPLE=docs/sample-font.bin

[ -x "$RM4FONT" ] || { echo "no $RM4FONT: build first (./dev.sh test)" >&2; exit 2; }
(( COUNT % 100 == 0 )) || { echo "COUNT must be a multiple of 100" >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Ten images, one of them with two adjacent dots, so that check has
# something to report; then 100 copies of that block, then COUNT / 100 of
# those, cut into files of 256 bytes.
cp "$SAMPLE" "$dir/flawed"
printf '\x40\x40' | dd of="$dir/flawed" bs=1 seek=45 conv=notrunc status=none
for i in 1 2 3 4 5 6 7 8 9; do cat "$SAMPLE"; done >"$dir/block"
cat "$dir/flawed" >>"$dir/block"
for i in $(seq 10); do cat "$dir/block"; done >"$dir/block100"
for i in $(seq $((COUNT / 100))); do cat "$dir/block100"; done >"$dir/all"
mkdir "$dir/images"
split -b 256 -a 6 -d --additional-suffix=.bin "$dir/all" "$dir/images/font-"
rm "$dir/flawed" "$dir/block" "$dir/block100" "$dir/all"
files=("$dir"/images/*.bin)
echo "${#files[@]} image files in $dir/images"

# Seconds for one run of a command, to a thousandth.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || true # check exits 1: it finds the flawed images
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

# Warm the page cache, then alternate the two so that both see the same machine.
cat "${files[@]}" >/dev/null
"$RM4FONT" check "${files[@]}" >/dev/null || true
best_cat=0
best_check=0
for run in $(seq "$RUNS"); do
    t=$(seconds cat "${files[@]}")
    ((best_cat == 0 || t < best_cat)) && best_cat=$t
    t=$(seconds "$RM4FONT" check "${files[@]}")
    ((best_check == 0 || t < best_check)) && best_check=$t
done

printf 'best of %d runs:\n' "$RUNS"
printf '  cat FILES            %6d ms\n' "$best_cat"
printf '  rm4font check FILES  %6d ms\n' "$best_check"
awk -v a="$best_check" -v b="$best_cat" 'BEGIN { printf "  ratio check / cat    %6.2f\n", (b > 0 ? a / b : 0) }'
