#!/bin/sh
# Five reads of a fading EPROM that holds sample-font.bin, as a restorer
# takes them off the programmer: one cell has faded for good (row 3 of
# column 2 of the O reads 1 in every read), two flicker (row 4 of column 2
# of the I reads 1 in 2 of the 5 reads, row 1 of column 2 of the Y in 3).
# The fifth read is saved as Intel HEX, as some programmers save it.
# Writes read-1.bin to read-4.bin and read-5.hex beside this script.
# RM4FONT names rm4font when it is not on the PATH.
set -eu
cd "$(dirname "$0")"
RM4FONT=${RM4FONT:-rm4font}

# fade FILE OFFSET BIT: the bit reads 1, as a programmed cell that lost
# its charge does.
fade() {
    byte=$(od -An -tu1 -j "$2" -N1 "$1")
    printf "\\$(printf %03o $((byte | 1 << $3)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

for n in 1 2 3 4 5; do
    cp sample-font.bin "read-$n.bin"
    fade "read-$n.bin" 28 5 # $1C bit 5: the O, row 3, column 2
    case $n in 2 | 4) fade "read-$n.bin" 109 4 ;; esac # $6D bit 4: the I, row 4, column 2
    case $n in 1 | 3 | 5) fade "read-$n.bin" 190 7 ;; esac # $BE bit 7: the Y, row 1, column 2
done
"$RM4FONT" convert read-5.bin read-5.hex >/dev/null
rm read-5.bin
