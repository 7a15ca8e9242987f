#!/usr/bin/env python3
"""Turns the raw output of scripts/bench into one table of ratios and
build/bench/results.json.

    report.py BENCH_DIR WIN32_BUILD_DIR

Every row is a ratio of ours against its floor. Each fresh process gives
one sample (a ratio measured inside it, side by side and interleaved with
its floor); a row shows the samples' median and their spread, the
interquartile range (75th minus 25th percentile).

The rows (a goal makes a row judged; scripts/bench runs every Wine program,
and the prefixes' wineservers, on one processor):
  survey                 first getInstallSoft over 10,000 uninstall entries a
                         view against the same registry calls alone (four an
                         entry, five for a name the report would list): the
                         library's own work; goal 1.05
  survey-vs-five-calls   the same against the survey's first sequence of five
                         calls an entry ("ParentKeyName" before "DisplayName"):
                         what deciding on the name first saves; goal 0.85
  cached-EXPORT-Nt       a kept export after its first call on N threads
                         against copying a static text; goal 1.2 on 1 thread
  cached-EXPORT-flat     8 threads over 1, relative to the floor's own growth
  cached-report-Nt       getInstallSoft with the survey's report, as above
  display-EXPORT         the display exports against their bare Windows calls;
                         goal 1.05
  dotnet-...             the .NET wrapper (bindings/dotnet/bench/)
  load-...               LoadLibraryW and FreeLibrary against the empty DLL:
                         alone, with one export or all seven called once
                         (all-seven goal 1.2), against the empty DLL padded to
                         our size, with the display calls, and making the same
                         Windows calls (all-seven-vs-same-calls goal 1.10)
  arm64-...              the ARM64 image in arm64 Wine under qemu-aarch64
                         against an empty ARM64 DLL in the same emulator:
                         load-alone, load-all-seven, cached-osDetail
                         (information: emulation changes every cost)
The size rows read the image and its linker map. bench/compare.py holds the
judged rows of two runs side by side."""

import json
import math
import os
import re
import sys
from collections import defaultdict

bench_dir, build_dir = sys.argv[1], sys.argv[2]
raw_dir = os.path.join(bench_dir, "raw")


def quantile(values, q):
    values = sorted(values)
    if not values:
        return float("nan")
    position = (len(values) - 1) * q
    low = math.floor(position)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (position - low)


def median(values):
    return quantile(values, 0.5)


def spread(values):
    return quantile(values, 0.75) - quantile(values, 0.25)


def raw_files(prefix):
    return sorted(f for f in os.listdir(raw_dir) if f.startswith(prefix + "-"))


def read_lines(name):
    with open(os.path.join(raw_dir, name)) as f:
        return [line.split() for line in f if line.strip()]


rows = []  # name, ratio, spread, goal, samples, detail


def add_row(name, samples, goal, detail, kind="ratio"):
    rows.append({"name": name, "ratio": median(samples), "spread": spread(samples),
                 "goal": goal, "samples": len(samples), "values": samples, "detail": detail})


# ---- survey: triples of fresh processes, ours and its two floors ------------
# survey: against the same registry calls the library makes (what is left is
# the library's own work); survey-vs-five-calls: against the survey's first
# sequence, five calls an entry (what reading "DisplayName" first saves).
survey = defaultdict(list)
lengths = set()
for f in raw_files("survey"):
    lines = {words[0]: words for words in read_lines(f)}
    if not all(mode in lines for mode in ("ours", "floor", "five-calls")):
        sys.exit("report: %s lacks a run of ours or of a floor" % f)
    lengths.add(lines["ours"][3])
    for mode in ("ours", "floor", "five-calls"):
        survey[mode].append(float(lines[mode][1]))
