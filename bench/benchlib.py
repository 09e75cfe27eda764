"""Shared pieces of the benchmarks: corpus generation, timed runs of a child, the result table.

Everything is written under a work folder the caller picks (a temporary folder by default),
never inside the repository.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

MIB = 1024 * 1024


# ---------------------------------------------------------------------------------------------
# Corpus


def _word_pool(rng, size):
    """Text-like bytes: lines of pseudo-words drawn from a skewed vocabulary, so that deflate
    gets a ratio close to that of prose or source code rather than of noise or of repeats."""
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    weights = [26 - i for i in range(26)]
    vocab = []
    for _ in range(6000):
        n = rng.choice((2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 11))
        vocab.append("".join(rng.choices(letters, weights, k=n)))
    vocab_weights = [1.0 / (i + 1) for i in range(len(vocab))]
    out = []
    total = 0
    line_no = 0
    while total < size:
        words = rng.choices(vocab, vocab_weights, k=rng.randint(4, 14))
        line_no += 1
        line = f"{line_no:06d} " + " ".join(words) + ("." if rng.random() < 0.3 else ",") + "\n"
        out.append(line)
        total += len(line)
    return "".join(out).encode()[:size]


class TextSource:
    """Hands out text-like blocks quickly: random slices of a pool larger than deflate's window."""

    def __init__(self, seed, pool_size=2 * MIB):
        self.rng = random.Random(seed)
        self.pool = _word_pool(self.rng, pool_size)

    def block(self, size):
        if size <= 0:
            return b""
        parts = []
        left = size
        while left > 0:
            n = min(left, self.rng.randint(4096, 65536))
            start = self.rng.randrange(0, len(self.pool) - n)
            parts.append(self.pool[start : start + n])
            left -= n
        return b"".join(parts)


def write_text_file(path, size, source):
    with open(path, "wb") as f:
        left = size
        while left > 0:
            n = min(left, 4 * MIB)
            f.write(source.block(n))
            left -= n


def write_random_file(path, size, seed):
    rng = random.Random(seed)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            n = min(left, 4 * MIB)
            f.write(rng.randbytes(n))
            left -= n


def make_small_tree(root, count, source, seed, min_size=200, max_size=4096):
    """`count` text-like files of a few hundred bytes to a few KB in folders three deep."""
    rng = random.Random(seed)
    per_folder = 50
    for i in range(count):
        folder = i // per_folder
        rel = os.path.join(
            f"lib{folder // 100:02d}", f"mod{(folder // 10) % 10}", f"pkg{folder % 10}")
        d = os.path.join(root, rel)
        if i % per_folder == 0:
            os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, f"file{i:06d}.txt"), "wb") as f:
            f.write(source.block(rng.randint(min_size, max_size)))


def make_tiny_tree(root, count, seed):
    """`count` entries of a few dozen bytes, 1000 to a folder."""
    rng = random.Random(seed)
    for i in range(count):
        d = os.path.join(root, f"d{i // 1000:04d}")
        if i % 1000 == 0:
            os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, f"t{i:07d}"), "wb") as f:
            f.write(f"entry {i} {rng.getrandbits(64):x}\n".encode())


def zip_tree(archive, parent, name, level="-6"):
    """Builds `archive` from folder `parent/name` with Info-ZIP zip, names relative to parent."""
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run(["zip", "-q", "-r", level, archive, name], cwd=parent, check=True)


def tree_figures(root):
    """(files, bytes) under root, not following links."""
    files = 0
    total = 0
    for dirpath, _dirs, names in os.walk(root):
        for n in names:
            st = os.lstat(os.path.join(dirpath, n))
            files += 1
            total += st.st_size
    return files, total


# ---------------------------------------------------------------------------------------------
# Timed runs


@dataclass
class Run:
    seconds: float
    max_rss_kib: int
    status: int
    stderr: str
    stdout: str = ""


GNU_TIME = "/usr/bin/time"


