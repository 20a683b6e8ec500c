#!/usr/bin/env python3
"""Writes def_files_data.cpp from the files below files/.

The table order is fixed (lookups and the memory root depend on it), so it is listed here rather
than taken from the folder. Run after changing any built-in file:  python3 generate_def_files.py
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "files")

EFFECTS = """batched-f.sdr batched-v.sdr bloom-comp-f.sdr blur-f.sdr brightpass-f.sdr copy-f.sdr decal-f.sdr
default-material-f.sdr default-material-v.sdr decal-v.sdr deferred-clear-f.sdr deferred-clear-v.sdr deferred-f.sdr
deferred-v.sdr effect-distort-f.sdr effect-distort-v.sdr effect-f.sdr effect-g.sdr effect-v.sdr
envmap-sphere-warp-f.sdr fog-f.sdr fxaa-f.sdr fxaa-v.sdr fxaapre-f.sdr gamma.sdr gamma-correct-f.sdr irrmap-f.sdr
lighting.sdr ls-f.sdr main-f.sdr main-g.sdr main-v.sdr main_large.sdr main_small.sdr model_data.sdr model_shader_flags.h
motion-vector-f.sdr motion-vectors.sdr msaa-f.sdr nanovg-f.sdr nanovg-v.sdr normals.sdr passthrough-f.sdr
passthrough-v.sdr post-f.sdr post-v.sdr rocketui-f.sdr rocketui-v.sdr shadow_cascade_params.sdr shadow_map-f.sdr
shadow_map-g.sdr shadow_map-v.sdr shadows.sdr shield-impact-v.sdr shield-impact-f.sdr SMAA.sdr smaa-blend-v.sdr
smaa-blend-f.sdr smaa-edge-v.sdr smaa-edge-f.sdr smaa-neighbour-v.sdr smaa-neighbour-f.sdr smaa-resolve-f.sdr
tonemapping-f.sdr video-f.sdr video-v.sdr volumetric-f.sdr z-compress.sdr""".split()
FONTS = "font01.qf font02.qf font03.qf".split()
MAPS = "app_icon.png app_icon_d.png app_icon_sse.png app_icon_sse_d.png".split()
SCRIPTS = "cfile_include.lua cfile_require.lua dkjson.lua forwarders.lua".split()
TABLES = """autopilot.tbl controlconfigdefaults.tbl fonts.tbl game_settings.tbl iff_defs.tbl objecttypes.tbl
post_processing.tbl species_defs.tbl cheats.tbl rank.tbl""".split()
NO_FOLDER = ["ai_profiles.tbl"]
# Packaged files embedded at build time (CMakeLists.txt writes their arrays); not kept here.
EXTERNAL = {"dkjson.lua"}

ROWS = ([("data/effects", n) for n in EFFECTS] + [("data/fonts", n) for n in FONTS] + [("data/maps", n) for n in MAPS] +
        [("data/scripts", n) for n in SCRIPTS] + [("data/tables", n) for n in TABLES] +
        [("", n) for n in NO_FOLDER])


def one_pixel_png():
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"\x00\x00\x00\x00\x00")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


# The built-in bitmap fonts: one 5 x 7 design for ASCII 32 to 126, one column byte a glyph column
# (bit 0 the top row), drawn at three scales. Generated, so no binary file sits in the tree.
GLYPH_COLUMNS = """00 00 00 00 00|00 00 5F 00 00|00 07 00 07 00|14 7F 14 7F 14|24 2A 7F 2A 12|23 13 08 64 62|36 49 55 22 50|00 05 03 00 00
00 1C 22 41 00|00 41 22 1C 00|08 2A 1C 2A 08|08 08 3E 08 08|00 50 30 00 00|08 08 08 08 08|00 60 60 00 00|20 10 08 04 02
3E 51 49 45 3E|00 42 7F 40 00|42 61 51 49 46|21 41 45 4B 31|18 14 12 7F 10|27 45 45 45 39|3C 4A 49 49 30|01 71 09 05 03
36 49 49 49 36|06 49 49 29 1E|00 36 36 00 00|00 56 36 00 00|00 08 14 22 41|14 14 14 14 14|41 22 14 08 00|02 01 51 09 06
32 49 79 41 3E|7E 11 11 11 7E|7F 49 49 49 36|3E 41 41 41 22|7F 41 41 22 1C|7F 49 49 49 41|7F 09 09 01 01|3E 41 41 51 32
7F 08 08 08 7F|00 41 7F 41 00|20 40 41 3F 01|7F 08 14 22 41|7F 40 40 40 40|7F 02 04 02 7F|7F 04 08 10 7F|3E 41 41 41 3E
7F 09 09 09 06|3E 41 51 21 5E|7F 09 19 29 46|46 49 49 49 31|01 01 7F 01 01|3F 40 40 40 3F|1F 20 40 20 1F|7F 20 18 20 7F
63 14 08 14 63|03 04 78 04 03|61 51 49 45 43|00 00 7F 41 41|02 04 08 10 20|41 41 7F 00 00|04 02 01 02 04|40 40 40 40 40
00 01 02 04 00|20 54 54 54 78|7F 48 44 44 38|38 44 44 44 20|38 44 44 48 7F|38 54 54 54 18|08 7E 09 01 02|08 14 54 54 3C
7F 08 04 04 78|00 44 7D 40 00|20 40 44 3D 00|00 7F 10 28 44|00 41 7F 40 00|7C 04 18 04 78|7C 08 04 04 78|38 44 44 44 38
7C 14 14 14 08|08 14 14 18 7C|7C 08 04 04 08|48 54 54 54 20|04 3F 44 40 20|3C 40 40 20 7C|1C 20 40 20 1C|3C 40 30 40 3C
44 28 10 28 44|0C 50 50 50 3C|44 64 54 4C 44|00 08 36 41 00|00 00 7F 00 00|00 41 36 08 00|02 01 02 04 02"""


def builtin_font(scale):
    glyphs = [[int(b, 16) for b in g.split()] for g in GLYPH_COLUMNS.replace("\n", "|").split("|")]
    w, h = 5 * scale, 8 * scale
    chars, pixels = b"", b""
    for columns in glyphs:
        offset = len(pixels)
        for y in range(h):
            row = bytes(14 if columns[x // scale] >> (y // scale) & 1 else 0 for x in range(w))
            pixels += row
        chars += struct.pack("<iiihh", w + scale, w, offset, -1, 0)
    header = struct.pack("<10i", 0x544E4656, 0, len(glyphs), 32, w + scale, h, 0, 0, len(chars), len(pixels))
    return header + chars + pixels


def builtin_contents(name):
    if name.endswith(".png"):
        return one_pixel_png()
    if name.endswith(".qf"):
        return builtin_font(int(name[5]))
    return b""


def ident(folder, name):
    return "def_" + "".join(c if c.isalnum() else "_" for c in (folder + "/" + name))


def main():
    out = ["// Generated by generate_def_files.py from the files below files/; do not edit.",
           '#include "def_files/def_files_table.h"', '#include "def_files_external.h"', "", "namespace {"]
    for folder, name in ROWS:
        if name in EXTERNAL:
            continue
        path = os.path.join(FILES, folder, name)
        if name.endswith(".qf"):
            data = builtin_contents(name)
        else:
            if not os.path.exists(path):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(builtin_contents(name))
            with open(path, "rb") as f:
                data = f.read()
        if not name.endswith((".png", ".qf")) and (b"\r" in data or b"\0" in data):
            sys.exit("%s: text files hold line feeds only and no zero bytes" % path)
        body = ",".join(str(b) for b in data)
        out.append("const unsigned char %s[%d] = {%s};" % (ident(folder, name), max(len(data), 1), body or "0"))
    out.append("} // namespace")
    out.append("")
    out.append("const def_file Default_files[] = {")
    for folder, name in ROWS:
        if name in EXTERNAL:
            out.append('\t{"%s", "%s", %s, %s_size},' % (folder, name, ident(folder, name), ident(folder, name)))
            continue
        path = os.path.join(FILES, folder, name)
        size = len(builtin_contents(name)) if name.endswith(".qf") else os.path.getsize(path)
        out.append('\t{"%s", "%s", %s, %d},' % (folder, name, ident(folder, name), size))
    out.append("};")
    out.append("")
    out.append("const size_t Num_default_files = sizeof(Default_files) / sizeof(Default_files[0]);")
    with open(os.path.join(HERE, "def_files_data.cpp"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
