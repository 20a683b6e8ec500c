"""What the block-decoder scripts share: DDS files of random blocks, one timed run of the engine's
decoder through vantor2_bench, and Pillow's decoder (Debian's python3-pil) timed on the same file."""

import json
import os
import statistics
import struct
import subprocess
import sys
import time

from PIL import Image

SIDE = 1024
ROUNDS = 5


def dds_bytes(fourcc, blocks, dx10=b""):
    """A SIDE x SIDE DDS file of one level; `dx10` is the extended header a "DX10" file carries."""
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
    return header + dx10 + blocks


def engine_ms(bench, benchmark_filter, env):
    """Real time of one benchmark of vantor2_bench, with `env` added to the environment."""
    result = subprocess.run(
        [bench, f"--benchmark_filter={benchmark_filter}$", "--benchmark_format=json", "--benchmark_min_time=0.5"],
        env=dict(os.environ, **env), check=True, capture_output=True, text=True)
    run = json.loads(result.stdout)["benchmarks"][0]
    if run.get("error_occurred"):
        sys.exit("engine run failed: " + run.get("error_message", ""))
    return run["real_time"]


def pillow_ms(path, rgba=False):
    """Median of five opens and loads of the file, and its pixels (as R G B A when `rgba`)."""
    times = []
    pixels = None
    for _ in range(5):
        start = time.perf_counter()
        with Image.open(path) as im:
            im.load()
            pixels = (im.convert("RGBA") if rgba else im).tobytes()
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times), pixels