for name, floor, goal, what in (("survey", "floor", 1.05, "the same registry calls"),
                                ("survey-vs-five-calls", "five-calls", 0.85, "five calls an entry")):
    if not survey[floor]:
        continue
    ratios = [o / f for o, f in zip(survey["ours"], survey[floor])]
    add_row(name, ratios, goal,
            "first getInstallSoft %.0f ms, %s %.0f ms (ratio of the medians %.3f), %d fresh processes each, "
            "report of %s units"
            % (median(survey["ours"]) / 1e6, what, median(survey[floor]) / 1e6,
               median(survey["ours"]) / median(survey[floor]), len(ratios), "/".join(sorted(lengths))))

# ---- per-process rows: cached, display, load -------------------------------
def per_process(prefix):
    """{row name: [(ours, floor, ratio) per process]}"""
    result = defaultdict(list)
    for f in raw_files(prefix):
        for words in read_lines(f):
            # NAME ours X floor Y ratio R (a program's other lines, such as
            # its closing count of checks, are not rows)
            if len(words) == 7 and words[1] == "ours" and words[3] == "floor" and words[5] == "ratio":
                result[words[0]].append((float(words[2]), float(words[4]), float(words[6])))
    return result


cached = {}
for threads in (1, 2, 4, 8):
    cached[threads] = per_process("cached%d" % threads)
for export in ("osDetail", "osLanguage", "osCountry", "osTimezone", "getInstallSoft"):
    for threads in (1, 2, 4, 8):
        samples = cached[threads].get(export, [])
        if not samples:
            continue
        add_row("cached-%s-%dt" % (export, threads), [s[2] for s in samples],
                1.2 if threads == 1 else None,
                "%.2f ns per call, floor %.2f ns, %d threads" %
                (median([s[0] for s in samples]), median([s[1] for s in samples]), threads))
    one, eight = cached[1].get(export), cached[8].get(export)
    if one and eight:
        # Flat with threads: ours per call on 8 threads against ours on 1,
        # over the floor's own change.
        add_row("cached-%s-flat" % export,
                [(o8[0] / o1[0]) / (o8[1] / o1[1]) for o1, o8 in zip(one, eight)], None,
                "ns per call on 8 threads over 1, relative to the floor's own growth")

report_runs = {threads: per_process("cachedreport%d" % threads) for threads in (1, 8)}
for threads in (1, 8):
    samples = report_runs[threads].get("getInstallSoft", [])
    if samples:
        add_row("cached-report-%dt" % threads, [s[2] for s in samples], 1.2 if threads == 1 else None,
                "getInstallSoft with the survey's report, %.2f ns per call, floor %.2f ns, %d threads" %
                (median([s[0] for s in samples]), median([s[1] for s in samples]), threads))

for name, samples in per_process("display").items():
    add_row("display-%s" % name, [s[2] for s in samples], 1.05,
            "%.1f us per call, bare calls %.1f us" %
            (median([s[0] for s in samples]) / 1e3, median([s[1] for s in samples]) / 1e3))

# The .NET wrapper (bindings/dotnet/bench/): a kept answer against a P/Invoke
# of GetCurrentThreadId, a screen answer against its raw P/Invoke.
for name, samples in sorted(per_process("dotnet").items()):
    if name.startswith("first-call-"):
        # A fresh process's first OsDetail() against a netstandard2.0
        # assembly's first P/Invoke into the empty DLL, one pair a sample.
        add_row("dotnet-%s" % name, [s[2] for s in samples], 1.3,
                "first call %.2f ms with the assembly's load, floor %.2f ms" %
                (median([s[0] for s in samples]) / 1e6, median([s[1] for s in samples]) / 1e6))
        continue
    cached_row = name.startswith("cached-")
    add_row("dotnet-%s" % name, [s[2] for s in samples], 2.0 if cached_row else None,
            "%.1f ns per call, %s %.1f ns" %
            (median([s[0] for s in samples]),
             "a P/Invoke of GetCurrentThreadId" if cached_row else "the raw P/Invoke into a reused char[]",
             median([s[1] for s in samples])))

