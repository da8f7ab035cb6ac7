#!/usr/bin/env python3
"""Times ossiline-join on generated drawings against the input/output floor of the same run.

For each count of drawings (100 and 1,000 by default) it prints the median of several joins:
wall and CPU seconds, peak resident memory, the size of the joined drawing, the floor (reading
every input once, writing a file of the output's size once and syncing it) and the join's ratios
to it, and CPU(largest)/CPU(smallest). Then it appends one page of 100,000 shapes and one drawing
of 5,000 pages, each in the middle of a list of 20 drawings, and prints the time that one append
takes: the time between its progress line and the next, and the join with it less the join
without it. Every joined drawing is read back with libvisio's vsd2xhtml, which must find every
page of the inputs.

Run through bench/run-join.sh, which builds a Release ossiline-join first.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "make-drawings.py")


def generate(folder, *arguments):
    """Runs the generator once per argument list; returns the page count it printed."""
    stamp = folder + ".pages"
    if not os.path.exists(stamp):
        output = subprocess.run([sys.executable, GENERATOR, folder, *map(str, arguments)], check=True,
                                capture_output=True, text=True).stdout
        with open(stamp, "w") as out:
            out.write(output)
    with open(stamp) as given:
        return int(given.read().split()[0])


def input_files(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".vsdx"))


def cpu_seconds():
    times = os.times()
    return times.user + times.system


def io_floor(files, output_size, folder):
    """Reads every input once and writes and syncs one file of the output's size: seconds wall, CPU."""
    start, start_cpu = time.perf_counter(), cpu_seconds()
    for path in files:
        with open(path, "rb") as source:
            while source.read(1 << 20):
                pass
    target = os.path.join(folder, "floor.bin")
    block = os.urandom(1 << 20)
    with open(target, "wb") as out:
        left = output_size
        while left > 0:
            out.write(block[:min(left, len(block))])
            left -= len(block)
        out.flush()
        os.fsync(out.fileno())
    wall, cpu = time.perf_counter() - start, cpu_seconds() - start_cpu
    os.remove(target)
    return wall, cpu


class Join:
    """One run of ossiline-join: wall and CPU seconds, peak memory, output size, progress times."""

    def __init__(self, program, files, folder):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        start = time.perf_counter()
        process = subprocess.Popen([program, "-o", folder, *files], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        self.lines = []  # (seconds since start, line)
        for line in process.stdout:
            self.lines.append((time.perf_counter() - start, line.rstrip("\n")))
        _, status, usage = os.wait4(process.pid, 0)
        self.wall = time.perf_counter() - start
        self.cpu = usage.ru_utime + usage.ru_stime
        self.peak = usage.ru_maxrss * 1024
        self.output = os.path.join(folder, "joined.vsdx")
        self.status = os.waitstatus_to_exitcode(status)
        if self.status != 0 or not os.path.exists(self.output):
            raise SystemExit("ossiline-join failed (%d):\n%s" % (self.status, "\n".join(l for _, l in self.lines[-20:])))
        self.size = os.path.getsize(self.output)

    def append_seconds(self, file_name):
        """Seconds from the progress line naming file_name to the next line."""
        for index, (moment, line) in enumerate(self.lines):
            if line.endswith("Processing: " + file_name) and index + 1 < len(self.lines):
                return self.lines[index + 1][0] - moment
        return float("nan")


def check_pages(path, expected):
    """libvisio must read the drawing and find expected pages."""
    result = subprocess.run(["vsd2xhtml", path], capture_output=True)
    found = result.stdout.count(b"<svg:svg")
    if result.returncode != 0 or found != expected:
        raise SystemExit("libvisio reads %d pages of %s (exit %d), expected %d" % (found, path, result.returncode, expected))
    return found


def median_runs(program, files, folder, runs):
    joins = [Join(program, files, folder) for _ in range(runs)]
    return joins, {key: statistics.median(getattr(join, key) for join in joins) for key in ("wall", "cpu", "peak", "size")}


def megabytes(count):
    return "%.1f" % (count / 1e6)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the ossiline-join to time")
    parser.add_argument("--work", help="folder for the generated drawings (kept between runs; default: a temporary one)")
    parser.add_argument("--counts", default="100,1000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-large", action="store_true", help="leave out the large page and the large drawing")
    parser.add_argument("--no-check", action="store_true", help="leave out the reading back with libvisio")
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    work = arguments.work or tempfile.mkdtemp(prefix="ossiline-bench-")
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, "out")

    print("%-10s %8s %8s %9s %9s %9s %9s %9s %9s" % ("drawings", "wall s", "cpu s", "peak MB", "out MB", "floor s",
                                                     "wall/flr", "cpu/flr", "mem lim"))
    cpu_by_count = {}
    for count in [int(value) for value in arguments.counts.split(",")]:
        folder = os.path.join(work, "drawings-%d" % count)
        pages = generate(folder, count, "--seed", count)
        files = input_files(folder)
        joins, median = median_runs(program, files, out, arguments.runs)
        floors = [io_floor(files, int(median["size"]), work) for _ in range(arguments.runs)]
        floor = statistics.median(wall for wall, _ in floors)
        cpu_by_count[count] = median["cpu"]
        limit = 3 * median["size"] + 200e6
        print("%-10d %8.2f %8.2f %9s %9s %9.3f %9.1f %9.1f %9s%s" % (
            count, median["wall"], median["cpu"], megabytes(median["peak"]), megabytes(median["size"]), floor,
            median["wall"] / floor, median["cpu"] / floor, megabytes(limit), "" if median["peak"] <= limit else " OVER"))
        if not arguments.no_check:
            check_pages(joins[-1].output, pages)
    counts = sorted(cpu_by_count)
    if len(counts) > 1:
        print("cpu(%d)/cpu(%d) = %.2f" % (counts[-1], counts[0], cpu_by_count[counts[-1]] / cpu_by_count[counts[0]]))

    if arguments.no_large:
        return
    neighbours = os.path.join(work, "neighbours")
    neighbour_pages = generate(neighbours, 20, "--seed", 7)
    around = input_files(neighbours)
    print("\n%-22s %10s %12s %10s %9s %9s" % ("appended in the middle", "append s", "with-without", "cpu s", "peak MB",
                                              "out MB"))
    _, without = median_runs(program, around, out, arguments.runs)
    for label, name, option, value in [("page of 100,000 shapes", "large-page.vsdx", "--shapes", 100000),
                                       ("drawing of 5,000 pages", "large-drawing.vsdx", "--pages", 5000)]:
        path = os.path.join(work, name)
        pages = generate(path, option, value)
        files = around[:10] + [path] + around[10:]
        joins, median = median_runs(program, files, out, arguments.runs)
        append = statistics.median(join.append_seconds(name) for join in joins)
        print("%-22s %10.2f %12.2f %10.2f %9s %9s" % (label, append, median["wall"] - without["wall"], median["cpu"],
                                                      megabytes(median["peak"]), megabytes(median["size"])))
        if not arguments.no_check:
            check_pages(joins[-1].output, neighbour_pages + pages)
    if not arguments.no_check:
        print("\nlibvisio read every joined drawing with all its pages")
    if not arguments.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
