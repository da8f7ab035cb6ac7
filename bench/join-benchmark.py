#!/usr/bin/env python3
"""Times ossiline-join on generated drawings against the input/output floor of the same run.

For each count of drawings (100 and 1,000 by default: the first drawings of one generated set, so
the counts compare like with like) it prints the median of several joins: wall and CPU seconds,
peak resident memory, the size of the joined drawing, the floor (reading every input once, writing
a file of the output's size once and syncing it, measured in the same run) and the join's ratios to
it, then CPU(largest)/CPU(smallest). Then it appends one page of 100,000 shapes and one drawing of
5,000 pages, each in the middle of a list of 20 drawings, and prints what that one append takes:
the time from its progress line to the next, and the join with it less the join without it; with
bench_liveness, also the longest time the main window went without handling its events during
that join. Every joined drawing is read back with libvisio's vsd2xhtml, which must find every page
of the inputs. Targets it checks: CPU(1000)/CPU(100) <= 12, the 1,000-drawing join within 10 times
its floor, each large append under 2 s, peak memory within 3 times the output plus 200 MB, and
the window answering at least every 100 ms.

Run through bench/run-join.sh, which builds a Release ossiline-join and bench_liveness first.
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


def generate(target, *arguments):
    """Runs the generator once (kept in the work folder between runs); returns its page count."""
    stamp = target + ".pages"
    if not os.path.exists(stamp):
        output = subprocess.run([sys.executable, GENERATOR, target, *map(str, arguments)], check=True,
                                capture_output=True, text=True).stdout
        with open(stamp, "w") as out:
            out.write(output)
    with open(stamp) as given:
        return int(given.read().split()[0])


def drawing_set(folder):
    """The generated drawings of folder in order, with their page counts."""
    with open(os.path.join(folder, "pages.txt")) as manifest:
        return [(os.path.join(folder, name), int(pages)) for name, pages in (line.split() for line in manifest)]


def cpu_seconds():
    times = os.times()
    return times.user + times.system


def io_floor(files, output_size, folder):
    """Reads every input once and writes and syncs one file of the output's size: wall seconds."""
    start = time.perf_counter()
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
    wall = time.perf_counter() - start
    os.remove(target)
    return wall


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


def median_runs(program, files, folder, runs):
    joins = [Join(program, files, folder) for _ in range(runs)]
    return joins, {key: statistics.median(getattr(join, key) for join in joins) for key in ("wall", "cpu", "peak", "size")}


def longest_wait(liveness, files, folder, runs):
    """Median over runs of the longest time the window went without handling events, in ms."""
    waits = []
    for _ in range(runs):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        output = subprocess.run([liveness, folder, *files], capture_output=True, text=True, check=True).stdout
        waits.append(int(output.split("at most ")[1].split(" ms")[0]))
    return statistics.median(waits)


def megabytes(count):
    return "%.1f" % (count / 1e6)


def verdict(holds):
    return "ok" if holds else "MISSED"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the ossiline-join to time")
    parser.add_argument("--liveness", help="bench_liveness, to measure the window's waits in the large joins")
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
    counts = sorted(int(value) for value in arguments.counts.split(","))

    print("%-9s %8s %8s %8s %8s %8s %9s %8s %8s" % ("drawings", "wall s", "cpu s", "peak MB", "limit MB", "out MB",
                                                    "floor s", "wall/flr", "cpu/flr"))
    folder = os.path.join(work, "drawings")
    generate(folder, counts[-1], "--seed", 1)
    every = drawing_set(folder)
    cpu_by_count = {}
    ratio_to_floor = {}
    memory_ok = True
    for count in counts:
        chosen = every[:count]
        files = [path for path, _ in chosen]
        joins, median = median_runs(program, files, out, arguments.runs)
        floor = statistics.median(io_floor(files, int(median["size"]), work) for _ in range(arguments.runs))
        cpu_by_count[count] = median["cpu"]
        ratio_to_floor[count] = median["wall"] / floor
        limit = 3 * median["size"] + 200e6
        memory_ok = memory_ok and median["peak"] <= limit
        print("%-9d %8.2f %8.2f %8s %8s %8s %9.3f %8.1f %8.1f" % (
            count, median["wall"], median["cpu"], megabytes(median["peak"]), megabytes(limit),
            megabytes(median["size"]), floor, median["wall"] / floor, median["cpu"] / floor))
        if not arguments.no_check:
            check_pages(joins[-1].output, sum(pages for _, pages in chosen))
    if len(counts) > 1:
        # Linear growth within 20%: 12 for 1,000 drawings against 100.
        growth = cpu_by_count[counts[-1]] / cpu_by_count[counts[0]]
        limit = 1.2 * counts[-1] / counts[0]
        print("cpu(%d)/cpu(%d) = %.2f (target <= %.0f: %s)" % (counts[-1], counts[0], growth, limit, verdict(growth <= limit)))
    print("%d drawings: %.1f times the floor (target <= 10: %s); peak memory within 3 x output + 200 MB: %s" % (
        counts[-1], ratio_to_floor[counts[-1]], verdict(ratio_to_floor[counts[-1]] <= 10), verdict(memory_ok)))

    if arguments.no_large:
        return
    neighbours = os.path.join(work, "neighbours")
    generate(neighbours, 20, "--seed", 7)
    around = drawing_set(neighbours)
    around_files = [path for path, _ in around]
    print("\n%-24s %9s %12s %8s %8s %8s %8s %9s" % ("appended in the middle", "append s", "with-without", "cpu s",
                                                    "peak MB", "limit MB", "out MB", "window ms"))
    _, without = median_runs(program, around_files, out, arguments.runs)
    for label, name, option, value in [("page of 100,000 shapes", "large-page.vsdx", "--shapes", 100000),
                                       ("drawing of 5,000 pages", "large-drawing.vsdx", "--pages", 5000)]:
        path = os.path.join(work, name)
        pages = generate(path, option, value)
        files = around_files[:10] + [path] + around_files[10:]
        joins, median = median_runs(program, files, out, arguments.runs)
        append = statistics.median(join.append_seconds(name) for join in joins)
        wait = longest_wait(arguments.liveness, files, out, arguments.runs) if arguments.liveness else float("nan")
        # The append is judged by the larger of the two: what its progress line shows, and what it
        # adds to the whole join (work it leaves for later included).
        added = median["wall"] - without["wall"]
        limit = 3 * median["size"] + 200e6
        print("%-24s %9.2f %12.2f %8.2f %8s %8s %8s %9.0f   append < 2 s: %s, memory: %s, window: %s" % (
            label, append, added, median["cpu"], megabytes(median["peak"]), megabytes(limit),
            megabytes(median["size"]), wait, verdict(max(append, added) < 2), verdict(median["peak"] <= limit),
            verdict(wait <= 100) if arguments.liveness else "not measured"))
        if not arguments.no_check:
            check_pages(joins[-1].output, sum(pages for _, pages in around) + pages)
    if not arguments.no_check:
        print("\nlibvisio read every joined drawing with all its pages")
    if not arguments.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