for name, samples in per_process("load").items():
    add_row("load-%s" % name, [s[2] for s in samples],
            1.2 if name == "all-seven" else 1.10 if name == "all-seven-vs-same-calls" else None,
            "LoadLibraryW+FreeLibrary%s %.0f us, %s %.0f us" %
            (" with every export once" if name.startswith("all-seven") else "",
             median([s[0] for s in samples]) / 1e3,
             "the empty DLL padded to our size" if name == "alone-vs-padded-empty" else
             "the empty DLL and the display calls" if name.endswith("display-calls") else
             "the empty DLL making the same Windows calls" if name.endswith("same-calls") else "the empty DLL",
             median([s[1] for s in samples]) / 1e3))

# The ARM64 image in arm64 Wine under qemu-aarch64 against an empty ARM64 DLL
# in the same emulator: emulation multiplies every instruction's cost, so
# these are information, not goals.
for name, samples in sorted(per_process("arm64").items()):
    cached_row = name.startswith("cached")
    add_row("arm64-%s" % name, [s[2] for s in samples], None,
            ("%.1f ns per call, the empty ARM64 DLL %.1f ns" if cached_row else
             "%.0f us per cycle, the empty ARM64 DLL %.0f us") %
            (median([s[0] for s in samples]) / (1 if cached_row else 1e3),
             median([s[1] for s in samples]) / (1 if cached_row else 1e3)))

# ---- size: the image and, from the map, its largest contributors -----------
image = os.path.join(build_dir, "sysfacts.dll")
empty = os.path.join(build_dir, "empty", "sysfacts.dll")
mapped = os.path.join(build_dir, "mapped", "sysfacts.dll")
size = {"bytes": os.path.getsize(image), "limit": 300000, "goal": 150000,
        "empty_dll_bytes": os.path.getsize(empty), "mapped_copy_bytes": os.path.getsize(mapped)}

