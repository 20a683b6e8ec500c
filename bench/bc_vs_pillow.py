#!/usr/bin/python3
"""BC1, BC2 and BC3 decoding: the engine's decoders against Pillow's (Debian's python3-pil).

Writes a 1024x1024 DXT1, DXT3 and DXT5 DDS file of random blocks, then alternates runs of the
engine's decoder (vantor2_bench, BM_BcDdsFile: read the file, decode every block) and of Pillow's
(open the file, load its pixels), five rounds each, and prints the medians and their ratio
(Pillow's time over the engine's: above 1 the engine is faster) and how far the pixels agree.

    bench/bc_vs_pillow.py [build/bench/vantor2_bench]
"""

import json
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image

SIDE = 1024
ROUNDS = 5
FORMATS = ((1, b"DXT1", 8), (2, b"DXT3", 16), (3, b"DXT5", 16))


def dds_bytes(fourcc, blocks):
    header = struct.pack(
        "<4s7I44s2I4s5I5I",
        b"DDS ",
        124,
        0x1 | 0x2 | 0x4 | 0x1000 | 0x80000,  # caps, height, width, pixel format, linear size
        SIDE,
        SIDE,
        len(blocks),
        0,
        1,
        b"\0" * 44,
        32,
        0x4,  # four-character code
        fourcc,
        0, 0, 0, 0, 0,
        0x1000, 0, 0, 0, 0,
    )
    return header + blocks


def random_blocks(block_bytes, seed):
    rng = random.Random(seed)
    return rng.randbytes((SIDE // 4) * (SIDE // 4) * block_bytes)


def engine_ms(bench, form, path, out_path):
    env = dict(os.environ, VT2_BC_DDS=path, VT2_BC_OUT=out_path)
    result = subprocess.run(
        [bench, f"--benchmark_filter=BM_BcDdsFile/{form}$", "--benchmark_format=json", "--benchmark_min_time=0.5"],
        env=env, check=True, capture_output=True, text=True)
    run = json.loads(result.stdout)["benchmarks"][0]
    if run.get("error_occurred"):
        sys.exit("engine run failed: " + run.get("error_message", ""))
    return run["real_time"]


def pillow_ms(path):
    times = []
    pixels = None
    for _ in range(5):
        start = time.perf_counter()
        with Image.open(path) as im:
            im.load()
            pixels = im.convert("RGBA").tobytes()
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times), pixels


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
                engine.append(engine_ms(bench, form, path, out_path))
                ms, pixels = pillow_ms(path)
                pillow.append(ms)
            with open(out_path, "rb") as f:
                engine_pixels = f.read()
            e, p = statistics.median(engine), statistics.median(pillow)
            texels, largest = differing_texels(engine_pixels, pixels) if engine_pixels != pixels else (0, 0)
            agree = "identical" if texels == 0 else f"differ in {texels} texels, by at most {largest}"
            print(f"BC{form} ({fourcc.decode()}): engine {e:.2f} ms, Pillow {p:.2f} ms, ratio {p / e:.2f}, pixels {agree}")


if __name__ == "__main__":
    main()
