#!/usr/bin/env python3
"""Writes the seed files of the native-model fuzz target into fuzz/corpus/native/.

The files are built here from the record layout, independently of the C++ writer: a few small
valid models and a few damaged ones. Run from anywhere: python3 tools/make_native_corpus.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "native")

IDP2 = struct.unpack("<i", b"IDP2")[0]
IDPO = struct.unpack("<i", b"IDPO")[0]


def name(text, width):
    return text.encode("ascii")[:width].ljust(width, b"\0")


def model(skin_w, skin_h, skins, skin_verts, tris, frames, ident=IDPO, version=6):
    """skins: list of (pixels, name); skin_verts: (s, t, sel); tris: (verts, skinverts, centre,
    normal, sel, vis, skinsel); frames: (name, [(x, y, z, sel, vis)])."""
    num_verts = len(frames[0][1]) if frames else 0
    header = [ident, version, skin_w, skin_h, 40 + 4 * num_verts, len(skins), num_verts,
              len(skin_verts), len(tris), 0, len(frames), 0, 0, 0, 0, 0, 0]
    out = b"KST" + struct.pack("<17i", *header)
    out += b"".join(bytes(p) for p, _ in skins)
    out += b"".join(name(n, 64) for _, n in skins)
    out += b"".join(struct.pack("<ffB3x", s, t, sel) for s, t, sel in skin_verts)
    for verts, sverts, centre, normal, sel, vis, ssel in tris:
        out += struct.pack("<3h3h3f3fBBBx", *verts, *sverts, *centre, *normal, sel, vis, ssel)
    out += b"".join(name(n, 16) for n, _ in frames)
    for _, verts in frames:
        for x, y, z, sel, vis in verts:
            out += struct.pack("<fffBB2xf16x", x, y, z, sel, vis, 1.0)
    return out


def write(file_name, data):
    with open(os.path.join(OUT, file_name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    blank = model(4, 4, [([0] * 16, "")], [(0.0, 0.0, 0)], [], [("Frame 1", [])])
    tri = model(
        2, 2,
        [([1, 2, 3, 4], "models/a/skin.pcx"), ([9, 8, 7, 6], "models/a/skin2.pcx")],
        [(0.0, 0.0, 0), (2.0, 0.0, 1), (0.0, 2.0, 0)],
        [((0, 1, 2), (0, 1, 2), (1.0, 1.0, 0.0), (0.0, 0.0, 1.0), 1, 0, 1),
         ((0, 2, 3), (0, 2, 1), (0.0, 1.0, 1.0), (1.0, 0.0, 0.0), 0, 1, 0)],
        [("stand", [(0, 0, 0, 0, 1), (3, 0, 0, 0, 1), (0, 3, 0, 1, 0), (0, 0, 3, 0, 1)]),
         ("abcdefghijklmnop", [(1, 0, 0, 0, 1), (4, 0, 0, 0, 1), (1, 3, 0, 0, 1), (1, 0, 3, 0, 1)])],
        ident=IDP2, version=8)
    write("blank.kst", blank)
    write("two_frames.kst", tri)
    write("truncated.kst", tri[:-7])
    write("md2_tag.kst", b"IDP" + tri[3:])
    many_skins = bytearray(blank)
    many_skins[3 + 5 * 4:3 + 6 * 4] = struct.pack("<i", 33)
    write("33_skins.kst", bytes(many_skins))
    bad_index = bytearray(tri)
    tris_at = 3 + 68 + 2 * 4 + 2 * 64 + 3 * 12
    bad_index[tris_at + 2:tris_at + 4] = struct.pack("<h", 4)
    write("bad_index.kst", bytes(bad_index))


if __name__ == "__main__":
    main()
