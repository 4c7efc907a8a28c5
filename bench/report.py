"""Writes bench/RESULTS.md from the raw outputs bench/run collected.

usage: python3 bench/report.py WORK_DIR RESULTS.md COMMAND
Every figure is a median over repeated runs (the runs are listed per figure);
each stands next to its budget with a verdict computed here (met, missed, or no
figure when a run brought none), and next to the load the machine had while it
was taken. Figures a benchmark does not (or no longer) report show as "no
figure"; extra ones are left out, extra screens of the window get their own row.
"""
import glob, json, math, os, platform, re, statistics, subprocess, sys, time

work, out, command = sys.argv[1], sys.argv[2], sys.argv[3]
CAUSES = ["scene start", "turn start (with its save)", "die lands", "walk step", "animation only",
          "match end (result popup)"]
NAN = float("nan")


def load(name, default=None):
    try:
        with open(os.path.join(work, name)) as f:
            return json.load(f)
    except (OSError, ValueError):
        if default is not None:
            return default
        raise


def numbered(pattern):
    """The files of WORK_DIR matching pattern (with one *), in run order."""
    found = glob.glob(os.path.join(work, pattern))
    key = lambda p: int(re.findall(r"(\d+)", os.path.basename(p))[-1])
    return [os.path.basename(p) for p in sorted(found, key=key)]


def med(xs):
    xs = [x for x in xs if isinstance(x, (int, float)) and x == x]
    return statistics.median(xs) if xs else NAN


# --- raw figures -----------------------------------------------------------------
def sim_line(name):
    """A zirk-sim line with its run measurements and mean throws at the top level."""
    try:
        s = load(name)
    except (OSError, ValueError):
        return {}
    return dict(s, **s.get("run", {}), meanThrows=s.get("throws", {}).get("mean")) if "run" in s else s


sim = {k: [sim_line(n) for n in numbered("sim-%s-*.json" % k)] for k in ("mem", "free", "disk")}
sim_long = sim_line("sim-long.json")
first = {a: [] for a in (0, 1)}
for a in (0, 1):
    for name in numbered("first-%d-*.json" % a):
        try:
            for b in load(name)["benchmarks"]:
                if b.get("run_type") == "iteration":
                    first[a].append(b)
        except (OSError, ValueError, KeyError):
            pass


def first_counter(a, key):
    return med([r.get(key) for r in first[a]])


bench = load("bench.json", {"benchmarks": []})
runs = {}
for b in bench.get("benchmarks", []):
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append(b)


def named(prefix):
    """The runs of the benchmark named prefix, whatever follows it (/iterations:N, /manual_time ...)."""
    if prefix in runs:
        return runs[prefix]
    for name in sorted(runs):
        if name.startswith(prefix + "/"):
            return runs[name]
    return []


def counter(name, key):
    return med([r.get(key) for r in named(name)])


def real_us(name, key="real_time"):
    vals = []
    for r in named(name):
        t, unit = r.get(key), r.get("time_unit", "ns")
        if t is not None:
            vals.append(t * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit])
    return med(vals)


def cpu_us(name):
    return real_us(name, "cpu_time")


def worst_of(name, key):
    vals = [r.get(key) for r in named(name) if r.get(key) is not None]
    return max(vals) if vals else NAN


memory = load("memory.json", {})
window = load("window.json", {})

# --- the load while each part ran --------------------------------------------------
steps = []
try:
    with open(os.path.join(work, "steps.jsonl")) as f:
        steps = [json.loads(line) for line in f if line.strip()]
except OSError:
    pass
steps += window.get("steps", [])


def load_of(*keys):
    """The 1-minute load average (highest seen) and the share of the time the
    timed core was held by others, over the steps whose key starts with one of keys."""
    chosen = [s for s in steps if any(s.get("step", "").startswith(k) for k in keys)]
    loads = [x for s in chosen for x in s.get("load", []) if x is not None]
    wall = sum(s.get("seconds", 0) for s in chosen)
    delay = sum(s.get("mainRunDelaySeconds", 0) for s in chosen)
    if not chosen:
        return "-"
    if all(s.get("step") == "window" for s in chosen):  # xvfb-run's own threads: their waits say nothing
        return "%.1f; -" % (max(loads) if loads else NAN)
    return "%.1f; %.2g %%" % (max(loads) if loads else NAN, 100.0 * delay / wall if wall else NAN)


