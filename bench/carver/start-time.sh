#!/usr/bin/env bash
# How long seamcarve takes to start: `seamcarve --help` against `convert -version` (ImageMagick,
# a picture tool of about the same reach that Debian builds), each run RUNS times in turns, the
# median wall time of each and their ratio, which should stay under 3. Beside it, the libraries
# each maps (LD_DEBUG=files) and the start of an ordinary carve, `--version`, which loads
# seamcarve's carving library and libvips with it.
#   bench/carver/start-time.sh [BUILD] [RUNS]      (default: build/release, 200)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-200}
tool=$build/tools/seamcarve/seamcarve
command -v convert > /dev/null || { echo "start-time.sh: needs ImageMagick's convert" >&2; exit 2; }
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
/usr/bin/python3 - "$runs" "$tool" <<'PYTHON'
import os, statistics, subprocess, sys, time
runs, tool = int(sys.argv[1]), sys.argv[2]
commands = {"seamcarve --help": [tool, "--help"], "convert -version": ["convert", "-version"],
            "seamcarve --version": [tool, "--version"]}
times = {name: [] for name in commands}
for _ in range(runs):   # in turns, so that a busy moment falls on all of them alike
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        times[name].append(time.perf_counter() - start)
def libraries(command):
    run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         env=dict(os.environ, LD_DEBUG="files"), check=True)
    return sum("calling init:" in line for line in run.stderr.splitlines())
median = {name: statistics.median(values) * 1000 for name, values in times.items()}
for name, command in commands.items():
    print(f"{name:20} {median[name]:7.2f} ms median of {runs}, {libraries(command):3} libraries")
print(f"seamcarve --help / convert -version: {median['seamcarve --help'] / median['convert -version']:.2f}"
      " (should stay under 3)")
PYTHON
