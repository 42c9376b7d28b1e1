#!/usr/bin/python3
"""Draws the campaign's curve from the bot's runs into a PNG (docs/campaign.png).

    for s in 1 2 3 4 5; do
      ./build/sniper --headless --campaign --bot --seed $s --data-dir /tmp/campaign_$s > campaign_$s.txt
    done
    /usr/bin/python3 tools/plot_campaign.py campaign_*.txt -o docs/campaign.png

Each input is the output of one campaign run: the JSON lines of its tries (the
Markdown table after them is skipped). Per level it plots, across the runs,
the median mission time of the tries played there (every run's won try as a
dot), the damage taken on the level over all its tries (the median of the
runs, each run as a dot, with Spearman's rho against the level), and the
coins earned and spent. It needs only
matplotlib (Debian: python3-matplotlib, listed in tools/plot-packages.txt;
the game and its tests do not use it).
"""
import argparse
import json
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def read_runs(paths):
    runs = []
    for path in paths:
        tries = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if not line.startswith("{"):
                    continue
                try:
                    t = json.loads(line)
                except json.JSONDecodeError:
                    print(f"{path}: skipped a line that is not JSON", file=sys.stderr)
                    continue
                if t.get("campaign") == "try":
                    tries.append(t)
        runs.append(tries)
    return runs


def by_level(runs, key):
    levels = {}
    for tries in runs:
        for t in tries:
            levels.setdefault(t["level"], []).append(t[key])
    return {lvl: statistics.median(v) for lvl, v in sorted(levels.items())}


def ranks(values):
    """Ranks from 1, ties sharing the mean of their ranks."""
    order = sorted(range(len(values)), key=lambda i: values[i])
    r = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return r


def spearman(xs, ys):
    """Spearman's rho: the correlation of the ranks (0 when either is constant)."""
    a, b = ranks(xs), ranks(ys)
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a)
    sbb = sum((y - mb) ** 2 for y in b)
    return sab / (saa * sbb) ** 0.5 if saa > 0 and sbb > 0 else 0.0


def damage_by_level(tries):
    """The damage taken on each level of one run, over all its tries."""
    levels = {}
    for t in tries:
        levels[t["level"]] = levels.get(t["level"], 0) + t["damage_taken"]
    return dict(sorted(levels.items()))


def damage_rho(tries):
    """Rho of one run: the damage taken on each level against the level."""
    d = damage_by_level(tries)
    return spearman(list(d), list(d.values())) if len(d) > 1 else 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("runs", nargs="+", help="campaign outputs (JSON lines)")
    ap.add_argument("-o", "--out", default="docs/campaign.png")
    args = ap.parse_args()
    runs = read_runs(args.runs)
    if not any(runs):
        sys.exit("no campaign tries in the inputs")

    fig, axes = plt.subplots(3, 1, figsize=(9, 10), sharex=True)
    panels = [("mission_time", "mission time (s)", [60, 180]),
              ("damage_taken", "damage taken on the level\n(all its tries)", None),
              ("coins_earned", "coins earned", None)]
    for ax, (key, label, band) in zip(axes, panels):
        if key == "damage_taken":
            # Per run, everything the level cost; the line is the median over the runs.
            each = [damage_by_level(t) for t in runs if t]
            levels = sorted({lv for d in each for lv in d})
            med = {lv: statistics.median([d[lv] for d in each if lv in d]) for lv in levels}
            ax.plot(list(med), list(med.values()), "-o", color="#5b7a3a", label="median of the runs")
            for d in each:
                ax.scatter(list(d), list(d.values()), s=12, color="#c08a30", alpha=0.6)
        else:
            med = by_level(runs, key)
            ax.plot(list(med), list(med.values()), "-o", color="#5b7a3a", label="median of all tries")
            for tries in runs:
                won = [t for t in tries if t["outcome"] == "won"]
                ax.scatter([t["level"] for t in won], [t[key] for t in won], s=12, color="#c08a30",
                           alpha=0.6)
        if band:
            ax.axhspan(band[0], band[1], color="#88aa66", alpha=0.15, label="goal")
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
        if key == "damage_taken":
            pooled = spearman(list(med), list(med.values()))
            each = ", ".join("%.2f" % damage_rho(t) for t in runs if t)
            ax.set_title(f"Spearman rho against the level: {pooled:.2f} for the medians; runs {each}",
                         fontsize=9)
    spent = by_level(runs, "coins_spent")
    axes[2].plot(list(spent), list(spent.values()), "-s", color="#8a3a3a", label="coins spent (median)")
    axes[0].legend(loc="upper left")
    axes[2].legend(loc="upper left")
    axes[2].set_xlabel("level")
    axes[2].set_xticks(range(1, 21))
    fig.suptitle(f"The campaign played by the human-limited bot ({len(runs)} runs)")
    fig.tight_layout()
    fig.savefig(args.out, dpi=80)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