rules_us = med([cpu_us("BM_RulesDecideThrow/snapshot:%d" % i) for i in (0, 1, 2)])
save_mem_us = counter("BM_InGameSave/disk:0/behind:0", "cpu_median_us")
throw_mem_us = cpu_us("BM_ThrowInScene/saves:0/process_time")
throw_nosave_us = cpu_us("BM_ThrowInScene/saves:2/process_time")
frames = "BM_MatchFrames/disk:0"
frames_disk = "BM_MatchFrames/disk:1"


def mode_cause(name, key):
    found = [int(r[key]) for r in named(name) if r.get(key) is not None and 0 <= int(r[key]) < len(CAUSES)]
    return CAUSES[statistics.mode(found)] if found else "?"


cause = mode_cause(frames, "cpu_worst_cause")
cause_disk = mode_cause(frames_disk, "worst_cause")
startup_first = med([r.get("firstMs") for r in window.get("startup", [])])
startup_menu = med([r.get("menuMs") for r in window.get("startup", [])])
idle = window.get("idlePercent")
idle = NAN if idle is None else idle

rows = []
verdicts = []  # (figure, met) for every row with a budget


def row(figure, value, unit, budget_text, ok, note="", where=("bench",)):
    """ok: True / False from the budget's test, None when the figure has no budget."""
    missing = not isinstance(value, (int, float)) or value != value
    if ok is None and budget_text in ("-", ""):
        verdict = "-"
    elif missing or ok is None:
        verdict, ok = "**no figure**", False
    else:
        verdict = "met" if ok else "**missed**"
    if budget_text not in ("-", ""):
        verdicts.append((figure, ok))
    fmt = "-" if missing else ("%.3g" % value if isinstance(value, float) else str(value))
    rows.append("| %s | %s %s | %s | %s | %s | %s |" % (figure, fmt, unit, budget_text, verdict, load_of(*where), note))


def lt(v, b):
    return None if v != v else v < b


def le(v, b):
    return None if v != v else v <= b + 1e-9


def ge(v, b):
    return None if v != v else v >= b


def threads_note(key):
    """Each thread's CPU time, medians over the runs: 'main 0.21 s, others 0.01 s'."""
    names = []
    for s in sim[key]:
        for n in s.get("threadCpuSeconds", {}):
            if n not in names:
                names.append(n)
    if not names:
        return "CPU of each thread: not reported"
    return "CPU of each thread: " + ", ".join(
        "%s %.3g s" % ({"main": "main (the matches)", "others": "the others (the writing thread)",
                         "collector": "the collecting process"}.get(n, n),
                        med([s.get("threadCpuSeconds", {}).get(n) for s in sim[key]])) for n in names)


# 1. simulation
SIM = ("sim-mem", "sim-free", "sim-disk")
mps_mem = med([s.get("matchesPerSecond") for s in sim["mem"]])
mps_disk = med([s.get("matchesPerSecond") for s in sim["disk"]])
throws = med([s.get("meanThrows") for s in sim["mem"]])
matches = med([s.get("matches") for s in sim["mem"]])
written = med([s.get("savesWritten") for s in sim["mem"]]) / matches
superseded = med([s.get("savesSuperseded") for s in sim["mem"]]) / matches
disk_written = med([s.get("savesWritten") for s in sim["disk"]]) / med([s.get("matches") for s in sim["disk"]])
row("1. `zirk-sim` matches/s, 4 players, basic board, saves in memory", mps_mem, "matches/s", "at least 100",
    ge(mps_mem, 100),
    "%.0f throws a match; files written a match: %.2g, and %.0f saves replaced by a newer one before the "
    "writing thread reached them; %d runs" % (throws, written, superseded, len(sim["mem"])), where=("sim-mem",))
row("1. `zirk-sim` matches/s, saves on the disk", mps_disk, "matches/s", "-", None,
    "files written a match: %.2g" % disk_written, where=("sim-disk",))
