#!/bin/sh
# Draws the About box's picture, a cave mouth in layered limestone under a dark sky with the
# program's name, at 332 x 200 pixels and at twice that for screens with a device pixel ratio of 2:
# src/ui/about.png and src/ui/about@2x.png, compiled into the program as resources.
#
# Needs ImageMagick's convert and the DejaVu fonts. Run from anywhere:
#   sh tools/make_about_picture.sh
set -eu
out=$(cd "$(dirname "$0")/../src/ui" && pwd)

# The top edge of rock band i (0 to 3) at x, in pixels of the 332 x 200 picture.
band_top() {
    echo $((90 + $1 * 28 + (($2 / 20 + $1) % 3) * 4))
}

draw() { # scale file
    s=$1
    w=$((332 * s))
    h=$((200 * s))
    set -- -size "${w}x${h}" "gradient:rgb(20,24,48)-rgb(90,70,50)"
    i=0
    for colour in "rgb(120,104,80)" "rgb(140,122,94)" "rgb(104,88,66)" "rgb(82,70,54)"; do
        points=""
        x=0
        while [ $x -le 332 ]; do
            points="$points $((x * s)),$(($(band_top $i $x) * s))"
            x=$((x + 20))
        done
        points="$points $w,$(($(band_top $i 332) * s)) $w,$h 0,$h"
        set -- "$@" -fill "$colour" -draw "polygon$points"
        i=$((i + 1))
    done
    set -- "$@" -fill "rgb(16,12,10)" -draw "ellipse $((230 * s)),$((170 * s)) $((60 * s)),$((44 * s)) 0,360"
    set -- "$@" -fill "rgb(230,210,160)" -font DejaVu-Sans-Bold -pointsize $((40 * s)) -gravity north \
        -annotate "+0+$((10 * s))" Karst
    set -- "$@" -font DejaVu-Sans -pointsize $((11 * s)) -gravity northwest \
        -annotate "+$((8 * s))+$((180 * s))" "Quake and Quake 2 model editor"
    convert "$@" -alpha off -depth 8 -strip -define png:exclude-chunks=date,time "$file"
}

file="$out/about.png"
draw 1
file="$out/about@2x.png"
draw 2
