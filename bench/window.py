"""The window's figures under Xvfb, for bench/run: start-up, idle, CPU per screen.

usage (inside xvfb-run): python3 bench/window.py BUILD_DIR WORK_DIR CORE
Every program runs pinned to CORE; writes WORK_DIR/window.json.
"""
import json, os, subprocess, sys, time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from step import measured  # noqa: E402

build, work, core = sys.argv[1], sys.argv[2], sys.argv[3]
# This script (and the X server beside it) stays off the timed core when there is another.
if os.environ.get("ZIRK_BENCH_OTHER_CORES"):
    os.sched_setaffinity(0, {int(c) for c in os.environ["ZIRK_BENCH_OTHER_CORES"].split(",")})
pin = ["taskset", "-c", core] if subprocess.call(["which", "taskset"], stdout=subprocess.DEVNULL) == 0 else []
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
profile = os.path.join(work, "profile")
args = ["--writable", profile, "--country", "US"]
steps = []  # one line a program run, as bench/step.py logs them


def run(key, cmd, extra_env, limit=60):
    """Runs cmd pinned; returns (its standard output, the monotonic ns just before its start)."""
    out = os.path.join(work, "window-out.txt")
    with open(out, "w") as f:
        spawn = time.monotonic_ns()
        code, figures = measured(pin + cmd, limit, stdout=f, env=dict(env, **extra_env), poll=0.01)
    steps.append(dict(step=key, status=code, **figures))
    with open(out) as f:
        return f.read(), spawn


def last_json(text):
    lines = text.strip().splitlines()
    try:
        return json.loads(lines[-1]) if lines else {}
    except ValueError:
        return {}


# Timed starts of each kind, game and SDL alone taking turns. One start here
# swings by about 10 ms either way, so the default kind, whose ratio to SDL's
# own start is a budget, takes more of them.
STARTS = 9
BUDGET_STARTS = 21


def startups(name, extra_env, starts=STARTS):
    """The game's starts and SDL's alone, one after the other, so that the machine's load moves both alike.

    Returns (the game's starts, SDL alone's first frames in ms)."""
    runs, times = [], []
    # The first start makes the profile; the timed starts are those of a returning player.
    run("startup-" + name, [os.path.join(build, "zirk-bench-startup")] + args, extra_env)
    for i in range(starts):
        text, spawn = run("startup-" + name, [os.path.join(build, "zirk-bench-startup")] + args, extra_env)
        r = last_json(text)
        if r.get("menuNs"):
            runs.append({"firstMs": (r["firstFrameNs"] - spawn) / 1e6,
                         "menuMs": (r["firstFrameNs"] - spawn + r["menuNs"] - r["skipNs"]) / 1e6,
                         "firstScene": r.get("firstScene")})
        text, spawn = run("bare-" + name, [os.path.join(build, "zirk-bench-startup"), "--bare"], extra_env)
        r = last_json(text)
        if "firstFrameNs" in r:
            times.append((r["firstFrameNs"] - spawn) / 1e6)
    return runs, times


# As the window starts by default (on a machine without a GPU, as here, SDL's software
# renderer), with SDL's software renderer named, and with OpenGL named (Mesa's llvmpipe
# under Xvfb); each also bare (SDL alone, no game), the floor under the figure.
SOFTWARE = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
OPENGL = {"SDL_RENDER_DRIVER": "opengl"}
runs, bare_default = startups("default", {}, BUDGET_STARTS)
software, bare_software = startups("software", SOFTWARE)
opengl, bare_opengl = startups("opengl", OPENGL)

# Idle: the real program on its main menu (after the 3 s intro), 10 s of CPU time.
p = subprocess.Popen(pin + [os.path.join(build, "zirk")] + args, env=env,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(6)


def cpu(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, in clock ticks


tck = os.sysconf("SC_CLK_TCK")
idle = None
if p.poll() is None:
    c0, t0 = cpu(p.pid), time.monotonic()
    time.sleep(10)
    c1, t1 = cpu(p.pid), time.monotonic()
    idle = 100.0 * (c1 - c0) / tck / (t1 - t0)
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()

# CPU per screen at rest: zirk-bench-window on a fresh profile each run (the first
# match shows the tutorial hand), pinned to the same core.
screens = []
for i in range(3):
    fresh = os.path.join(work, "screens-%d" % i)
    text, _ = run("screens", [os.path.join(build, "zirk-bench-window"), "--writable", fresh, "--country", "US"],
                  {"ZIRK_BENCH_SECONDS": "4"}, limit=180)
    for line in text.splitlines():
        try:
            screens.append(dict(json.loads(line), run=i))
        except ValueError:
            pass
json.dump({"screens": screens, "startup": runs, "startupSoftware": software, "startupOpengl": opengl,
           "bareMs": bare_default, "bareSoftwareMs": bare_software, "bareOpenglMs": bare_opengl, "idlePercent": idle,
           "steps": steps}, open(os.path.join(work, "window.json"), "w"))
