#!/usr/bin/python3
"""BC1, BC2 and BC3 decoding: the engine's decoders against Pillow's (Debian's python3-pil).

Writes a 1024x1024 DXT1, DXT3 and DXT5 DDS file of random blocks, then alternates runs of the
engine's decoder (vantor2_bench, BM_BcDdsFile: read the file, decode every block) and of Pillow's
(open the file, load its pixels), five rounds each, and prints the medians and their ratio
(Pillow's time over the engine's: above 1 the engine is faster) and how far the pixels agree.

    bench/bc_vs_pillow.py [build/bench/vantor2_bench]
"""

import os
import random
import statistics
import sys
import tempfile

from pillow_anchor import ROUNDS, SIDE, dds_bytes, engine_ms, pillow_ms

FORMATS = ((1, b"DXT1", 8), (2, b"DXT3", 16), (3, b"DXT5", 16))


def random_blocks(block_bytes, seed):
    rng = random.Random(seed)
    return rng.randbytes((SIDE // 4) * (SIDE // 4) * block_bytes)


def differing_texels(a, b):
    """Texels that differ, and the largest difference of one channel: decoders may round the
    interpolated colours differently, which shows as differences of a level or two."""
    texels = sum(1 for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
    return texels, max((abs(x - y) for x, y in zip(a, b)), default=0)


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/vantor2_bench"
    with tempfile.TemporaryDirectory() as tmp:
        for form, fourcc, block_bytes in FORMATS:
            path = os.path.join(tmp, "bc.dds")
            out_path = os.path.join(tmp, "engine.rgba")
            with open(path, "wb") as f:
                f.write(dds_bytes(fourcc, random_blocks(block_bytes, 62 + form)))
            engine, pillow = [], []
            pixels = engine_pixels = None
            for _ in range(ROUNDS):
                engine.append(engine_ms(bench, f"BM_BcDdsFile/{form}", {"VT2_BC_DDS": path, "VT2_BC_OUT": out_path}))
                ms, pixels = pillow_ms(path, rgba=True)
                pillow.append(ms)
            with open(out_path, "rb") as f:
                engine_pixels = f.read()
            e, p = statistics.median(engine), statistics.median(pillow)
            texels, largest = differing_texels(engine_pixels, pixels) if engine_pixels != pixels else (0, 0)
            agree = "identical" if texels == 0 else f"differ in {texels} texels, by at most {largest}"
            print(f"BC{form} ({fourcc.decode()}): engine {e:.2f} ms, Pillow {p:.2f} ms, ratio {p / e:.2f}, pixels {agree}")


if __name__ == "__main__":
    main()