contributors = defaultdict(int)
archives = defaultdict(int)
in_image = False
section = None
pending = None
input_line = re.compile(r"^ (\S+)?\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
with open(os.path.join(build_dir, "mapped", "sysfacts.map")) as f:
    for line in f:
        line = line.rstrip("\n")
        if line.startswith("Linker script and memory map"):
            in_image = True
            continue
        if not in_image:
            continue
        header = re.match(r"^(\.\S+|/DISCARD/)", line)
        if header:
            section = header.group(1)
            continue
        if section is None or section == "/DISCARD/" or section == ".bss" or \
                re.match(r"^\.(z?debug|stab)", section):
            continue
        if re.match(r"^ \S+$", line) and not line.startswith(" *"):
            pending = line.strip()  # a long input section name; its numbers follow
            continue
        m = input_line.match(line)
        if not m or (m.group(1) or pending or "").startswith("*"):
            pending = None
            continue
        pending = None
        bytes_ = int(m.group(3), 16)
        where = m.group(4).strip()
        member = re.search(r"([^/]+\.a)\(([^)]+)\)$", where)
        if member:
            key = "%s(%s)" % (member.group(1), member.group(2))
            archives[member.group(1)] += bytes_
        else:
            key = re.sub(r"^.*CMakeFiles/[^/]+\.dir/", "", where)
            key = os.path.basename(key) if key.startswith("/") else key
            archives["the library's own objects" if key.startswith("src/") else "start-up objects"] += bytes_
        contributors[key] += bytes_

# Why each archive member is in: the map's first section names the file
# and the symbol whose reference pulled it in.
pulled_by = {}
with open(os.path.join(build_dir, "mapped", "sysfacts.map")) as f:
    member = None
    for line in f:
        line = line.rstrip("\n")
        if line.startswith(("Discarded input sections", "Memory Configuration")):
            break
        m = re.match(r"^(\S+\.a\([^)]+\))\s*(.*)$", line)
        if m:
            member = re.sub(r"^.*/", "", m.group(1))
            rest = m.group(2)
        elif member and line.startswith(" "):
            rest = line.strip()
        else:
            continue
        if rest and member not in pulled_by:
            rest = re.sub(r"^\S*CMakeFiles/[^/]+\.dir/", "", rest)
            pulled_by[member] = re.sub(r"^/\S*/", "", rest)

# Static constructors: each runs on every load.
constructors = []
with open(os.path.join(build_dir, "mapped", "sysfacts.map")) as f:
    for line in f:
        m = re.match(r"^ \.ctors\s+0x\S+\s+0x\S+\s+(\S+)$", line)
        if m and not re.search(r"crt(begin|end)\.o$", m.group(1)):
            where = m.group(1)
            member = re.search(r"([^/]+\.a\([^)]+\))$", where)
            constructors.append(member.group(1) if member else re.sub(r"^.*CMakeFiles/[^/]+\.dir/", "", where))
size["static_constructors"] = constructors


def chain(member):
    """The files that pulled member in, back to one of the library's own."""
    links, seen = [], set()
    while member in pulled_by and member not in seen:
        seen.add(member)
        member = pulled_by[member].split(" (")[0]
        links.append(member)
    return " <- ".join(links)


top = sorted(contributors.items(), key=lambda kv: -kv[1])[:10]
size["largest_contributors"] = [{"input": k, "bytes": v, "pulled_in_by": pulled_by.get(k, ""),
                                 "chain": chain(k)} for k, v in top]
size["by_archive"] = [{"archive": k, "bytes": v} for k, v in sorted(archives.items(), key=lambda kv: -kv[1])]

# ---- machine ------------------------------------------------------------------
with open(os.path.join(bench_dir, "machine.json")) as f:
    machine = json.load(f)

# ---- print and write -------------------------------------------------------------
def verdict(row):
    if row.get("goal") is None:
        return ""
    return "met" if row["ratio"] <= row["goal"] else "MISSED"


print("Machine: %s, %s cores, %s, %s, load average %s at the start, Wine pinned to processor %s" %
      (machine["cpu"], machine["cores"], machine["wine"], machine["date"], machine["load_average"],
       machine.get("pinned_to", "none")))
print()
print("%-28s %-12s %-8s %-9s %-7s %s" % ("row", "median", "spread", "goal", "", "samples, what"))
for row in rows:
    goal = "<= %.2f" % row["goal"] if row.get("goal") else ""
    print("%-28s ratio %-6.3f %-8.3f %-9s %-7s %d, %s" %
          (row["name"], row["ratio"], row["spread"], goal, verdict(row), row["samples"], row["detail"]))
size["verdict"] = ("goal met" if size["bytes"] <= size["goal"] else
                   "within the limit, goal missed" if size["bytes"] <= size["limit"] else "OVER THE LIMIT")
print("%-28s %d bytes, limit %d, goal %d: %s (the empty DLL %d bytes)" %
      ("size", size["bytes"], size["limit"], size["goal"], size["verdict"], size["empty_dll_bytes"]))
print("%-28s ratio %-6.3f %-8s %-9s %-7s against the empty DLL" %
      ("size-vs-empty", size["bytes"] / size["empty_dll_bytes"], "", "", ""))
print()
print("Largest contributors to the image (linker map, file bytes of the loaded sections):")
for c in size["largest_contributors"]:
    print("  %8d  %-34s %s" % (c["bytes"], c["input"], "<- " + c["chain"] if c["chain"] else ""))
print("Static constructors, run on every load: " + (", ".join(constructors) or "none"))
print("By archive:")
for a in size["by_archive"][:8]:
    print("  %8d  %s" % (a["bytes"], a["archive"]))

results = {"machine": machine, "rows": rows, "size": size}
with open(os.path.join(bench_dir, "results.json"), "w") as f:
    json.dump(results, f, indent=2)
print("\nWritten: %s" % os.path.join(bench_dir, "results.json"))