for key, how in (("mem", "pinned to one core"), ("free", "unpinned, one worker process")):
    per_cpu = med([s.get("matchesPerCpuSecond") for s in sim[key]])
    row("1. simulation, 4 players, matches per CPU-second of all threads, %s" % how, per_cpu, "matches",
        "at least 1,000", ge(per_cpu, 1000),
        "%.3g matches/s wall; CPU %.3g s for %.0f matches (user + system of every thread of the process); %s; "
        "%d runs" % (med([s.get("matchesPerSecond") for s in sim[key]]), med([s.get("cpuSeconds") for s in sim[key]]),
                     matches, threads_note(key), len(sim[key])), where=("sim-" + key,))
long_peak = sim_long.get("peakRssMiB", NAN)
long_matches = sim_long.get("matches", 0)
row("1. `zirk-sim` peak memory, 100,000 matches", long_peak if long_matches >= 100000 else NAN, "MiB", "under 40 MiB",
    lt(long_peak, 40) if long_matches >= 100000 else None,
    "%d matches in %s process(es), the largest resident set; one run, after the timed parts, on the other cores; "
    "peak of the 200-match runs: %.3g MiB" % (long_matches, sim_long.get("jobs", "?"),
                                             med([s.get("peakRssMiB") for s in sim["mem"]])), where=("sim-long",))
budget_throw = 20 * rules_us + save_mem_us
row("1. one throw end to end in the scene (saves in memory)", throw_mem_us, "µs",
    "at most 20 × rules + save = %.3g µs" % budget_throw, le(throw_mem_us, budget_throw),
    "CPU time of the whole process (the writing thread's too); the save: `InGameSave` written at once, in memory, "
    "%.3g µs; files written a throw: %.2f" % (save_mem_us, counter("BM_ThrowInScene/saves:0/process_time",
                                                                   "files_written_per_throw")))
row("1. one throw in the scene (saves in memory) vs the rules alone", throw_mem_us / rules_us, "×", "at most 10 ×",
    le(throw_mem_us / rules_us, 10), "%.3g µs against %.3g µs" % (throw_mem_us, rules_us))
row("1. one throw end to end in the scene, no save (a battle match)", throw_nosave_us, "µs",
    "at most 20 × rules = %.3g µs" % (20 * rules_us), le(throw_nosave_us, 20 * rules_us), "CPU time")
row("1. one throw end to end in the scene (saves on the disk)", real_us("BM_ThrowInScene/saves:1/process_time"), "µs",
    "-", None, "wall clock")
# 2. rules
row("2. rules alone: one throw decided (legal moves + level-13 `AIMalMove` score)", rules_us, "µs", "-", None,
    "`rules::DecideThrow` + `rules::ScoreMoves`, 3 snapshots; the floor the throw in the scene is compared with")
# 3. frames
row("3. frame, engine work: median over a whole match (60 fps)", counter(frames, "cpu_median_us"), "µs", "under 100 µs",
    lt(counter(frames, "cpu_median_us"), 100),
    "CPU time; wall clock %.3g µs; %.0f frames a match" % (counter(frames, "median_us"), counter(frames, "frames")))
row("3. frame, engine work: worst of any later match (a match after the first)", counter(frames, "cpu_worst_us"), "µs",
    "under 1000 µs", lt(counter(frames, "cpu_worst_us"), 1000),
    "CPU time; cause: %s; 99th percentile %.3g µs; worst of all %d runs %.3g µs" % (
        cause, counter(frames, "cpu_p99_us"), len(named(frames)), worst_of(frames, "cpu_worst_us")))
row("3. frame, wall clock: worst of a whole match, saves in memory", counter(frames, "worst_us"), "µs",
    "under 2000 µs", lt(counter(frames, "worst_us"), 2000),
    "includes time other programs held the core; worst of all runs %.3g µs" % worst_of(frames, "worst_us"))
row("3. frame, wall clock: worst of a whole match, saves on the disk", counter(frames_disk, "worst_us"), "µs",
    "under 2000 µs", lt(counter(frames_disk, "worst_us"), 2000),
    "cause: %s; worst of all runs %.3g µs" % (cause_disk, worst_of(frames_disk, "worst_us")))
