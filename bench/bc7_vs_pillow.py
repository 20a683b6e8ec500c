#!/usr/bin/python3
"""BC7 decoding: the engine's decoder against Pillow's (Debian's python3-pil) on the same files.

Writes two 1024x1024 BC7 DDS files of random blocks (every mode; mode 6 alone), then alternates
runs of the engine's decoder (vantor2_bench, BM_Bc7DdsFile: read the file, decode every block) and
of Pillow's (open the file, load its pixels), five rounds, and prints the medians and their ratio
(Pillow's time over the engine's: above 1 the engine is faster), with the engine's plain
bit-by-bit form beside them. The engine's pixels must equal Pillow's.

    bench/bc7_vs_pillow.py [build/bench/vantor2_bench]
"""

import os
import random
import statistics
import struct
import sys
import tempfile

import pillow_anchor
from pillow_anchor import ROUNDS, SIDE, pillow_ms


def dds_bytes(blocks):
    dx10 = struct.pack("<5I", 98, 3, 0, 1, 0)  # BC7 unorm, 2D texture, one element
    return pillow_anchor.dds_bytes(b"DX10", blocks, dx10)


def random_blocks(only_mode, seed):
    rng = random.Random(seed)
    out = bytearray(rng.getrandbits(8) for _ in range((SIDE // 4) * (SIDE // 4) * 16))
    for i in range(0, len(out), 16):
        mode = only_mode if only_mode is not None else (i // 16) % 8
        out[i] = (out[i] & ~((2 << mode) - 1) & 0xFF) | (1 << mode)
    return bytes(out)


def engine_ms(bench, path, out_path, form=1):
    return pillow_anchor.engine_ms(bench, f"BM_Bc7DdsFile/{form}", {"VT2_BC7_DDS": path, "VT2_BC7_OUT": out_path})


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/vantor2_bench"
    with tempfile.TemporaryDirectory() as tmp:
        for label, mode in (("all modes", None), ("mode 6", 6)):
            path = os.path.join(tmp, "bc7.dds")
            out_path = os.path.join(tmp, "engine.rgba")
            with open(path, "wb") as f:
                f.write(dds_bytes(random_blocks(mode, 62)))
            engine, pillow, plain = [], [], []
            same = True
            for _ in range(ROUNDS):
                plain.append(engine_ms(bench, path, out_path, 0))
                engine.append(engine_ms(bench, path, out_path))
                ms, pixels = pillow_ms(path)
                pillow.append(ms)
                with open(out_path, "rb") as f:
                    same = same and f.read() == pixels
            e, p, b = statistics.median(engine), statistics.median(pillow), statistics.median(plain)
            print(f"BC7 {label}: engine {e:.2f} ms, Pillow {p:.2f} ms, ratio {p / e:.2f} "
                  f"(plain form {b:.2f} ms, ratio {p / b:.2f}), pixels {'identical' if same else 'DIFFER'}")


if __name__ == "__main__":
    main()
