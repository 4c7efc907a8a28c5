#!/usr/bin/env python3
"""zirk-sim run as a designer runs it: sim_test.py CASE ZIRK_SIM SIGNATURE_FILE.

signature  `--matches 200 --seed 1 --jobs 2 --levels 13,12,11,random`
           prints exactly the match figures kept in signature.json
           (everything before "run"). A change of the rules, the computer's
           choice, the die or the random engine changes them: run
           `sim_test.py signature ZIRK_SIM signature.json --update` and say in
           the commit why the line changed.
workers    one worker and three give the same figures and the same CSV, which
           agrees with the figures.
replay     --first M --matches 1 plays match M of a longer run again.
options    bad seats, worker counts and files are refused with exit status 2.
"""
import csv
import json
import os
import subprocess
import sys
import tempfile

SIGNATURE_ARGS = ["--matches", "200", "--seed", "1", "--jobs", "2", "--levels", "13,12,11,random"]


def run(sim, args, expect=0):
    p = subprocess.run([sim] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=300)
    if p.returncode != expect:
        sys.exit("zirk-sim %s: exit %d, wanted %d\n%s" % (" ".join(args), p.returncode, expect, p.stderr))
    return p


def match_part(line):
    """The match figures: the line up to the run's measurements."""
    cut = line.find(', "run": {')
    if cut < 0:
        sys.exit("no \"run\" part in: " + line)
    return line[:cut]


def check(ok, what):
    if not ok:
        sys.exit("FAILED: " + what)


def signature(sim, path, update):
    got = match_part(run(sim, SIGNATURE_ARGS).stdout.strip())
    if update:
        with open(path, "w") as f:
            f.write(got + "\n")
        print("wrote " + path)
        return
    with open(path) as f:
        want = f.read().strip()
    check(got == want, "the signature run's figures changed (see this file's notes):\n got:  %s\n kept: %s" % (got, want))


def workers(sim, tmp):
    args = ["--matches", "90", "--seed", "5", "--board", "1", "--players", "3", "--levels", "random,12,11,13"]
    lines, rows = [], []
    for jobs in ("1", "3"):
        path = os.path.join(tmp, "m%s.csv" % jobs)
        lines.append(run(sim, args + ["--jobs", jobs, "--csv", path]).stdout.strip())
        with open(path) as f:
            rows.append(f.read())
    check(match_part(lines[0]) == match_part(lines[1]), "figures differ between 1 and 3 workers:\n%s\n%s" % tuple(lines))
    check(rows[0] == rows[1], "CSV differs between 1 and 3 workers")
    fig = json.loads(lines[0])
    check(fig["run"]["jobs"] == 1 and json.loads(lines[1])["run"]["jobs"] == 3, "the run part names its workers")
    # Each thread's CPU time adds up to the whole (start-up and exit aside), the workers' summed.
    for line, parts in zip(lines, (["main", "others"], ["main", "others", "collector"])):
        r = json.loads(line)["run"]
        threads = r["threadCpuSeconds"]
        check(sorted(threads) == sorted(parts), "threads of %d workers: %s" % (r["jobs"], threads))
        check(0.5 * r["cpuSeconds"] <= sum(threads.values()) <= r["cpuSeconds"] + 0.01,
              "threads' CPU %s against the whole %s" % (threads, r["cpuSeconds"]))
    table = list(csv.DictReader(rows[0].splitlines()))
    check(len(table) == 90 and [int(r["match"]) for r in table] == list(range(90)), "one row per match, in order")
    check(set(fig["colors"]) == {"red", "green", "blue"}, "three players: red, green and blue only")
    for r in table:
        check((r["red"], r["green"], r["blue"], r["yellow"]) == ("random", "12", "11", ""), "seats in the row: %s" % r)
        check(r["standings"].split()[0] == r["winner"] and sorted(r["standings"].split()) == ["blue", "green", "red"],
              "standings of row %s" % r["match"])
    for color, c in fig["colors"].items():
        wins = sum(1 for r in table if r["winner"] == color)
        check(c["wins"] == wins, "%s wins: %d in the figures, %d in the CSV" % (color, c["wins"], wins))
        check(c["ci95"][0] <= c["share"] <= c["ci95"][1] and 0 <= c["ci95"][0] and c["ci95"][1] <= 1,
              "%s share inside its interval" % color)
    throws = [int(r["throws"]) for r in table]
    check(abs(fig["throws"]["mean"] - sum(throws) / 90.0) < 1e-3, "mean throws agree with the CSV")
    check(abs(sum(c["throws"]["mean"] for c in fig["colors"].values()) - fig["throws"]["mean"]) < 1e-3,
          "the colours' throws add up to the match's")


def replay(sim, tmp):
    whole, one = os.path.join(tmp, "whole.csv"), os.path.join(tmp, "one.csv")
    run(sim, ["--matches", "12", "--seed", "77", "--mode", "offline", "--jobs", "2", "--csv", whole])
    run(sim, ["--matches", "1", "--seed", "77", "--mode", "offline", "--first", "9", "--csv", one])
    with open(whole) as f:
        row9 = f.read().splitlines()[10]
    with open(one) as f:
        again = f.read().splitlines()[1]
    check(row9 == again, "match 9 replayed:\n%s\n%s" % (row9, again))


def options(sim, tmp):
    bad = [
        ["--levels", "13,11"],
        ["--levels", "13,11,11,11,11"],
        ["--levels", "13,11,11,"],
        ["--levels", "13,10,11,11"],
        ["--levels", "13,best,11,11"],
        ["--level", "12", "--levels", "13,11,11,11"],
        ["--jobs", "0"],
        ["--jobs", "many"],
        ["--csv", os.path.join(tmp, "no", "such", "folder.csv")],
    ]
    for args in bad:
        p = run(sim, ["--matches", "1"] + args, expect=2)
        check(p.stdout == "" and "zirk-sim:" in p.stderr, "%s: a message and no figures" % args)

    # A saves folder whose name would end a shell's quoting: the run's own
    # folder in it is made and removed, and nothing else happens.
    odd = os.path.join(tmp, "it's; touch hacked; '")
    os.mkdir(odd)
    run(sim, ["--matches", "1", "--saves", odd])
    check(os.listdir(odd) == [], "the run's folder in %r is removed: %s" % (odd, os.listdir(odd)))
    check(sorted(os.listdir(tmp)) == [os.path.basename(odd)], "nothing made beside it: %s" % os.listdir(tmp))
    check(not os.path.exists("hacked"), "no command ran from the folder's name")


def main():
    case, sim, path = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as tmp:
        if case == "signature":
            signature(sim, path, "--update" in sys.argv[4:])
        elif case in ("workers", "replay", "options"):
            globals()[case](sim, tmp)
        else:
            sys.exit("unknown case " + case)


if __name__ == "__main__":
    main()