for a, how, budget in ((1, "pictures decoded ahead while the set-up popup stands", 2000),
                      (0, "the match started at once from the set-up popup", None)):
    worst = first_counter(a, "cpu_worst_us")
    row("3. frame, engine work: worst of the first match after a start (a fresh process, cold pictures), %s" % how,
        worst, "µs", "under %d µs" % budget if budget else "-", lt(worst, budget) if budget else None,
        "CPU time; the frame that builds the match %.3g µs, the match's end (result popup) %.3g µs; pictures "
        "decoded on the main thread from the popup to the result: %.0f; worst of the %d processes %.3g µs" % (
            first_counter(a, "cpu_first_us"), first_counter(a, "cpu_end_us"), first_counter(a, "decoded_on_main"),
            len(first[a]), max([r.get("cpu_worst_us", NAN) for r in first[a]] or [NAN])), where=("first",))
row("3. software rasteriser, one full 720 × 1280 match frame", real_us("BM_RasterMatchFrame") / 1000, "ms", "-", None,
    "%.0f draw commands" % counter("BM_RasterMatchFrame", "commands"))
# 4. start-up
WINDOW = ("startup-", "bare-")
bare_accel = med(window.get("bareMs", []))
bare_soft = med(window.get("bareSoftwareMs", []))
bare_gl = med(window.get("bareOpenglMs", []))
row("4. start-up: process start to the first frame drawn", startup_first, "ms", "under 150 ms", lt(startup_first, 150),
    "window under Xvfb as it starts by default (no GPU here: SDL's software renderer), returning player; "
    "SDL alone, no game: %.3g ms; %d starts" % (bare_accel, len(window.get("startup", []))),
    where=("startup-default", "bare-default"))
row("4. start-up: to the main menu taking touches, intro skipped", startup_menu, "ms", "-", None,
    where=("startup-default",))
row("4. start-up to the first frame vs SDL's own first frame (floor)", startup_first / bare_accel, "×", "at most 1.2 ×",
    le(startup_first / bare_accel, 1.2), "%.3g ms against %.3g ms" % (startup_first, bare_accel),
    where=("startup-default", "bare-default"))
soft = window.get("startupSoftware", [])
soft_first = med([r.get("firstMs") for r in soft])
soft_menu = med([r.get("menuMs") for r in soft])
row("4. start-up to the first frame, SDL software renderer named", soft_first, "ms", "under 150 ms", lt(soft_first, 150),
    "`SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0`; SDL alone, no game: %.3g ms" % bare_soft,
    where=("startup-software", "bare-software"))
row("4. start-up to the main menu, SDL software renderer named, intro skipped", soft_menu, "ms", "-", None,
    where=("startup-software",))
gl = window.get("startupOpengl", [])
gl_first = med([r.get("firstMs") for r in gl])
row("4. start-up to the first frame, OpenGL named (Mesa's llvmpipe here)", gl_first, "ms", "-", None,
    "`SDL_RENDER_DRIVER=opengl`, what a machine without a GPU would pay for GL; SDL alone, no game: %.3g ms" % bare_gl,
    where=("startup-opengl", "bare-opengl"))
# 5. memory
peak_mib = memory.get("peakKiB", NAN) / 1024.0
row("5. peak resident memory, a match with every picture loaded", peak_mib, "MiB", "under 120 MiB", lt(peak_mib, 120),
    "%s pictures decoded and given renderer textures" % memory.get("pictures", "?"), where=("memory",))
# 6. saves
for name, label in (("SaveData", "`SaveData`"), ("InGameSave", "`InGameSave`")):
    d = "BM_%s/disk:1/behind:0" % name
    m = "BM_%s/disk:0/behind:0" % name
    row("6. %s on the disk, atomic write with fsync: median" % label, counter(d, "median_us") / 1000, "ms", "under 3 ms",
        lt(counter(d, "median_us"), 3000), "worst %.3g ms" % (worst_of(d, "worst_us") / 1000))
    row("6. %s in memory: median" % label, counter(m, "median_us"), "µs", "under 40 µs", lt(counter(m, "median_us"), 40),
        "worst %.3g µs; CPU time: median %.3g µs, worst %.3g µs" % (
            worst_of(m, "worst_us"), counter(m, "cpu_median_us"), worst_of(m, "cpu_worst_us")))
    for disk, where in ((1, "on the disk"), (0, "in memory")):
        b = "BM_%s/disk:%d/behind:1" % (name, disk)
        row("6. %s %s, as the game calls it (written behind): median" % (label, where), counter(b, "median_us"), "µs",
            "-", None, "what the calling frame pays: the values or text, handed to the writing thread; worst %.3g µs" %
            worst_of(b, "worst_us"))
