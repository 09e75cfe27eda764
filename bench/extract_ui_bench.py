#!/usr/bin/env python3
"""Times the main program's Extract command against `twunzip extract` on the small-files archive.

    bench/extract_ui_bench.py [--quick] [--runs N] [--keep DIR] [--driver PATH] [--program PATH]

The program side is bench/extract_ui_bench (built with `--target extract_ui_bench`): it lists the
archive in an archive window, selects every row and runs the Extract command through the
destination dialog, on the offscreen platform. It reports the command's own time; the table
also shows its whole process (start-up and listing included). Target: the command within 1.1x
of the driver's time. Exits 1 when the target does not hold (not with --quick), 2 on a failed
or wrong extraction.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib as bl  # noqa: E402

TARGET = 1.1


def timed(argv, env=None):
    start = time.perf_counter()
    proc = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL)
    return time.perf_counter() - start, proc


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quick", action="store_true", help="2,000 files instead of 20,000")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--keep", metavar="DIR", help="make the archive in DIR and keep it")
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--driver", default=os.path.join(here, "..", "build", "tools", "twunzip"))
    ap.add_argument("--program",
                    default=os.path.join(here, "..", "build", "bench", "extract_ui_bench"))
    args = ap.parse_args()
    for path in (args.driver, args.program):
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}")

    root = args.keep or tempfile.mkdtemp(prefix="tw-extract-ui-")
    count = 2000 if args.quick else 20000
    src = os.path.join(root, f"src{count}")
    archive = os.path.join(root, f"small{count}.zip")
    if not os.path.exists(archive):
        shutil.rmtree(src, ignore_errors=True)
        os.makedirs(os.path.join(src, "small"))
        bl.make_small_tree(os.path.join(src, "small"), count, bl.TextSource(seed=1), seed=2)
        bl.zip_tree(archive, src, "small")
    expected = bl.tree_figures(os.path.join(src, "small"))
    bl.warm(archive)
    out = os.path.join(root, "out")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

    driver_times, command_times, process_times = [], [], []
    status = 0
    for _ in range(args.runs):
        for side in ("driver", "program"):
            bl.clean_dir(out)()
            if side == "driver":
                seconds, proc = timed([args.driver, "-j", "2", "extract", archive, out])
            else:
                seconds, proc = timed([args.program, archive, out], env=env)
            got = bl.tree_figures(os.path.join(out, "small"))
            if proc.returncode != 0 or got != expected:
                print(f"{side}: exit {proc.returncode}, {got} for {expected}: "
                      f"{proc.stderr.decode(errors='replace')[-300:]}", file=sys.stderr)
                status = 2
                continue
            if side == "driver":
                driver_times.append(seconds)
            else:
                process_times.append(seconds)
                figures = dict(line.split() for line in proc.stdout.decode().splitlines())
                command_times.append(float(figures["extract"]))
    shutil.rmtree(out, ignore_errors=True)
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    if status:
        return status

    driver = statistics.median(driver_times)
    command = statistics.median(command_times)
    process = statistics.median(process_times)
    print(f"{count} small files, median of {args.runs}")
    print(f"  twunzip extract            {driver:8.3f} s")
    print(f"  Extract command            {command:8.3f} s   {command / driver:5.2f}x")
    print(f"  whole program process      {process:8.3f} s   {process / driver:5.2f}x"
          "   (start-up and listing included)")
    held = command <= TARGET * driver
    print(f"target: Extract command within {TARGET}x of twunzip: {'holds' if held else 'MISSED'}")
    return 0 if held or args.quick else 1


if __name__ == "__main__":
    sys.exit(main())
