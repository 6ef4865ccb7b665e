#!/usr/bin/env python3
"""Whole-program benchmark of the game data against the demo's, in one run.

  bench/data_build.py [GAME_SOURCES [DEMO_SOURCES]] [--build DIR] [--runs N]

For each of the two source folders, in turn (game, demo, game, demo ...):
  - a full `qel build --timings` (replacing the last one's folder): wall and CPU time, peak
    memory, and the size of what it wrote; for the game, the share of the
    build each phase took (drawing art, encoding sounds ...);
  - a start of the built folder, headless, to its first frame drawn
    (`trelvox FOLDER --headless --frames 1 --screenshot ...`);
  - for the game, its build again on one processor (`taskset -c 0`), beside
    the build on all the processors the benchmark may use, with the ratio
    all / one taken pair by pair, and whether the two folders are the same
    bytes.
Each figure is given as min / median / max over the runs, and as the ratio
game / demo taken pair by pair, so that it holds when the machine drifts.
Quote the medians of the ratios; a wide min-max says the machine was noisy.

GAME_SOURCES defaults to game/, DEMO_SOURCES to tests/fixtures/demo-game (or
game/ where there is no such fixture). DIR is a Release build (build/bench).
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The phases `qel build --timings` lists that make the art and the sound.
ART = ("drawing art", "encoding images")
SOUND = ("rendering sounds", "encoding sounds", "checking sounds")


def fail(message):
    sys.exit("data_build: " + message)


def run_measured(args, env, scratch):
    """Runs a command to its end, its output in files of the scratch folder;
    gives what it printed, its wall and CPU seconds and its peak memory (its
    own, from the system's accounting of it). A failure ends the benchmark."""
    out_file, err_file = os.path.join(scratch, "stdout.txt"), os.path.join(scratch, "stderr.txt")
    flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC
    start = time.perf_counter()
    pid = os.posix_spawn(args[0], args, env,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, out_file, flags, 0o644),
                                       (os.POSIX_SPAWN_OPEN, 2, err_file, flags, 0o644)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    with open(out_file, errors="replace") as f:
        out = f.read()
    with open(err_file, errors="replace") as f:
        err = f.read()
    if code != 0:
        fail(" ".join(args) + " ended with status " + str(code) + ":\n" + err)
    return {"out": out, "wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak MB": usage.ru_maxrss / 1024.0}


def folder_size(path):
    """Bytes and files of a folder; a file with several names counts once."""
    seen, size, files = set(), 0, 0
    for dirpath, _, names in os.walk(path):
        for name in names:
            st = os.lstat(os.path.join(dirpath, name))
            files += 1
            if (st.st_dev, st.st_ino) in seen:
                continue
            seen.add((st.st_dev, st.st_ino))
            size += st.st_size
    return size, files


def parse_timings(out):
    """The phases' seconds from the lines after "qel build: timings: "."""
    phases, total, inside = {}, None, False
    for line in out.splitlines():
        if line.startswith("qel build: timings: "):
            total = float(line.split()[3])
            inside = True
        elif inside and line.startswith("  "):
            # "  drawing art              1.234 s  41.3%"
            words = line.split()
            seconds_at = words.index("s") - 1
            phases[" ".join(words[:seconds_at])] = float(words[seconds_at])
    if total is None:
        fail("qel build printed no timings (is it older than --timings?)")
    return total, phases


def folder_bytes(path):
    """Each file of a folder by its path inside it, as bytes."""
    out = {}
    for dirpath, _, names in os.walk(path):
        for name in names:
            full = os.path.join(dirpath, name)
            with open(full, "rb") as f:
                out[os.path.relpath(full, path)] = f.read()
    return out


def spread(values):
    return min(values), statistics.median(values), max(values)


def row(name, game, demo, unit, digits):
    g, d = spread(game), spread(demo)
    ratios = spread([a / b if b else float("inf") for a, b in zip(game, demo)])
    fmt = "%." + str(digits) + "f"
    cell = lambda t: "/".join(fmt % v for v in t)
    print("  %-26s %-26s %-26s %s" % (name + " (" + unit + ")", cell(g), cell(d), "/".join("%.2f" % v for v in ratios)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    demo_default = os.path.join(ROOT, "tests", "fixtures", "demo-game")
    if not os.path.isdir(demo_default):
        demo_default = os.path.join(ROOT, "game")
    parser.add_argument("game", nargs="?", default=os.path.join(ROOT, "game"), help="the game's sources (game/)")
    parser.add_argument("demo", nargs="?", default=demo_default, help="the demo's sources")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="a Release build folder")
    parser.add_argument("--runs", type=int, default=5, help="counted runs of each, after one warm-up")
    opts = parser.parse_args()
    if opts.runs < 1:
        fail("--runs must be 1 or more")
    qel = os.path.join(opts.build, "tools", "qel", "qel")
    exe = os.path.join(opts.build, "trelvox")
    taskset = shutil.which("taskset")
    if not taskset:
        fail("taskset not found (Debian's util-linux has it)")
    cores = len(os.sched_getaffinity(0))
    first_core = str(min(os.sched_getaffinity(0)))
    for tool in (qel, exe):
        if not os.access(tool, os.X_OK):
            fail(tool + ": not built (cmake --build " + opts.build + ")")
    for folder in (opts.game, opts.demo):
        if not os.path.isfile(os.path.join(folder, "game.json")):
            fail(folder + ": no game.json, not a folder of game sources")

    scratch = tempfile.mkdtemp(prefix="trelvox-data-bench-")
    try:
        # No window, no sound device, saves in the scratch folder.
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=os.path.join(scratch, "data"))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        sides = {"game": opts.game, "demo": opts.demo}
        built = {k: os.path.join(scratch, k) for k in sides}
        figures = {k: {"build": [], "build cpu": [], "build peak": [], "start": [], "start cpu": [], "start peak": []}
                   for k in sides}
        phases = []
        sizes = {}
        one_core = {"build": [], "build cpu": [], "all": [], "all cpu": []}
        same_bytes = None
        for turn in range(opts.runs + 1):
            for side, sources in sides.items():
                b = run_measured([qel, "build", "--timings", sources, built[side]], env, scratch)
                if turn == 0:
                    sizes[side] = folder_size(built[side])
                    continue
                figures[side]["build"].append(b["wall"])
                figures[side]["build cpu"].append(b["cpu"])
                figures[side]["build peak"].append(b["peak MB"])
                if side == "game":
                    phases.append(parse_timings(b["out"]))
            # The game's build on one processor, right after its build on all.
            one_folder = os.path.join(scratch, "game-one-core")
            o = run_measured([taskset, "-c", first_core, qel, "build", opts.game, one_folder], env, scratch)
            if turn == 0:
                same_bytes = folder_bytes(one_folder) == folder_bytes(built["game"])
            else:
                one_core["build"].append(o["wall"])
                one_core["build cpu"].append(o["cpu"])
                one_core["all"].append(figures["game"]["build"][-1])
                one_core["all cpu"].append(figures["game"]["build cpu"][-1])
            for side in sides:
                shot = os.path.join(scratch, side + ".png")
                s = run_measured([exe, built[side], "--headless", "--frames", "1", "--screenshot", shot], env, scratch)
                if turn == 0:
                    continue
                figures[side]["start"].append(s["wall"])
                figures[side]["start cpu"].append(s["cpu"])
                figures[side]["start peak"].append(s["peak MB"])

        # The scene each one starts on, as the run records it.
        first = {}
        for side in sides:
            record = os.path.join(scratch, side + ".jsonl")
            run_measured([exe, built[side], "--headless", "--frames", "1", "--record", record], env, scratch)
            with open(record) as f:
                for line in f:
                    event = json.loads(line)
                    if event.get("event") == "sceneEntered":
                        first[side] = event.get("scene")
                        break

        print("game: %s (first scene %s)\ndemo: %s (first scene %s)" %
              (opts.game, first.get("game"), opts.demo, first.get("demo")))
        print("%d runs of each after one warm-up, in turn; min/median/max\n" % opts.runs)
        print("  %-26s %-26s %-26s %s" % ("figure", "game", "demo", "game / demo"))
        g, d = figures["game"], figures["demo"]
        row("qel build wall", g["build"], d["build"], "s", 3)
        row("qel build cpu", g["build cpu"], d["build cpu"], "s", 3)
        row("qel build peak", g["build peak"], d["build peak"], "MB", 1)
        row("start to frame 1 wall", g["start"], d["start"], "s", 3)
        row("start to frame 1 cpu", g["start cpu"], d["start cpu"], "s", 3)
        row("start peak", g["start peak"], d["start peak"], "MB", 1)
        (gb, gf), (db, df) = sizes["game"], sizes["demo"]
        print("  %-26s %-26s %-26s %.1f" % ("output (bytes)", gb, db, gb / db if db else float("inf")))
        print("  %-26s %-26s %-26s %.1f" % ("output (files)", gf, df, gf / df if df else float("inf")))

        print("\nthe game's build on the %d processors it may use against one (taskset -c %s); min/median/max"
              % (cores, first_core))
        print("  %-26s %-26s %-26s %s" % ("figure", "all", "one", "all / one"))
        row("qel build wall", one_core["all"], one_core["build"], "s", 3)
        row("qel build cpu", one_core["all cpu"], one_core["build cpu"], "s", 3)
        print("  %-26s %s" % ("the same bytes", "yes" if same_bytes else "NO: the folders differ"))

        print("\nthe game's build, by phase (seconds of work on all threads, and share of it; min/median/max)")
        names = []
        for _, p in phases:
            names += [n for n in p if n not in names]
        shares = lambda pick: [sum(p.get(n, 0) for n in pick) / t if t else 0 for t, p in phases]
        for n in names:
            secs = spread([p.get(n, 0) for _, p in phases])
            share = spread(shares((n,)))
            print("  %-26s %s s   %s %%" % (n, "/".join("%.3f" % v for v in secs),
                                          "/".join("%.1f" % (100 * v) for v in share)))
        for label, pick in (("art (drawn, encoded)", ART), ("sound (made, checked)", SOUND)):
            print("  %-26s %s %%" % (label, "/".join("%.1f" % (100 * v) for v in spread(shares(pick)))))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