# 7. idle
row("7. idle: desktop window on the main menu, 10 s", idle, "% of a core", "under 2 %", lt(idle, 2),
    "`zirk` under Xvfb, /proc/PID/stat", where=("window",))

# 8. the window at rest, per screen (every screen the benchmark reports, the known ones first)
SCREENS = [("main_menu", "main menu"), ("shop", "shop"), ("tutorial_hand", "tutorial hand (first match, waiting)"),
           ("match_waiting", "match waiting for a throw"), ("match_auto", "match on auto play"),
           ("result_popup", "result popup of a won match (rotating glows)"),
           ("result_popup_lost", "result popup of a lost match (no glows)")]
seen = [s.get("screen") for s in window.get("screens", []) if s.get("screen")]
for key in seen:
    if key not in [k for k, _ in SCREENS]:
        SCREENS.append((key, key.replace("_", " ")))
screen_runs = len({s.get("run") for s in window.get("screens", [])})
# What every screen costs with nothing drawn (the main menu at 0 frames a second:
# the music's decoding, the event loop): it stands under each screen's figure.
rest_pct = med([s.get("cpuPercent") for s in window.get("screens", []) if s.get("screen") == "main_menu"])
for key, label in SCREENS:
    of = [s for s in window.get("screens", []) if s.get("screen") == key]
    cpu = med([s.get("cpuPercent") for s in of])
    fps = med([s.get("framesPerSecond") for s in of])
    floor_pct = med([s.get("floorPercent") for s in of if "floorPercent" in s])
    floor_note = ("; floor: the turned pictures (the glows) alone, drawn the cheapest way here, %.3g %% (see floors), "
                  "%.3g %% with the main menu's figure (nothing drawn) beside it" % (floor_pct, floor_pct + rest_pct)
                  ) if floor_pct == floor_pct else ""
    row("8. window CPU at rest: %s" % label, cpu, "% of a core", "under 3 %", lt(cpu, 3),
        "`zirk-bench-window` under Xvfb, every thread of the process; %.3g frames shown a second; highest of the %d "
        "runs %.3g %%%s" % (fps, len(of), max([s.get("cpuPercent", NAN) for s in of] or [NAN]), floor_note),
        where=("screens",))

# --- extra detail ---------------------------------------------------------------------
detail = []
for c, label in enumerate(["scene_start", "turn_start", "throw_end", "walk_step", "other", "match_end"]):
    detail.append("| %s | %.3g | %.3g | %.3g | %.0f |" % (CAUSES[c], counter(frames, "cpu_worst_%s_us" % label),
                                                 counter(frames, "worst_%s_us" % label),
                                                 counter(frames_disk, "worst_%s_us" % label),
                                                 counter(frames, "n_%s" % label)))

# --- floors: what no change to the game can go below on this machine -------------------
floor_mem = counter("BM_AtomicWriteFloor/disk:0", "cpu_median_us")
floor_mem_wall = counter("BM_AtomicWriteFloor/disk:0", "median_us")
floor_disk = counter("BM_AtomicWriteFloor/disk:1", "median_us")
won_popup = [s for s in window.get("screens", []) if s.get("screen") == "result_popup"]
glows_ms = med([s.get("floorMsPerFrame") for s in won_popup if "floorMsPerFrame" in s])
glows_pct = med([s.get("floorPercent") for s in won_popup if "floorPercent" in s])
floors = [
    "| window CPU at rest under 3 %% (result popup of a won match) | the two rotating glows alone, drawn the cheapest "
    "way this processor can in software (each texel looked up as the window does, blended straight into a frame in "
    "memory, vectorised; no renderer, no copy, nothing else of the frame): %.3g ms of CPU a frame, %.3g %% of a core "
    "at the frames the popup shows a second (`zirk-bench-window`, under Xvfb without a GPU) |" % (glows_ms, glows_pct),
    "| simulation, saves in memory: at least 100 matches/s | the atomic write alone (no text) costs %.3g µs of CPU "
    "(%.3g µs wall) in /dev/shm: were each of the %.0f saves of a match written, the writes alone would allow at most "
    "%.0f matches/s; the writing thread writes only the newest state of a file (%.0f files a match here) |" % (
        floor_mem, floor_mem_wall, throws, 1e6 / (throws * floor_mem) if floor_mem else NAN, written),
    "| one throw in the scene: at most 20 × rules + save | the scene without its save: %.3g µs against 20 × %.3g µs = "
    "%.3g µs |" % (throw_nosave_us, rules_us, 20 * rules_us),
    "| `InGameSave` on the disk under 3 ms | the atomic write alone on the disk (two fsyncs): median %.3g ms; in the "
    "game it runs on the writing thread, not in a frame |" % (floor_disk / 1000),
    "| start-up to the first frame under 150 ms | SDL alone (video, window, renderer, one present), no game: %.3g ms "
    "as the window starts by default, %.3g ms with the software renderer named, %.3g ms with OpenGL on Mesa's "
    "llvmpipe (the reason the window does not take GL without a GPU) |" % (bare_accel, bare_soft, bare_gl),
]

