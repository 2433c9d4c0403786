#!/bin/sh
# Draws the program's artwork with ImageMagick. The generated files are
# committed; run this again only to change the artwork.
#   corvane.ico  program icon in the sizes that Windows asks for from 100 %
#                to 200 % display scale and for large views: 16, 20, 24, 32,
#                40, 48, 64 and 256 pixels
#   button.ico   icon of the two command buttons, 16 × 16 at 100 % and the
#                sizes of the larger scales (20, 24, 32, 40, 48, 64)
#   banner.jpg   406 × 72 banner of the main window
set -eu
cd "$(dirname "$0")"
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

convert -size 256x256 xc:none \
  -fill '#00807f' -draw 'roundrectangle 8,8,247,247,48,48' \
  -fill white -font "$sans" -pointsize 150 -gravity center -annotate +0+4 'C' \
  -define icon:auto-resize=256,64,48,40,32,24,20,16 corvane.ico

# A sheet of paper with lines of text and a folded corner, drawn on a grid of
# 16 × 16 and scaled for each size (the scale widens the strokes too).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sheets=
for size in 16 20 24 32 40 48 64; do
  f=$(awk "BEGIN { print $size / 16 }")
  convert -size ${size}x${size} xc:none \
    -fill white -stroke '#305060' -draw "scale $f,$f polygon 2,0 10,0 14,4 14,15 2,15" \
    -fill '#c0d8e0' -draw "scale $f,$f polygon 10,0 10,4 14,4" \
    -stroke '#00807f' -draw "scale $f,$f line 4,7 12,7" -draw "scale $f,$f line 4,10 12,10" \
    -draw "scale $f,$f line 4,13 9,13" \
    "$tmp/button-$size.png"
  sheets="$sheets $tmp/button-$size.png"
done
# shellcheck disable=SC2086  # one file name per size
convert $sheets button.ico

convert -size 406x72 gradient:'#00605f-#4fb0a8' \
  -fill '#ffffff30' -font "$mono" -pointsize 13 \
  -annotate +200+20 '351458050000012  A00000000023299' \
  -annotate +220+40 '351458050000020  A0000000002330F' \
  -annotate +200+60 '351458050000038  A00000000023312' \
  -fill white -font "$sans" -pointsize 30 -annotate +16+44 'Corvane' \
  -font "$sans" -pointsize 11 -annotate +18+62 'IMEI / MEID' \
  -quality 90 -strip banner.jpg