def run_child(argv, cwd=None, env=None, capture=False):
    """Runs argv with its output discarded; wall time and the child's own peak resident memory.

    The peak comes from GNU time when it is installed: Linux carries the forking process's peak
    over exec, so wait4 on a child forked from this (large) interpreter reports at least the
    interpreter's own size. Without GNU time the figure is that upper bound. With `capture` the
    child's standard output is kept in Run.stdout."""
    rss_file = None
    launch = argv
    if os.access(GNU_TIME, os.X_OK):
        fd, rss_file = tempfile.mkstemp(prefix="tw-rss-")
        os.close(fd)
        launch = [GNU_TIME, "-f", "%M", "-o", rss_file, "--"] + list(argv)
    try:
        with open(os.devnull, "wb") as null, tempfile.TemporaryFile() as kept:
            start = time.perf_counter()
            proc = subprocess.Popen(launch, cwd=cwd, env=env, stdout=kept if capture else null,
                                    stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            err = proc.stderr.read()
            _pid, status, usage = os.wait4(proc.pid, 0)
            seconds = time.perf_counter() - start
            proc.returncode = os.waitstatus_to_exitcode(status)
            kept.seek(0)
            out = kept.read().decode(errors="replace") if capture else ""
        max_rss = usage.ru_maxrss
        if rss_file:
            with open(rss_file) as f:
                lines = [ln for ln in f.read().split("\n") if ln.strip()]
            if lines and lines[-1].strip().isdigit():
                max_rss = int(lines[-1])
    finally:
        if rss_file:
            os.remove(rss_file)
    return Run(seconds, max_rss, proc.returncode, err.decode(errors="replace")[-400:], out)


@dataclass
class Measure:
    label: str
    tool: str
    runs: list = field(default_factory=list)
    error: str = ""

    @property
    def median(self):
        return statistics.median(r.seconds for r in self.runs) if self.runs else None

    @property
    def max_rss_kib(self):
        return max((r.max_rss_kib for r in self.runs), default=0)


def measure(label, tool, argv, runs, before=None, check=None, ok_status=(0,), cwd=None):
    """Median of `runs` timed runs. `before` runs untimed before each (clean a destination);
    `check` runs after each and returns an error text or None."""
    m = Measure(label, tool)
    for _ in range(runs):
        if before:
            before()
        r = run_child(argv, cwd=cwd)
        if r.status not in ok_status:
            m.error = f"exit {r.status}: {r.stderr.strip()}"
            break
        if check:
            problem = check()
            if problem:
                m.error = problem
                break
        m.runs.append(r)
    return m


# ---------------------------------------------------------------------------------------------
# Paired runs


@dataclass
class Tool:
    """One side of a paired job. `before` runs untimed before each run (a fresh copy, an empty
    destination); `check` after it, returning an error text or None. `figures`, when given,
    reads the child's output and returns {"seconds": ..., "rss_kib": ..., other figures} to use
    instead of the wall time and process peak (a driver that times its own inner step), or an
    error text."""

    label: str
    argv: list
    before: object = None
    check: object = None
    cwd: str = None
    env: dict = None
    figures: object = None
    seconds: list = field(default_factory=list)
    rss_kib: list = field(default_factory=list)
    process_rss_kib: list = field(default_factory=list)
    extra: dict = field(default_factory=dict)
    error: str = ""

    @property
    def median(self):
        return statistics.median(self.seconds) if self.seconds else None

    @property
    def peak_kib(self):
        return max(self.rss_kib, default=0)

    def run_once(self):
        if self.before:
            self.before()
        r = run_child(self.argv, cwd=self.cwd, env=self.env, capture=self.figures is not None)
        if r.status != 0:
            self.error = f"exit {r.status}: {r.stderr.strip()[-200:]}"
            return None
        problem = self.check() if self.check else None
        if problem:
            self.error = problem
            return None
        seconds, rss = r.seconds, r.max_rss_kib
        if self.figures:
            got = self.figures(r.stdout)
            if isinstance(got, str):
                self.error = got
                return None
            seconds = got.pop("seconds")
            rss = got.pop("rss_kib", rss)
            for key, value in got.items():
                self.extra.setdefault(key, []).append(value)
        self.seconds.append(seconds)
        self.rss_kib.append(rss)
        self.process_rss_kib.append(r.max_rss_kib)
        return seconds


def paired(tools, runs):
    """Runs ours (tools[0]) and each peer in turn, `runs` rounds: ours, peer..., peer..., ours.
    A round's ratio for a peer is its time over ours in the same round, so a load that comes
    and goes on a shared machine weighs on both sides of most pairs. A tool that fails is not
    run again. Returns {peer label: [ratio per round]}."""
    ratios = {t.label: [] for t in tools[1:]}
    for round_no in range(runs):
        # Every other round ours goes last, so what one run leaves to the next (writeback,
        # a cooling cache) falls on either side alike.
        order = tools if round_no % 2 == 0 else tools[1:] + tools[:1]
        times = {t.label: t.run_once() if not t.error else None for t in order}
        mine = times[tools[0].label]
        for peer in tools[1:]:
            if mine and times[peer.label]:
                ratios[peer.label].append(times[peer.label] / mine)
    return ratios


def spread(values):
    """(median, low, high) of a list, or None when empty."""
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def warm(path):
    """Reads a file once so every tool starts from the same (cached) state."""
    with open(path, "rb") as f:
        while f.read(8 * MIB):
            pass


def clean_dir(path):
    def go():
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)

    return go


def have(program):
    return shutil.which(program) is not None


# ---------------------------------------------------------------------------------------------
# Report


def fmt_seconds(s):
    return "-" if s is None else f"{s:8.3f}"


def print_table(groups, ours, out=sys.stdout):
    """groups: list of (title, [Measure]); the Measure whose tool is `ours` is the reference."""
    w = 34
    out.write(f"\n{'benchmark / tool':<{w}} {'median s':>9} {'max RSS':>10} {'peer/ours':>10}\n")
    out.write("-" * (w + 32) + "\n")
    for title, ms in groups:
        out.write(f"{title}\n")
        mine = next((m for m in ms if m.tool == ours), None)
        for m in ms:
            ratio = ""
            if m is not mine and mine and mine.median and m.median:
                ratio = f"{m.median / mine.median:9.2f}x"
            rss = f"{m.max_rss_kib / 1024:7.1f} MiB" if m.runs else ""
            line = f"  {m.tool:<{w - 2}} {fmt_seconds(m.median):>9} {rss:>10} {ratio:>10}"
            if m.error:
                line += f"  FAILED: {m.error}"
            out.write(line + "\n")
    out.write("\n")


def ratio(peer, mine):
    if peer and mine and peer.median and mine.median and not peer.error and not mine.error:
        return peer.median / mine.median
    return None


def print_targets(targets, out=sys.stdout):
    """targets: list of (text, value or None, wanted text, holds bool or None)."""
    out.write("targets\n")
    out.write("-" * 66 + "\n")
    for text, value, wanted, holds in targets:
        verdict = "n/a " if holds is None else ("PASS" if holds else "FAIL")
        shown = "-" if value is None else value
        out.write(f"  {verdict}  {text:<36} {shown:>10}  (want {wanted})\n")
    out.write("\n")
