#!/usr/bin/env python3
"""The strength report: how often each computer level and a random player win.

    python3 tools/strength.py BUILD_DIR [--matches N] [--seed S]   (what `make strength` runs)

Plays, through build/zirk-sim, on each board with 2, 3 and 4 players: level 13
against 11, against 12 and against 13; 12 against 11; each level against
random players; a random player against each level. The colour measured sits at
red (which throws first), its opponents at the other colours in play. Writes
docs/STRENGTH.md with the table, and BUILD_DIR/strength.png, the chart of win
share by seat drawn by the asset generator (build/tools/assetgen/assetgen
--chart); the chart is made again by every run, so it is not kept in the
repository.
The figures depend only on the seed and the match count, not on the machine.
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BOARDS = [(0, "basic"), (1, "Parcheesi"), (2, "short")]
PLAYERS = [2, 3, 4]
COLORS = ["red", "green", "blue", "yellow"]
# (subject, opponents) seats: the subject at red.
MATCHUPS = [
    ("13", "11"), ("13", "12"), ("13", "13"), ("12", "11"),
    ("11", "random"), ("12", "random"), ("13", "random"),
    ("random", "11"), ("random", "12"), ("random", "13"),
]


def seat_name(s):
    return "random" if s == "random" else "level " + s


def run_sim(build, board, players, subject, opponent, matches, seed):
    levels = ",".join([subject] + [opponent] * 3)
    cmd = [os.path.join(build, "zirk-sim"), "--matches", str(matches), "--seed", str(seed), "--board", str(board),
           "--players", str(players), "--levels", levels]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("ZIRK_ASSETS_DIR", os.path.join(build, "assets"))
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if p.returncode != 0:
        sys.exit("strength: %s failed:\n%s" % (" ".join(cmd), p.stderr))
    return json.loads(p.stdout)


def pct(x):
    return "%.1f" % (100 * x)


def wilson(k, n):
    z = 1.959963984540054
    if n == 0:
        return 0.0, 1.0
    p, z2n = k / n, z * z / n
    centre = (p + z2n / 2) / (1 + z2n)
    half = z * (p * (1 - p) / n + z2n / (4 * n)) ** 0.5 / (1 + z2n)
    return max(0.0, centre - half), min(1.0, centre + half)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--matches", type=int, default=int(os.environ.get("STRENGTH_MATCHES", "1000")))
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    build = os.path.abspath(args.build)

    results = {}  # (board, players, subject, opponent) -> figures
    cpu = 0.0
    for board, _ in BOARDS:
        for players in PLAYERS:
            for subject, opponent in MATCHUPS:
                r = run_sim(build, board, players, subject, opponent, args.matches, args.seed)
                results[(board, players, subject, opponent)] = r
                cpu += r["run"]["cpuSeconds"]
            print("strength: board %d, %d players done" % (board, players), flush=True)

    # Pooled over the three boards, per seat: the chart's figures.
    def pooled(players, subject, opponent):
        seats = []
        in_play = list(results[(0, players, subject, opponent)]["colors"])
        total = sum(results[(b, players, subject, opponent)]["finished"] for b, _ in BOARDS)
        for color in in_play:
            wins = sum(results[(b, players, subject, opponent)]["colors"][color]["wins"] for b, _ in BOARDS)
            lo, hi = wilson(wins, total)
            seat = results[(0, players, subject, opponent)]["colors"][color]["seat"]
            seats.append((color, "R" if seat == "random" else seat, wins / total, lo, hi))
        return seats, total

    chart_data = os.path.join(ROOT, "docs", "strength-chart.tsv")
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    with open(chart_data, "w") as f:
        f.write("title\tWin share by seat, all three boards pooled (%d matches a row)\n" % (3 * args.matches))
        f.write("note\tred seat (throws first) = the first named; R = random player; "
                "line = even share; whisker = 95 % interval of red's share\n")
        for players in PLAYERS:
            f.write("panel\t%d players\t%.6f\n" % (players, 1.0 / players))
            for subject, opponent in MATCHUPS:
                seats, _ = pooled(players, subject, opponent)
                label = "%s vs %s" % ("R" if subject == "random" else subject, "R" if opponent == "random" else opponent)
                f.write("row\t%s\t%s\n" % (label, "\t".join("%s:%s:%.6f:%.6f:%.6f" % s for s in seats)))
    assetgen = os.path.join(build, "tools", "assetgen", "assetgen")
    png = os.path.join(build, "strength.png")
    subprocess.run([assetgen, "--chart", chart_data, png], check=True)
    os.remove(chart_data)

    # The report.
    out = []
    w = out.append
    w("# Strength of the computer levels")
    w("")
    w("How often each computer level wins against the others and against a player who takes any legal piece")
    w("with equal chance (the random player, the baseline published results for games of this family use).")
    w("Written by `make strength` (`python3 tools/strength.py build`): %d matches for every row on every" % args.matches)
    w("board, seed %d, %d matches in all, %.0f CPU-seconds. The figures depend only on the seed and the" %
      (args.seed, len(results) * args.matches, cpu))
    w("match count; run it again after a change of the rules or of the computer's choice.")
    w("")
    w("The colour measured sits at red, which throws first; its opponents take the other colours in play")
    w("(blue with 2 players, green and blue with 3). Against the computer a person always plays red, so this")
    w("is the seat a player has. Each figure is red's win share with its 95 % interval; an even share is")
    w("50 % with 2 players, 33.3 % with 3 and 25 % with 4. The rows \"13 against 13\" show what the first")
    w("throw alone is worth.")
    w("")
    w("`make strength` also draws these figures as a chart, `%s/strength.png`, pooling the three boards:" % args.build)
    w("each bar is one setting, split into the seats' win shares (red first, with the whisker of its")
    w("interval); the white line is the even share.")
    w("")

    def cell(r):
        c = r["colors"]["red"]
        return "%s (%s–%s)" % (pct(c["share"]), pct(c["ci95"][0]), pct(c["ci95"][1]))

    for board, name in BOARDS:
        w("## %s board" % name.capitalize() if name != "Parcheesi" else "## Parcheesi board")
        w("")
        w("| red | against | 2 players | 3 players | 4 players |")
        w("| --- | --- | --- | --- | --- |")
        for subject, opponent in MATCHUPS:
            w("| %s | %s | %s |" % (seat_name(subject), seat_name(opponent),
                                    " | ".join(cell(results[(board, p, subject, opponent)]) for p in PLAYERS)))
        r4 = results[(board, 4, "13", "13")]
        w("")
        w("Matches on this board (4 players, all level 13): %.0f throws (sd %.0f), %.1f captures, %.0f s of"
          " game time (sd %.0f)." % (r4["throws"]["mean"], r4["throws"]["sd"], r4["captures"]["mean"],
                                      r4["gameSeconds"]["mean"], r4["gameSeconds"]["sd"]))
        w("")

    def span(players, subject, opponent):
        """Red's share on the three boards, as a range."""
        xs = [pct(results[(b, players, subject, opponent)]["colors"]["red"]["share"]) for b, _ in BOARDS]
        lo, hi = min(xs, key=float), max(xs, key=float)
        return (lo if lo == hi else "%s–%s" % (lo, hi)) + " %"

    def against_even(players, subject, opponent):
        """'more than', 'less than' or 'about' its even share, on every board by its interval."""
        cis = [results[(b, players, subject, opponent)]["colors"]["red"]["ci95"] for b, _ in BOARDS]
        even = 1.0 / players
        if all(lo > even for lo, _ in cis):
            return "more than its even share"
        if all(hi < even for _, hi in cis):
            return "less than its even share"
        return "about its even share"

    w("## What it means for players")
    w("")
    w("Shares are red's on the three boards (lowest–highest); \"more\" or \"less than its even share\" holds")
    w("on every board with its 95 % interval, \"about\" means the interval reaches the even share somewhere.")
    w("")
    for subject, opponent in MATCHUPS:
        parts = ["%d players %s (%s)" % (p, span(p, subject, opponent), against_even(p, subject, opponent))
                 for p in PLAYERS]
        w("- **%s against %s:** %s." % (seat_name(subject).capitalize(), seat_name(opponent) +
                                      (" players" if opponent == "random" else " computers"), "; ".join(parts)))
    w("")
    w("So level 13 is the strongest opponent: it wins %s against level 11 and %s against level 12 with 4"
      " players, and a random player seated against three 13s wins %s. Level 11 is weaker than a player"
      " who takes any piece: it avoids captures and the goal on purpose, so against three random players it"
      " wins %s with 4 players while a random player against three 11s wins %s. The rows of 13 against 13"
      " show what throwing first is worth (%s with 2 players, %s with 4)."
      % (span(4, "13", "11"), span(4, "13", "12"), span(4, "random", "13"), span(4, "11", "random"),
         span(4, "random", "11"), span(2, "13", "13"), span(4, "13", "13")))
    w("")
    w("Against the computer a newcomer meets level 11 or 12 with even chances, and level 12 or 13 after six"
      " matches; the battle stakes of 1,000 and 2,000 gold bring level 12, 5,000 and 15,000 level 13. A"
      " first-time player who moves almost any piece therefore wins often at first (level 11 is easy to"
      " beat) and meets real resistance once the levels rise: to win an even share against level 13 a"
      " player has to choose as well as level 13 does (safe cells, captures of the leading piece, the goal).")
    w("")
    with open(os.path.join(ROOT, "docs", "STRENGTH.md"), "w") as f:
        f.write("\n".join(out))
    print("strength: wrote docs/STRENGTH.md and %s" % png)


if __name__ == "__main__":
    main()
