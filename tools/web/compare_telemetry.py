#!/usr/bin/python3
"""Runs one scenario in the desktop build and in the node build and compares their telemetry.

    tools/web/compare_telemetry.py DESKTOP_KAVODRIVE NODE_KAVODRIVE_JS [--scenario FILE] [--seconds N]
    tools/web/compare_telemetry.py --csv DESKTOP.csv WEB.csv

Prints whether the two files are the same byte for byte and, if not, the first row and column
where they part and the largest gap in position (m) and heading (degrees). Exits 1 when the
position parts by more than --metres or the heading by more than --degrees, or the files do
not line up (other columns, another number of rows).
"""

import argparse
import csv
import math
import os
import subprocess
import sys
import tempfile


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    if not rows:
        raise ValueError(f"'{path}' is empty")
    return rows[0], rows[1:]


def compare(desktop_path, web_path, metres, degrees):
    with open(desktop_path, "rb") as a, open(web_path, "rb") as b:
        if a.read() == b.read():
            print("compare_telemetry: the two files are the same byte for byte")
            return 0
    header, desktop = read(desktop_path)
    web_header, web = read(web_path)
    if header != web_header:
        print(f"compare_telemetry: FAILED: the columns differ:\n  {header}\n  {web_header}")
        return 1
    if len(desktop) != len(web):
        print(f"compare_telemetry: FAILED: {len(desktop)} rows against {len(web)}")
        return 1
    col = {name: i for i, name in enumerate(header)}
    for needed in ("t", "x", "y", "z", "yaw"):
        if needed not in col:
            print(f"compare_telemetry: FAILED: no column '{needed}'")
            return 1
    first, worst_m, worst_m_t, worst_deg, worst_deg_t = None, 0.0, 0.0, 0.0, 0.0
    columns_parted = set()
    for a, b in zip(desktop, web):
        if a != b:
            for name, i in col.items():
                if a[i] != b[i]:
                    columns_parted.add(name)
                    if first is None:
                        first = (a[col["t"]], name, a[i], b[i])
        t = float(a[col["t"]])
        gap = math.dist([float(a[col[c]]) for c in "xyz"], [float(b[col[c]]) for c in "xyz"])
        turn = abs((float(a[col["yaw"]]) - float(b[col["yaw"]]) + 180.0) % 360.0 - 180.0)
        if gap > worst_m:
            worst_m, worst_m_t = gap, t
        if turn > worst_deg:
            worst_deg, worst_deg_t = turn, t
    if first is None:
        print("compare_telemetry: every value is the same; the files differ only in how they are written")
        return 0
    print(f"compare_telemetry: {len(desktop)} rows; they first part at t = {first[0]} s in '{first[1]}' "
          f"({first[2]} against {first[3]})")
    print(f"compare_telemetry: columns that part: {', '.join(sorted(columns_parted))}")
    print(f"compare_telemetry: largest gap in position {worst_m:.4f} m (t = {worst_m_t} s), "
          f"in heading {worst_deg:.3f} degrees (t = {worst_deg_t} s)")
    if worst_m > metres or worst_deg > degrees:
        print(f"compare_telemetry: FAILED: beyond {metres} m or {degrees} degrees")
        return 1
    print(f"compare_telemetry: within {metres} m and {degrees} degrees")
    return 0


def run_both(args):
    folder = tempfile.mkdtemp(prefix="kavo-telemetry-")
    desktop_csv, web_csv = os.path.join(folder, "desktop.csv"), os.path.join(folder, "web.csv")
    common = ["--headless", "--scenario", args.scenario, "--seconds", str(args.seconds), "--telemetry"]
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    for command in ([args.first] + common + [desktop_csv],
                    ["node", "--no-experimental-fetch", args.second] + common + [web_csv]):
        done = subprocess.run(command, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            print(f"compare_telemetry: FAILED: {' '.join(command)} ended with {done.returncode}:\n{done.stderr}")
            return 1
    return compare(desktop_csv, web_csv, args.metres, args.degrees)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first", help="the desktop kavodrive, or with --csv the desktop's CSV")
    parser.add_argument("second", help="the node build's kavodrive_node.js, or with --csv the web build's CSV")
    parser.add_argument("--csv", action="store_true", help="compare two telemetry files already written")
    parser.add_argument("--scenario", default="tools/scenarios/full_throttle.json", help="the scenario to run")
    parser.add_argument("--seconds", type=float, default=60.0, help="simulated seconds to run (s)")
    parser.add_argument("--metres", type=float, default=0.01, help="the largest position gap allowed (m)")
    parser.add_argument("--degrees", type=float, default=0.1, help="the largest heading gap allowed (degrees)")
    args = parser.parse_args()
    for path in (args.first, args.second) + (() if args.csv else (args.scenario,)):
        if not os.path.isfile(path):
            parser.error(f"no file '{path}'")
    if not 0 < args.seconds <= 86400:
        parser.error("--seconds must be above 0 and at most 86400")
    try:
        sys.exit(compare(args.first, args.second, args.metres, args.degrees) if args.csv else run_both(args))
    except (OSError, ValueError, IndexError) as e:
        print(f"compare_telemetry: FAILED: {e}")
        sys.exit(1)


if __name__ == "__main__":
    main()