# --- the parts of the run -------------------------------------------------------------
PARTS = [("sim-mem", "simulation pinned, saves in memory"), ("sim-free", "simulation unpinned"),
         ("sim-disk", "simulation pinned, saves on the disk"), ("bench", "`zirk-bench` (5 repetitions)"),
         ("first", "first match of a fresh process"), ("memory", "`zirk-bench-memory`"),
         ("window", "window under Xvfb, all of it (start-ups, idle, screens)"),
         ("startup-", "of which start-ups of the game"), ("bare-", "of which start-ups of SDL alone"),
         ("screens", "of which `zirk-bench-window`, the screens"), ("sim-long", "simulation, peak memory (after the rest)")]
parts = []
for key, label in PARTS:
    chosen = [s for s in steps if s.get("step") == key or (key.endswith("-") and s.get("step", "").startswith(key))]
    if not chosen:
        continue
    wall = sum(s.get("seconds", 0) for s in chosen)
    parts.append("| %s | %d | %.0f | %.1f | %.2g | %d | %s |" % (
        label, len(chosen), wall, sum(s.get("cpuSeconds", 0) for s in chosen),
        sum(s.get("mainRunDelaySeconds", 0) for s in chosen), sum(s.get("involuntarySwitches", 0) for s in chosen),
        ", ".join("%.1f" % x for x in sorted({x for s in chosen for x in s.get("load", []) if x is not None}))[:60]))

cpu = "unknown"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
end_load = os.getloadavg()
before = load("core-before.json", {})
try:
    elapsed = int(open(os.path.join(work, "elapsed")).read())
except (OSError, ValueError):
    elapsed = None
git = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(out)), "rev-parse", "--short", "HEAD"],
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode().strip() or "?"
core = os.environ.get("ZIRK_BENCH_CORE", "?")
others = os.environ.get("ZIRK_BENCH_OTHER_CORES", "")
met = sum(1 for _, ok in verdicts if ok)
missed = [f for f, ok in verdicts if not ok]
summary = "%d budgets: %d met, %d missed%s" % (len(verdicts), met, len(missed),
                                               (": " + "; ".join(missed)) if missed else "")

