#!/usr/bin/env python3
"""Generates Karst's own default palette, data/QUAKE2.PAL (768 bytes: 256 x red, green, blue).

Run from the repository root:

    python3 tools/make_palette.py data/QUAKE2.PAL

Recipe: 16 ramps of 16 shades. Each ramp is given by three anchor colours, for shade 0, shade 8 and
shade 15; the shades between are interpolated linearly per channel and rounded to the nearest
integer. Most ramps run from dark to bright, so that the lighting table finds darker and brighter
versions of every colour. The first ramp is different: fifteen neutral greys in even steps from
black to (235, 235, 235) on indices 0-7 and 9-15, and on index 8 the view background, a warm grey
that lies well off the grey axis. A shaded grey face always finds a grey nearer than the
background, so no shade of the model colour is drawn in the background colour (the script checks
this against the lighting-table rule). The anchors were chosen so that the default colour scheme
reads well:

    0    black (view frames, wireframes)       8    warm grey (view backgrounds)
    12   light grey (bones)                    15   light grey (shaded faces)
    56   clear green (vertex ticks)            112  bright cyan (selection box)
    221  bright yellow (selection highlight)   224-239 bright red-to-pink ramp (selected faces)
    234  rose (second half of normals) 251 dark slate blue (grids, origin)
    254  bright magenta (skin vertices)

The palette is a stand-in; a game's own palette gives true skin colours (see docs/palette.md).
"""
import sys

# (shade 0, shade 8, shade 15) per ramp.
RAMPS = [
    None,                                               # 0   greys and the background, below
    ((20, 12, 6), (120, 80, 45), (215, 180, 140)),      # 1   browns
    ((40, 24, 18), (170, 115, 90), (250, 215, 190)),    # 2   flesh
    ((0, 24, 0), (40, 220, 40), (200, 255, 200)),       # 3   greens
    ((18, 18, 6), (120, 115, 55), (225, 220, 160)),     # 4   olive
    ((0, 0, 30), (40, 70, 210), (190, 210, 255)),       # 5   blues
    ((30, 0, 0), (200, 30, 20), (255, 190, 170)),       # 6   reds
    ((120, 255, 255), (40, 150, 160), (0, 30, 36)),     # 7   cyans, bright to dark
    ((30, 12, 0), (230, 120, 20), (255, 225, 170)),     # 8   oranges
    ((20, 0, 30), (130, 50, 170), (235, 200, 255)),     # 9   purples
    ((30, 26, 20), (165, 145, 115), (245, 235, 215)),   # 10  tans
    ((12, 16, 24), (95, 110, 135), (210, 220, 235)),    # 11  steel
    ((0, 20, 18), (30, 130, 110), (170, 240, 225)),     # 12  teals
    ((24, 20, 0), (225, 205, 0), (255, 255, 120)),      # 13  yellows (221: bright yellow)
    ((200, 40, 50), (245, 110, 120), (255, 225, 230)),  # 14  selection ramp, all bright
    ((255, 255, 255), (70, 80, 110), (255, 60, 255)),   # 15  specials, overridden below
]

# The view background ("Background" and "3D Background" of the colour scheme).
BACKGROUND_INDEX = 8
BACKGROUND = (140, 124, 100)
LIGHTEST_GREY = 235

# Colours the camera view shades ("3D Face" and "Face Selection" of the colour scheme).
SHADED_INDICES = (15, 224)

# Single entries in the last ramp that the colour scheme uses directly.
SPECIALS = {
    240: (255, 255, 255),
    241: (255, 0, 0),
    242: (0, 255, 0),
    243: (0, 0, 255),
    244: (255, 255, 0),
    245: (0, 255, 255),
    246: (255, 128, 0),
    247: (128, 0, 255),
    248: (40, 40, 60),
    249: (50, 56, 80),
    250: (60, 68, 95),
    251: (70, 80, 110),   # grid and origin
    252: (110, 120, 150),
    253: (160, 170, 200),
    254: (255, 60, 255),  # skin vertices
    255: (255, 160, 255),
}


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def greys():
    out = []
    for index in range(16):
        if index == BACKGROUND_INDEX:
            out.append(BACKGROUND)
        else:
            step = index if index < BACKGROUND_INDEX else index - 1
            v = int(round(LIGHTEST_GREY * step / 14))
            out.append((v, v, v))
    return out


def palette():
    out = []
    for ramp in RAMPS:
        if ramp is None:
            out.extend(greys())
            continue
        first, middle, last = ramp
        for shade in range(16):
            if shade <= 8:
                out.append(lerp(first, middle, shade / 8))
            else:
                out.append(lerp(middle, last, (shade - 8) / 7))
    for index, colour in SPECIALS.items():
        out[index] = colour
    return out


def light_level(pal, colour, level):
    """The lighting-table entry of a colour at a level: the lowest index nearest to colour * level /
    128 within a squared distance of 100000, else 0."""
    target = [c * level for c in pal[colour]]  # in units of 1/128
    best, best_d = 0, 100000 * 128 * 128
    for j, entry in enumerate(pal):
        d = sum((t - 128 * e) ** 2 for t, e in zip(target, entry))
        if d < best_d:
            best, best_d = j, d
    return best


def check(pal):
    for colour in SHADED_INDICES:
        for level in range(256):
            if light_level(pal, colour, level) == BACKGROUND_INDEX:
                sys.exit(f"colour {colour} at level {level} is drawn in the background colour")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_palette.py OUT.PAL")
    pal = palette()
    check(pal)
    data = bytes(v for colour in pal for v in colour)
    assert len(data) == 768
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
