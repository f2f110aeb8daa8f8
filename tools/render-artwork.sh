#!/usr/bin/env bash
# Renders the project's own SVG drawings into the PNG files that are committed
# beside them and compiled into the program or installed with it. Run it after
# changing a drawing; it needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

icon=app/icons/io.github.rm4fontzudez.RM4FontZudez.svg

# The window icon's two images: the teleprinter on a 48 x 49 page (its bottom
# row left clear) and the word image at its own size.
rsvg-convert --page-width 48 --page-height 49 "$icon" -o app/icons/rm4fontzudez-48x49.png
rsvg-convert app/icons/rm4fontzudez-40x13.svg -o app/icons/rm4fontzudez-40x13.png

# The desktop icon in the sizes of the hicolor theme.
for size in 48 64 128 256; do
    mkdir -p "app/icons/hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$icon" -o "app/icons/hicolor/${size}x${size}/io.github.rm4fontzudez.RM4FontZudez.png"
done

# The picture in the About window.
rsvg-convert help/art/teleprinter.svg -o help/art/teleprinter.png
