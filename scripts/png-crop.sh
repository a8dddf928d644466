# Cuts a part out of a picture into a PNG whose bytes depend on the pixels alone. Sourced, not
# run (scripts/screenshot.sh uses it for doc/screenshot.png, which is kept in git):
#
#   source scripts/png-crop.sh
#   png_crop IN WIDTHxHEIGHT+X+Y OUT
#
# ImageMagick writes the time of the run (a tIME chunk, and date:create/date:modify texts taken
# from the input file) into every PNG by default, so the same picture made twice would differ
# and leave the checkout changed; those chunks are left out. Returns convert's status.
png_crop() {
  /usr/bin/convert "$1" -crop "$2" +repage -define png:exclude-chunks=date,time "$3"
}
