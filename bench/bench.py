#!/usr/bin/env python3
"""Times bracklen against the plain file operations that any tool doing the
same job must at least do, on the synthetic data of make_data.py, and prints a
table of medians, ratios and peak resident memory.

    python3 bench/bench.py <bracklen> <data folder> [runs]

Every pair is measured side by side: the tool's run and its baseline
alternate, each preceded by its untimed preparation (which ends with a sync so
that no run pays for the dirty pages of the one before).
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

MB = 1024 * 1024


def sh(command, cwd):
    subprocess.run(["sh", "-c", command], cwd=cwd, check=True)


def timed(argv, cwd):
    start = time.perf_counter()
    result = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise SystemExit(f"failed ({result.returncode}): {' '.join(argv)}")
    return elapsed


def peak_kb(argv, cwd):
    """Peak resident memory of one run, as /usr/bin/time -f %M reports it."""
    if os.path.exists("/usr/bin/time"):
        out = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, check=True)
        return int(out.stderr.strip().splitlines()[-1])
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        os.execv(argv[0], argv)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_maxrss


class Case:
    def __init__(self, name, tool, tool_prepare, baseline=None, baseline_prepare=None, baseline_name="",
                 target=None):
        self.name, self.tool, self.tool_prepare = name, tool, tool_prepare
        self.baseline, self.baseline_prepare, self.baseline_name = baseline, baseline_prepare, baseline_name
        self.target = target
        self.tool_times, self.baseline_times = [], []
        self.peak = None


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(argv[0])
    root = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) > 2 else 7

    # The archives every case starts from, made once by the tool itself.
    for sub in ("work", "new", "half", "del", "out_e", "out_tar"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    for name in ("graphics.drs", "even.drs"):
        path = os.path.join(root, name)
        if os.path.exists(path):
            os.remove(path)
    subprocess.run([tool, "/a", "graphics.drs", "files\\*.*", "/s"], cwd=root, check=True)
    subprocess.run([tool, "/a", "even.drs", "even\\*.*", "/s"], cwd=root, check=True)
    shutil.copyfile(os.path.join(root, "graphics.drs"), os.path.join(root, "work", "graphics.drs"))
    if not os.path.exists(os.path.join(root, "files.tar")):
        sh("tar -cf files.tar -C files .", root)
    archive_size = os.path.getsize(os.path.join(root, "graphics.drs"))
    sh("sync", root)

    copy_sync = ["sh", "-c", "cp work/graphics.drs copy.drs && sync copy.drs"]
    copy_prepare = "rm -f copy.drs && sync"
    cases = [
        Case("/r of one member", [tool, "/r", "work\\graphics.drs", "one\\gra03000.slp", "/s"], "sync",
             copy_sync, copy_prepare, "cp + sync", 1.10),
        Case("/a creating it from 8192 files", [tool, "/a", "new\\graphics.drs", "files\\*.*", "/s"],
             "rm -f new/graphics.drs && sync",
             ["sh", "-c", "cat files/* > cat.out && sync cat.out"], "rm -f cat.out && sync", "cat + sync", 1.25),
        Case("/a of 4096 into 4096", [tool, "/a", "half\\graphics.drs", "odd\\*.*", "/s"],
             "cp even.drs half/graphics.drs && sync", target=1.5, baseline_name="/r of one member"),
        Case("/e of all members", [tool, "/e", "work\\graphics.drs", "/o", "out_e", "/s"],
             "rm -rf out_e && mkdir out_e && sync",
             ["tar", "-xf", "files.tar", "-C", "out_tar"], "rm -rf out_tar && mkdir out_tar && sync", "tar -xf", 1.0),
        Case("/d of one member", [tool, "/d", "del\\graphics.drs", "gra03000.slp", "/s"],
             "cp graphics.drs del/graphics.drs && sync", copy_sync, copy_prepare, "cp + sync", 1.10),
        Case("/l of 8192 members", [tool, "/l", "work\\graphics.drs"], "true"),
        # For reference: a copy that, like a rewrite of the archive, also has to
        # let go of the old file's blocks.
        Case("(cp + sync over an old copy)", copy_sync, "cp work/graphics.drs copy.drs && sync"),
    ]

    for case in cases:
        for _ in range(runs):
            sh(case.tool_prepare, root)
            case.tool_times.append(timed(case.tool, root))
            if case.baseline:
                sh(case.baseline_prepare, root)
                case.baseline_times.append(timed(case.baseline, root))
        if case.tool[0] == tool:
            sh(case.tool_prepare, root)
            case.peak = peak_kb(case.tool, root)
        print(f"  measured {case.name}", file=sys.stderr)

    replace_median = statistics.median(cases[0].tool_times)
    print()
    print(f"archive: 8192 members, {archive_size / MB:.1f} MB; median of {runs} runs each")
    print()
    header = f"{'command':<32} {'median s':>9}  {'baseline':<17} {'median s':>9} {'ratio':>6} {'target':>7}  " \
             f"{'peak MB':>7}  result"
    print(header)
    print("-" * len(header))
    failed = 0
    for case in cases:
        tool_median = statistics.median(case.tool_times)
        if case.baseline:
            base = statistics.median(case.baseline_times)
        elif case.target:
            base = replace_median
        else:
            base = None
        peak_mb = case.peak / 1024 if case.peak is not None else None
        ok = peak_mb is None or peak_mb <= 32
        if base is not None:
            ratio = tool_median / base
            ok = ok and ratio <= case.target
            base_text = f"{case.baseline_name:<17} {base:>9.3f} {ratio:>6.2f} {'<=' + format(case.target, '.2f'):>7}"
        else:
            base_text = f"{'':<17} {'':>9} {'':>6} {'':>7}"
        failed += 0 if ok else 1
        peak_text = f"{peak_mb:>7.1f}" if peak_mb is not None else f"{'':>7}"
        result = ("ok" if ok else "MISSED") if peak_mb is not None else ""
        print(f"{case.name:<32} {tool_median:>9.3f}  {base_text}  {peak_text}  {result}")
    print()
    print("targets: ratios as shown, peak resident memory <= 32 MB")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
