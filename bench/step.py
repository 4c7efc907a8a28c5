"""Runs one part of bench/run and logs what it cost and how quiet the machine was.

usage: python3 bench/step.py LOG KEY LIMIT_SECONDS OUT -- COMMAND...
COMMAND's standard output goes to OUT. One JSON line is appended to LOG:
  {"step": KEY, "seconds": wall time, "cpuSeconds": user + system of COMMAND,
   "runDelaySeconds": time its threads were ready to run but waited for a core,
   "mainRunDelaySeconds": the same for its main thread alone,
   "involuntarySwitches": times the kernel took the core from it,
   "load": [1-minute load average at the start, at the end]}
The run delay is read from /proc/PID/task/*/schedstat while COMMAND runs
(its own threads; a program it starts is not followed). Pinned to an otherwise
idle core the main thread's stays near zero: it is then the time other programs
(or the command's own other threads, such as a writing thread on the same core)
held that core.
Ends with status 1 (and kills COMMAND's process group) when COMMAND fails or
runs past LIMIT_SECONDS, so a part that hangs stops `make bench` with its name.
"""
import json, os, signal, subprocess, sys, time


def load1():
    try:
        with open("/proc/loadavg") as f:
            return float(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def run_delays(pid, seen):
    """Updates seen[tid] with the run delay (ns) of each thread of pid."""
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                seen[tid] = int(f.read().split()[1])
        except (OSError, ValueError, IndexError):
            pass


def measured(cmd, limit, stdout=None, env=None, poll=0.02, cores=None):
    """Runs cmd to its end (on `cores` when given); returns (status, figures) with the figures of the log line."""
    start_load = load1()
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=stdout, stderr=None, env=env, start_new_session=True,
                         preexec_fn=(lambda: os.sched_setaffinity(0, cores)) if cores else None)
    # Stopped itself (bench/run ending early), the watcher takes the command with it.
    signal.signal(signal.SIGTERM, lambda *_: (os.killpg(p.pid, signal.SIGKILL), sys.exit(1)))
    seen = {}
    status, usage, timed_out = None, None, False
    while True:
        run_delays(p.pid, seen)
        pid, st, ru = os.wait4(p.pid, os.WNOHANG)
        if pid == p.pid:
            status, usage = st, ru
            break
        if time.monotonic() - t0 > limit:
            timed_out = True
            os.killpg(p.pid, signal.SIGKILL)
            _, status, usage = os.wait4(p.pid, 0)
            break
        time.sleep(poll)
    p.returncode = os.waitstatus_to_exitcode(status)
    figures = {"seconds": round(time.monotonic() - t0, 3),
               "cpuSeconds": round(usage.ru_utime + usage.ru_stime, 3),
               "runDelaySeconds": round(sum(seen.values()) / 1e9, 4),
               "mainRunDelaySeconds": round(seen.get(str(p.pid), 0) / 1e9, 4),
               "involuntarySwitches": usage.ru_nivcsw,
               "load": [start_load, load1()]}
    return (None if timed_out else p.returncode), figures


def main():
    if len(sys.argv) < 7 or sys.argv[5] != "--":
        sys.exit(__doc__)
    log, key, limit, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
    # The watcher itself stays off the timed core when there is another.
    # The command itself gets the cores this was started with.
    others, cores = os.environ.get("ZIRK_BENCH_OTHER_CORES"), os.sched_getaffinity(0)
    if others:
        try:
            os.sched_setaffinity(0, {int(c) for c in others.split(",")})
        except (OSError, ValueError):
            pass
    with open(out, "w") as f:
        code, figures = measured(sys.argv[6:], limit, stdout=f, cores=cores)
    with open(log, "a") as f:
        f.write(json.dumps(dict(step=key, status=code, **figures)) + "\n")
    if code != 0:
        why = "ran past %g s" % limit if code is None else "ended with status %d" % code
        sys.stderr.write("bench/run: %s %s: %s\n" % (key, why, " ".join(sys.argv[6:])))
        sys.exit(1)


if __name__ == "__main__":
    main()
