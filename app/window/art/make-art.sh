#!/bin/sh
# Draws the program's artwork with ImageMagick. The generated files are
# committed; run this again only to change the artwork.
#   corvane.ico  program icon (48, 32 and 16 pixels)
#   button.ico   16 × 16 icon of the two command buttons
#   banner.jpg   406 × 72 banner of the main window
set -eu
cd "$(dirname "$0")"
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

convert -size 256x256 xc:none \
  -fill '#00807f' -draw 'roundrectangle 8,8,247,247,48,48' \
  -fill white -font "$sans" -pointsize 150 -gravity center -annotate +0+4 'C' \
  -define icon:auto-resize=48,32,16 corvane.ico

# A sheet of paper with lines of text and a folded corner.
convert -size 16x16 xc:none \
  -fill white -stroke '#305060' -draw 'polygon 2,0 10,0 14,4 14,15 2,15' \
  -fill '#c0d8e0' -draw 'polygon 10,0 10,4 14,4' \
  -stroke '#00807f' -draw 'line 4,7 12,7' -draw 'line 4,10 12,10' -draw 'line 4,13 9,13' \
  button.ico

convert -size 406x72 gradient:'#00605f-#4fb0a8' \
  -fill '#ffffff30' -font "$mono" -pointsize 13 \
  -annotate +200+20 '351458050000012  A00000000023299' \
  -annotate +220+40 '351458050000020  A0000000002330F' \
  -annotate +200+60 '351458050000038  A00000000023312' \
  -fill white -font "$sans" -pointsize 30 -annotate +16+44 'Corvane' \
  -font "$sans" -pointsize 11 -annotate +18+62 'IMEI / MEID' \
  -quality 90 -strip banner.jpg
