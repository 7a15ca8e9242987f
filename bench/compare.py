#!/usr/bin/env python3
"""Two runs of scripts/bench side by side: for every row the bench judges
(one with a goal), both medians and how far apart they are, relative to
their mean. Rows agree when they are within 5 % of each other.

    compare.py RUN1/results.json RUN2/results.json

Exits 1 when a judged row is missing from one run or the two disagree."""

import json
import sys

AGREE = 0.05


def judged(path):
    with open(path) as f:
        results = json.load(f)
    return results, {row["name"]: row for row in results["rows"] if row.get("goal") is not None}


(first, a), (second, b) = judged(sys.argv[1]), judged(sys.argv[2])
for results, path in ((first, sys.argv[1]), (second, sys.argv[2])):
    m = results["machine"]
    print("%s: %s, load average %s at the start, pinned to processor %s" %
          (path, m["date"], m["load_average"], m.get("pinned_to", "none")))
print()
print("%-30s %-9s %-9s %-9s %s" % ("row", "run 1", "run 2", "apart", ""))
worst, failed = 0.0, False
for name in sorted(set(a) | set(b)):
    if name not in a or name not in b:
        print("%-30s %s" % (name, "only in run %d" % (1 if name in a else 2)))
        failed = True
        continue
    x, y = a[name]["ratio"], b[name]["ratio"]
    apart = abs(x - y) / ((x + y) / 2)
    worst = max(worst, apart)
    verdict = "agree" if apart <= AGREE else "DISAGREE"
    failed = failed or apart > AGREE
    print("%-30s %-9.3f %-9.3f %-8.1f%% %s" % (name, x, y, 100 * apart, verdict))
print()
print("widest gap %.1f %% (within %.0f %%: %s)" % (100 * worst, 100 * AGREE, "no" if failed else "yes"))
sys.exit(1 if failed else 0)
