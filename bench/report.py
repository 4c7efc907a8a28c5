"""Writes bench/RESULTS.md from the raw outputs bench/run collected.

usage: python3 bench/report.py WORK_DIR RESULTS.md COMMAND
Every figure is a median over repeated runs (the runs are listed per figure);
each stands next to its budget with a verdict.
"""
import json, os, platform, statistics, subprocess, sys, time

work, out, command = sys.argv[1], sys.argv[2], sys.argv[3]
CAUSES = ["scene start", "turn start (with its save)", "die lands", "walk step", "animation only",
          "match end (result popup)"]


def load(name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)


def med(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else float("nan")


# --- raw figures -----------------------------------------------------------------
def sim_line(name):
    """A zirk-sim line with its run measurements and mean throws at the top level."""
    s = load(name)
    return dict(s, **s.get("run", {}), meanThrows=s["throws"]["mean"]) if "run" in s else s


sim = {k: [sim_line("sim-%s-%d.json" % (k, i)) for i in (1, 2, 3)] for k in ("mem", "free", "disk")}
sim_long = sim_line("sim-long.json")
first = {a: [] for a in (0, 1)}
for a in (0, 1):
    for i in (1, 2, 3):
        try:
            for b in load("first-%d-%d.json" % (a, i))["benchmarks"]:
                if b.get("run_type") == "iteration":
                    first[a].append(b)
        except (OSError, ValueError):
            pass


def first_counter(a, key):
    return med([r.get(key) for r in first[a]])
bench = load("bench.json")
runs = {}
for b in bench["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append(b)


def counter(name, key):
    return med([r.get(key) for r in runs.get(name, [])])


def real_us(name, key="real_time"):
    vals = []
    for r in runs.get(name, []):
        t, unit = r[key], r["time_unit"]
        vals.append(t * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit])
    return med(vals)


def cpu_us(name):
    return real_us(name, "cpu_time")


def worst_of(name, key):
    vals = [r.get(key) for r in runs.get(name, []) if r.get(key) is not None]
    return max(vals) if vals else float("nan")


memory = load("memory.json")
window = load("window.json")

rules_us = med([cpu_us("BM_RulesDecideThrow/snapshot:%d" % i) for i in (0, 1, 2)])
save_mem_us = counter("BM_InGameSave/disk:0/behind:0/manual_time", "cpu_median_us")
throw_mem_us = cpu_us("BM_ThrowInScene/saves:0/process_time")
throw_nosave_us = cpu_us("BM_ThrowInScene/saves:2/process_time")
frames = "BM_MatchFrames/disk:0/iterations:1"
frames_disk = "BM_MatchFrames/disk:1/iterations:1"
cause_runs = [int(r["cpu_worst_cause"]) for r in runs.get(frames, [])]
cause = CAUSES[statistics.mode(cause_runs)] if cause_runs else "?"
cause_disk_runs = [int(r["worst_cause"]) for r in runs.get(frames_disk, [])]
cause_disk = CAUSES[statistics.mode(cause_disk_runs)] if cause_disk_runs else "?"
startup_first = med([r["firstMs"] for r in window["startup"]])
startup_menu = med([r["menuMs"] for r in window["startup"]])
idle = window.get("idlePercent")

rows = []


def row(figure, value, unit, budget_text, ok, note=""):
    verdict = "n/a" if ok is None else ("within" if ok else "**over**")
    fmt = "%.3g" % value if isinstance(value, float) else str(value)
    rows.append("| %s | %s %s | %s | %s | %s |" % (figure, fmt, unit, budget_text, verdict, note))


def lt(v, b):
    return None if v != v else v < b


# 1. simulation
mps_mem = med([s["matchesPerSecond"] for s in sim["mem"]])
mps_disk = med([s["matchesPerSecond"] for s in sim["disk"]])
throws = med([s["meanThrows"] for s in sim["mem"]])
matches = med([s["matches"] for s in sim["mem"]])
written = med([s.get("savesWritten") for s in sim["mem"]]) / matches
superseded = med([s.get("savesSuperseded") for s in sim["mem"]]) / matches
disk_written = med([s.get("savesWritten") for s in sim["disk"]]) / med([s["matches"] for s in sim["disk"]])
row("1. `zirk-sim` matches/s, 4 players, basic board, saves in memory", mps_mem, "matches/s", "at least 100",
    None if mps_mem != mps_mem else mps_mem >= 100,
    "%.0f throws a match; files written a match: %.0f, and %.0f saves replaced by a newer one before the "
    "writing thread reached them" % (throws, written, superseded))
row("1. `zirk-sim` matches/s, saves on the disk", mps_disk, "matches/s", "-", None,
    "files written a match: %.0f" % disk_written)
for key, how in (("mem", "pinned to one core"), ("free", "unpinned, one worker process")):
    per_cpu = med([s.get("matchesPerCpuSecond") for s in sim[key]])
    row("1. simulation, 4 players, matches per CPU-second of all threads, %s" % how, per_cpu, "matches",
        "at least 1,000", None if per_cpu != per_cpu else per_cpu >= 1000,
        "%.3g matches/s wall; CPU %.3g s for %d matches (user + system of every thread, the writing thread's too)" % (
            med([s["matchesPerSecond"] for s in sim[key]]), med([s.get("cpuSeconds") for s in sim[key]]), matches))
long_peak = sim_long.get("peakRssMiB", float("nan"))
row("1. `zirk-sim` peak memory, %d matches" % sim_long.get("matches", 0), long_peak, "MiB", "under 40 MiB",
    lt(long_peak, 40), "largest resident set of any of its %s processes (one run, beside the others)" % sim_long.get("jobs", "?"))
budget_throw = 20 * rules_us + save_mem_us
row("1. one throw end to end in the scene (saves in memory)", throw_mem_us, "µs",
    "at most 20 × rules + save = %.3g µs" % budget_throw, lt(throw_mem_us, budget_throw + 1e-9),
    "CPU time of the whole process (the writing thread's too); the save: `InGameSave` written at once, in memory, "
    "%.3g µs; files written a throw: %.2f" % (save_mem_us, counter("BM_ThrowInScene/saves:0/process_time",
                                                                   "files_written_per_throw")))
row("1. one throw in the scene (saves in memory) vs the rules alone", throw_mem_us / rules_us, "×", "at most 10 ×",
    lt(throw_mem_us / rules_us, 10 + 1e-9), "%.3g µs against %.3g µs" % (throw_mem_us, rules_us))
row("1. one throw end to end in the scene, no save (a battle match)", throw_nosave_us, "µs",
    "at most 20 × rules = %.3g µs" % (20 * rules_us), lt(throw_nosave_us, 20 * rules_us + 1e-9), "CPU time")
row("1. one throw end to end in the scene (saves on the disk)", real_us("BM_ThrowInScene/saves:1/process_time"), "µs", "-", None,
    "wall clock")
# 2. rules
row("2. rules alone: one throw decided (legal moves + level-13 `AIMalMove` score)", rules_us, "µs", "floor of 1.", None,
    "`rules::DecideThrow` + `rules::ScoreMoves`, 3 snapshots")
# 3. frames
row("3. frame, engine work: median over a whole match (60 fps)", counter(frames, "cpu_median_us"), "µs", "under 100 µs",
    lt(counter(frames, "cpu_median_us"), 100),
    "CPU time; wall clock %.3g µs; %d frames a match" % (counter(frames, "median_us"), counter(frames, "frames")))
row("3. frame, engine work: worst of a whole match after the first", counter(frames, "cpu_worst_us"), "µs",
    "under 1000 µs", lt(counter(frames, "cpu_worst_us"), 1000),
    "CPU time; cause: %s; 99th percentile %.3g µs; worst of all runs %.3g µs" % (
        cause, counter(frames, "cpu_p99_us"), worst_of(frames, "cpu_worst_us")))
row("3. frame, wall clock: worst of a whole match, saves in memory", counter(frames, "worst_us"), "µs",
    "under 2000 µs", lt(counter(frames, "worst_us"), 2000),
    "includes time other programs held the core; worst of all runs %.3g µs" % worst_of(frames, "worst_us"))
row("3. frame, wall clock: worst of a whole match, saves on the disk", counter(frames_disk, "worst_us"), "µs",
    "under 2000 µs", lt(counter(frames_disk, "worst_us"), 2000),
    "cause: %s; worst of all runs %.3g µs" % (cause_disk, worst_of(frames_disk, "worst_us")))
for a, how, budget in ((1, "pictures decoded ahead while the set-up popup stands", 2000),
                      (0, "the match started at once from the set-up popup", None)):
    worst = first_counter(a, "cpu_worst_us")
    row("3. frame, engine work: worst of the first match of a fresh process (cold pictures), %s" % how, worst, "µs",
        "under %d µs" % budget if budget else "-", lt(worst, budget) if budget else None,
        "CPU time; the frame that builds the match %.3g µs, the match's end (result popup) %.3g µs; pictures "
        "decoded on the main thread from the popup to the result: %.0f; 3 processes" % (
            first_counter(a, "cpu_first_us"), first_counter(a, "cpu_end_us"), first_counter(a, "decoded_on_main")))
row("3. software rasteriser, one full 720 × 1280 match frame", real_us("BM_RasterMatchFrame") / 1000, "ms", "-", None,
    "%d draw commands" % counter("BM_RasterMatchFrame", "commands"))
# 4. start-up
bare_accel = med(window.get("bareMs", []))
bare_soft = med(window.get("bareSoftwareMs", []))
bare_gl = med(window.get("bareOpenglMs", []))
row("4. start-up: process start to the first frame drawn", startup_first, "ms", "under 150 ms", lt(startup_first, 150),
    "window under Xvfb as it starts by default (no GPU here: SDL's software renderer), returning player; "
    "SDL alone, no game: %.3g ms" % bare_accel)
row("4. start-up: to the main menu taking touches, intro skipped", startup_menu, "ms", "-", None)
row("4. start-up to the first frame vs SDL's own first frame (floor)", startup_first / bare_accel, "×", "at most 1.2 ×",
    lt(startup_first / bare_accel, 1.2 + 1e-9), "%.3g ms against %.3g ms" % (startup_first, bare_accel))
soft = window.get("startupSoftware", [])
soft_first = med([r["firstMs"] for r in soft])
soft_menu = med([r["menuMs"] for r in soft])
row("4. start-up to the first frame, SDL software renderer named", soft_first, "ms", "under 150 ms", lt(soft_first, 150),
    "`SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0`; SDL alone, no game: %.3g ms" % bare_soft)
row("4. start-up to the main menu, SDL software renderer named, intro skipped", soft_menu, "ms", "-", None)
gl = window.get("startupOpengl", [])
gl_first = med([r["firstMs"] for r in gl])
row("4. start-up to the first frame, OpenGL named (Mesa's llvmpipe here)", gl_first, "ms", "-", None,
    "`SDL_RENDER_DRIVER=opengl`, what a machine without a GPU would pay for GL; SDL alone, no game: %.3g ms" % bare_gl)
# 5. memory
peak_mib = memory["peakKiB"] / 1024.0
row("5. peak resident memory, a match with every picture loaded", peak_mib, "MiB", "under 120 MiB", lt(peak_mib, 120),
    "%d pictures decoded and given renderer textures" % memory["pictures"])
# 6. saves
for name, label in (("SaveData", "`SaveData`"), ("InGameSave", "`InGameSave`")):
    d = "BM_%s/disk:1/behind:0/manual_time" % name
    m = "BM_%s/disk:0/behind:0/manual_time" % name
    row("6. %s on the disk, atomic write with fsync: median" % label, counter(d, "median_us") / 1000, "ms", "under 3 ms",
        lt(counter(d, "median_us"), 3000), "worst %.3g ms" % (worst_of(d, "worst_us") / 1000))
    row("6. %s in memory: median" % label, counter(m, "median_us"), "µs", "under 40 µs", lt(counter(m, "median_us"), 40),
        "worst %.3g µs; CPU time: median %.3g µs, worst %.3g µs" % (
            worst_of(m, "worst_us"), counter(m, "cpu_median_us"), worst_of(m, "cpu_worst_us")))
    for disk, where in ((1, "on the disk"), (0, "in memory")):
        b = "BM_%s/disk:%d/behind:1/manual_time" % (name, disk)
        row("6. %s %s, as the game calls it (written behind): median" % (label, where), counter(b, "median_us"), "µs",
            "-", None, "what the calling frame pays: the text, handed to the writing thread; worst %.3g µs" %
            worst_of(b, "worst_us"))
# 7. idle
row("7. idle: desktop window on the main menu, 10 s", idle if idle is not None else float("nan"), "% of a core",
    "under 2 %", lt(idle if idle is not None else float("nan"), 2), "`zirk` under Xvfb, /proc/PID/stat")

# 8. the window at rest, per screen
SCREENS = [("main_menu", "main menu"), ("shop", "shop"), ("tutorial_hand", "tutorial hand (first match, waiting)"),
           ("match_waiting", "match waiting for a throw"), ("match_auto", "match on auto play"),
           ("result_popup", "result popup (rotating glows)")]
for key, label in SCREENS:
    cpu = med([s["cpuPercent"] for s in window.get("screens", []) if s.get("screen") == key])
    fps = med([s["framesPerSecond"] for s in window.get("screens", []) if s.get("screen") == key])
    row("8. window CPU at rest: %s" % label, cpu, "% of a core", "under 3 %", lt(cpu, 3),
        "`zirk-bench-window` under Xvfb, every thread of the process; %.3g frames shown a second" % fps)

# --- extra detail ---------------------------------------------------------------------
detail = []
for c, label in enumerate(["scene_start", "turn_start", "throw_end", "walk_step", "other", "match_end"]):
    detail.append("| %s | %.3g | %.3g | %.3g | %d |" % (CAUSES[c], counter(frames, "cpu_worst_%s_us" % label),
                                                counter(frames, "worst_%s_us" % label),
                                                counter(frames_disk, "worst_%s_us" % label),
                                                counter(frames, "n_%s" % label)))

# --- floors: what no change to the game can go below on this machine -------------------
floor_mem = counter("BM_AtomicWriteFloor/disk:0/manual_time", "cpu_median_us")
floor_mem_wall = counter("BM_AtomicWriteFloor/disk:0/manual_time", "median_us")
floor_disk = counter("BM_AtomicWriteFloor/disk:1/manual_time", "median_us")
floors = [
    "| simulation, saves in memory: at least 100 matches/s | the atomic write alone (no text) costs %.3g µs of CPU "
    "(%.3g µs wall) in /dev/shm: were each of the %.0f saves of a match written, the writes alone would allow at most "
    "%.0f matches/s; the writing thread writes only the newest state of a file (%.0f files a match here) |" % (
        floor_mem, floor_mem_wall, throws, 1e6 / (throws * floor_mem) if floor_mem else float("nan"), written),
    "| one throw in the scene: at most 20 × rules + save | the scene without its save: %.3g µs against 20 × %.3g µs = "
    "%.3g µs |" % (throw_nosave_us, rules_us, 20 * rules_us),
    "| `InGameSave` on the disk under 3 ms | the atomic write alone on the disk (two fsyncs): median %.3g ms; in the "
    "game it runs on the writing thread, not in a frame |" % (floor_disk / 1000),
    "| start-up to the first frame under 150 ms | SDL alone (video, window, renderer, one present), no game: %.3g ms "
    "as the window starts by default, %.3g ms with the software renderer named, %.3g ms with OpenGL on Mesa's "
    "llvmpipe (the reason the window does not take GL without a GPU) |" % (bare_accel, bare_soft, bare_gl),
]

cpu = "unknown"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
load = os.getloadavg()
git = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(out)), "rev-parse", "--short", "HEAD"],
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().strip() or "?"