text = """# Benchmark results

Written by `bench/run` ({date}, commit {git}) in {elapsed}. Every figure is the median of repeated runs; every
timed figure ran pinned to core {core} (`taskset -c {core}`, chosen by `ZIRK_BENCH_CORE` or, unset, the idlest
core at the start).

- Machine: {cores} cores (`nproc`), {cpu}, {system}.
- Load: core {core} was {busy} busy in the 2 s before the run; 1-minute load average {l0} at the start,
  {l1:.1f} / {l5:.1f} / {l15:.1f} at the end (our own parts count in it: the timed one, and at the end the
  long simulator run). The column "load" gives, for the parts behind each figure, the highest
  1-minute load average seen and the share of their time the main thread of the measured program was
  ready to run but waited for its core (held by other programs, or by the program's own other threads).
- Command: `{command}`
- Raw outputs: `zirk-sim` JSON lines, Google Benchmark JSON (`zirk-bench`), `zirk-bench-memory`,
  `zirk-bench-startup`, `zirk-bench-window` (see the headers of the files in `bench/`).

**{summary}.**

| figure | median | budget | verdict | load | notes |
| --- | --- | --- | --- | --- | --- |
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

## The parts of the run

| part | runs | wall s | CPU s | main thread waited for the core, s | taken off the core (involuntary switches) | 1-minute load averages seen |
| --- | --- | --- | --- | --- | --- | --- |
{parts}

## How each figure is taken

1. `zirk-sim --matches N --seed 1` (saves in a fresh folder in /dev/shm) and with `--saves {disk}` (on
   the disk), five runs each; the saves go through the writing thread as in the game, and the time
   includes writing the last of them. Pinned (`taskset -c {core}`: one process, its writing thread on the
   same core) and unpinned with one worker process (`--jobs 1`, the writing thread free to run on another
   core); matches per CPU-second count the user + system time of every thread of the process, and each
   thread's share is given. Peak memory: `--matches 100000 --jobs 1`, the whole run in one process, on the
   other cores after the timed parts (beside them it slowed them by up to a third here). One throw end to end: `BM_ThrowInScene`, from an opened turn through the
   die, the computer's choice, the walk and its finish to the next opened turn, time jumping to each
   due event, the computer at level 13.
2. `BM_RulesDecideThrow`: `rules::DecideThrow` and `rules::ScoreMoves` (the pure scoring `AIMalMove`
   calls) over three board snapshots, no scene.
3. `BM_MatchFrames`: a whole match stepped frame by frame (1/60 s), each frame the director's step and,
   when the frame is dirty, the draw list; a warm-up match first, so it is a later match: pictures decoded
   and fonts open. `BM_FirstMatchFrames/ahead:0|1`: each in a fresh process (five each), the main menu, the
   set-up popup (which has the match's pictures decoded on worker threads), then the whole first match
   frame by frame, the first frame being the one that builds the match scene; `ahead:1` lets the popup
   stand until the workers are done (a player takes longer), `ahead:0` starts at once.
   `BM_RasterMatchFrame`: SDL's software renderer drawing the draw list of a mid-match frame into a
   720 × 1280 ARGB8888 surface.
4. `zirk-bench-startup`: the desktop program's own start-up (options, launch hooks, application
   object, window) under Xvfb with a returning player's profile, nine starts each, taking turns with SDL
   alone (`--bare`, the floor) so that the machine's load moves both alike; the first frame's time is
   from just before the process is spawned; for the menu, the intro is replaced by the main menu right after
   its first frame, and the time from there to the menu's first frame is added.
5. `zirk-bench-memory`: every picture of the asset folder decoded and drawn once by a software
   renderer, then a whole match played with a frame drawn every second; VmHWM.
6. `BM_SaveData`, `BM_InGameSave`: each call timed alone; folder in /dev/shm or {disk}; `behind:0` the call
   writes the file itself (the budgets), `behind:1` as the game calls it, handing the save to the writing
   thread (each call's write finishes before the next call, outside the timed part; 1,000 calls a repetition).
7. `zirk` started under Xvfb, 6 s to reach the main menu, then utime + stime over 10 s.
8. `zirk-bench-window`: the real window under Xvfb on a fresh profile, driven to each screen with the
   driver's commands (the match played to its end at once for the result popup, won and lost), 2 s to settle, then
   user + system time of every thread over 4 s; three runs. The X server and the scripts run on the other
   cores.

`zirk-bench` runs with `--benchmark_repetitions=5 --benchmark_min_time=0.2
--benchmark_enable_random_interleaving=true`; each part of the run goes through `bench/step.py`, which
stops the run with the part's name if it fails or runs past its limit.
""".format(date=time.strftime("%Y-%m-%d %H:%M %Z"), git=git,
           elapsed="%d min %02d s" % divmod(elapsed, 60) if elapsed is not None else "?",
           core=core, cores=os.cpu_count(), cpu=cpu, system=platform.platform(),
           busy="%.0f %%" % before["busyPercent"] if "busyPercent" in before else "?",
           l0=before.get("load", ["?"])[0], l1=end_load[0], l5=end_load[1], l15=end_load[2], command=command,
           summary=summary, rows="\n".join(rows), detail="\n".join(detail), floors="\n".join(floors),
           parts="\n".join(parts), disk=os.environ.get("ZIRK_BENCH_DISK_DIR", "/var/tmp"))
with open(out, "w") as f:
    f.write(text)
