#!/usr/bin/env bash
# How long `rm4font recover` takes over 100 reads of a 64 KiB chip, side by
# side with `cat` of the same files (the cost of just reading them), and
# the most memory it takes for 10 reads and for 100.
#   bench/cli-recover.sh [path/to/rm4font]     default: build/cli/rm4font
# READS and RUNS in the environment change the number of reads and runs.
set -euo pipefail
cd "$(dirname "$0")/.."

RM4FONT=${1:-build/cli/rm4font}
READS=${READS:-100}
RUNS=${RUNS:-15}
SAMPLE=docs/sample-font.bin
SIZE=65536

[ -x "$RM4FONT" ] || { echo "no $RM4FONT: build first (./dev.sh test)" >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The chip: the sample font, then the rest of a 27512 filled with data.
# 40 of its cells are fading, one of them in the font: each read has 20 of
# them, chosen at random, read 1 where the chip holds 0.
{
    cat "$SAMPLE"
    head -c $((SIZE - 256)) /dev/zero | tr '\0' '\125'
} >"$dir/chip"
mkdir "$dir/reads"
RANDOM=1
cells=(47)
for cell in $(seq 39); do cells+=($(((RANDOM * 32768 + RANDOM) % (SIZE - 256) + 256))); done
for i in $(seq -w "$READS"); do
    read="$dir/reads/read-$i.bin"
    cp "$dir/chip" "$read"
    for cell in $(seq 20); do
        printf '\377' | dd of="$read" bs=1 seek="${cells[RANDOM % 40]}" conv=notrunc status=none
    done
done
files=("$dir"/reads/*.bin)
echo "${#files[@]} reads of a $SIZE-byte chip in $dir/reads"

# Microseconds for one run of a command.
microseconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || true # recover exits 1: the reads disagree
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# The best of RUNS runs of each command, taken in turn so that all see the
# same machine. cat and recover -o /dev/null both read the files and throw
# the result away; -o FILE adds the safe save (a temporary file, synced and
# renamed); --version is rm4font's start alone.
cat "${files[@]}" >/dev/null # warm the page cache
names=("cat READS" "rm4font recover READS -o /dev/null" "rm4font recover READS -o FILE" "rm4font --version")
best=(0 0 0 0)
for run in $(seq "$RUNS"); do
    times=(
        "$(microseconds cat "${files[@]}")"
        "$(microseconds "$RM4FONT" recover "${files[@]}" -o /dev/null)"
        "$(microseconds "$RM4FONT" recover "${files[@]}" -o "$dir/out.bin")"
        "$(microseconds "$RM4FONT" --version)"
    )
    for i in 0 1 2 3; do
        ((best[i] == 0 || times[i] < best[i])) && best[i]=${times[i]}
    done
done

# Peak memory (maximum resident set, the least of 5 runs) for the first 10
# reads and for all: the counts grow with the logarithm of the number of
# reads, nothing else does.
peak_kib() {
    local log="$dir/time.log" least=0 kib
    for run in 1 2 3 4 5; do
        /usr/bin/time -f '%M' -o "$log" "$@" >/dev/null || true
        kib=$(tail -1 "$log")
        ((least == 0 || kib < least)) && least=$kib
    done
    echo "$least"
}
peak_version=$(peak_kib "$RM4FONT" --version)
peak_10=$(peak_kib "$RM4FONT" recover "${files[@]:0:10}" -o /dev/null)
peak_all=$(peak_kib "$RM4FONT" recover "${files[@]}" -o /dev/null)

printf 'best of %d runs:\n' "$RUNS"
for i in 0 1 2 3; do
    awk -v name="${names[i]}" -v t="${best[i]}" 'BEGIN { printf "  %-36s %7.1f ms\n", name, t / 1000 }'
done
awk -v a="${best[1]}" -v b="${best[0]}" 'BEGIN { printf "  ratio recover -o /dev/null / cat       %5.2f\n", (b > 0 ? a / b : 0) }'
printf 'peak memory (maximum resident set):\n'
printf '  rm4font --version                    %7d KiB\n' "$peak_version"
printf '  recover, 10 reads                    %7d KiB\n' "$peak_10"
printf '  recover, %-3d reads                   %7d KiB\n' "${#files[@]}" "$peak_all"