text = """# Benchmark results

Written by `bench/run` ({date}, commit {git}). Every figure is the median of repeated runs; every
timed figure ran pinned to one core (`taskset -c 0`).

- Machine: {cores} cores (`nproc`), {cpu}, {system}; load average at the end {l1:.1f} / {l5:.1f} / {l15:.1f}
  (other work on the machine makes worst cases noisier than medians).
- Command: `{command}`
- Raw outputs: `zirk-sim` JSON lines, Google Benchmark JSON (`zirk-bench`), `zirk-bench-memory`,
  `zirk-bench-startup` (see the headers of the files in `bench/`).

| figure | median | budget | verdict | notes |
| --- | --- | --- | --- | --- |
{rows}

## Worst frame of a match by what the frame did (µs)

| frame | worst CPU time, saves in memory | worst wall clock, saves in memory | worst wall clock, saves on the disk | frames a match |
| --- | --- | --- | --- | --- |
{detail}

## Floors measured on this machine

What the game cannot go below here, whatever it does.

| budget | floor |
| --- | --- |
{floors}

## How each figure is taken

1. `zirk-sim --matches N --seed 1` (saves in a fresh folder in /dev/shm) and with `--saves {disk}` (on
   the disk), three runs each; the saves go through the writing thread as in the game, and the time
   includes writing the last of them. One throw end to end: `BM_ThrowInScene`, from an opened turn through the
   die, the computer's choice, the walk and its finish to the next opened turn, time jumping to each
   due event, the computer at level 13.
2. `BM_RulesDecideThrow`: `rules::DecideThrow` and `rules::ScoreMoves` (the pure scoring `AIMalMove`
   calls) over three board snapshots, no scene.
3. `BM_MatchFrames`: a whole match stepped frame by frame (1/60 s), each frame the director's step and,
   when the frame is dirty, the draw list; pictures decoded beforehand. `BM_RasterMatchFrame`: SDL's
   software renderer drawing the draw list of a mid-match frame into a 720 × 1280 ARGB8888 surface.
4. `zirk-bench-startup`: the desktop program's own start-up (options, launch hooks, application
   object, window) under Xvfb with a returning player's profile; the first frame's time is from just
   before the process is spawned; for the menu, the intro is replaced by the main menu right after its
   first frame, and the time from there to the menu's first frame is added.
5. `zirk-bench-memory`: every picture of the asset folder decoded and drawn once by a software
   renderer, then a whole match played with a frame drawn every second; VmHWM.
6. `BM_SaveData`, `BM_InGameSave`: each call timed alone; folder in /dev/shm or {disk}; `behind:0` the call
   writes the file itself (the budgets), `behind:1` as the game calls it, handing the text to the writing
   thread (each call's write finishes before the next call, outside the timed part).
7. `zirk` started under Xvfb, 6 s to reach the main menu, then utime + stime over 10 s.
8. `zirk-bench-window`: the real window under Xvfb on a fresh profile, driven to each screen with the
   driver's commands (the match played to its end at once for the result popup), 2 s to settle, then
   user + system time of every thread over 4 s; three runs. Frames are drawn in part (only what
   changed, over the kept layer under a popup).

Also: the simulator pinned (`taskset -c 0`) and unpinned with one worker process (`--jobs 1`), matches per
CPU-second counting every thread of every process; its peak memory over a long run with every core
(`--matches 100000`). `BM_FirstMatchFrames/ahead:0|1`: each in a fresh process, the main menu, the
set-up popup (which has the match's pictures decoded on worker threads), then the whole first match
frame by frame, the first frame being the one that builds the match scene; `ahead:1` lets the popup
stand until the workers are done (a player takes longer), `ahead:0` starts at once.
""".format(date=time.strftime("%Y-%m-%d %H:%M %Z"), git=git, cores=os.cpu_count(), cpu=cpu,
           system=platform.platform(), l1=load[0], l5=load[1], l15=load[2], command=command,
           rows="\n".join(rows), detail="\n".join(detail), floors="\n".join(floors), disk=os.environ.get("ZIRK_BENCH_DISK_DIR", "/var/tmp"))
with open(out, "w") as f:
    f.write(text)
