#!/usr/bin/python3
"""The Python module's carving against seamcarve's.

Carves PICTURE (the 1920 x 1080 sample by default) COLUMNS columns narrower through
seamcarving.resize, on an array already read, and through carve_time, which carves by the same
CarvePicture as seamcarve, in process, without reading or writing. Runs alternate between the
two; each figure is the best of REPEATS, in wall and processor milliseconds. The module's
figure includes its copy of the picture in and out, which is all it adds; the ratio should be
at most 1.1. The two results must be equal, pixel for pixel, to seamcarve's own output.

    bench/python/module-vs-seamcarve.py [--build build/release] [--repeats 5]
        [--columns 200] [PICTURE]
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]

arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
arguments.add_argument("--build", default=ROOT / "build/release", type=pathlib.Path)
arguments.add_argument("--repeats", default=5, type=int)
arguments.add_argument("--columns", default=200, type=int)
arguments.add_argument("picture", nargs="?", default=ROOT / "samples/dandelions-1920x1080.jpg")
options = arguments.parse_args()

sys.path.insert(0, str(options.build / "python"))
import numpy  # noqa: E402
import seamcarving  # noqa: E402

picture = seamcarving.read(options.picture)
width = picture.shape[1] - options.columns
carve_time = [str(options.build / "bench/python/carve_time"), str(options.picture), str(width)]

print(f"load average at the start: {' '.join(open('/proc/loadavg').read().split()[:3])}; "
      f"{os.cpu_count()} cores")
best = {"module": [1e300, 1e300], "in process": [1e300, 1e300]}
for _ in range(options.repeats):
    wall, processor = map(float, subprocess.run(carve_time, check=True, capture_output=True,
                                                text=True).stdout.split())
    best["in process"] = [min(best["in process"][0], wall), min(best["in process"][1], processor)]
    start, processor_start = time.perf_counter(), time.process_time()
    carved = seamcarving.resize(picture, width)
    wall = 1000 * (time.perf_counter() - start)
    processor = 1000 * (time.process_time() - processor_start)
    best["module"] = [min(best["module"][0], wall), min(best["module"][1], processor)]

with tempfile.TemporaryDirectory() as folder:
    output = pathlib.Path(folder) / "out.png"
    subprocess.run([str(options.build / "tools/seamcarve/seamcarve"), str(options.picture),
                    str(output), "--width", str(width)], check=True)
    same = numpy.array_equal(seamcarving.read(output), carved)

height = picture.shape[0]
print(f"{picture.shape[1]} x {height} to {width} x {height}, best of {options.repeats}:")
for name, (wall, processor) in best.items():
    print(f"  {name:10}  {wall:8.1f} ms wall  {processor:8.1f} ms processor")
ratio_wall = best["module"][0] / best["in process"][0]
ratio_processor = best["module"][1] / best["in process"][1]
print(f"module / in process: {ratio_wall:.3f} wall, {ratio_processor:.3f} processor "
      f"(at most 1.1 wanted); result {'equal to' if same else 'DIFFERENT from'} seamcarve's")
print(f"load average at the end: {' '.join(open('/proc/loadavg').read().split()[:3])}")
sys.exit(0 if same else 1)
