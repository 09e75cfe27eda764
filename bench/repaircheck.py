"""Runs a repair tool on a copy of a damaged archive and judges what came back against the
sources named in the damage corpus's manifest (bench/damage_corpus.py).

Used by bench/repair_bench and by the repair_corpus test.
"""

import filecmp
import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field

TIMEOUT = 60
TESTED = re.compile(r"^\s*testing: (.+?)\s+OK$")


@dataclass
class Outcome:
    status: int  # exit status; negative: killed by that signal; None: timed out
    result: str  # the archive to judge, or "" when the tool left none
    output: str = ""


@dataclass
class Judgement:
    test_status: int = -1  # unzip -t's exit status (0: the whole archive is sound)
    names: list = field(default_factory=list)  # every entry of the result, as stored
    failed: list = field(default_factory=list)  # do not pass unzip -t
    intact: set = field(default_factory=set)  # manifest entries that pass unzip -t, bytes equal
    wrong: list = field(default_factory=list)  # pass unzip -t but differ from their source
    unknown: list = field(default_factory=list)  # names the manifest does not know


def copy_volumes(root, archive, dest):
    """Copies the archive's volumes into dest; returns the copy of its .zip."""
    os.makedirs(dest, exist_ok=True)
    for v in archive["volumes"]:
        shutil.copyfile(os.path.join(root, v), os.path.join(dest, os.path.basename(v)))
    return os.path.join(dest, os.path.basename(archive["file"]))


def _run(argv, cwd, stdin=b""):
    try:
        p = subprocess.run(argv, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=TIMEOUT)
        return p.returncode, p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.output or b"").decode(errors="replace")[-2000:]


def run_ours(driver, path, keep_damaged=False):
    """`twunzip repair`: repairs in place; non-zero means no repaired archive was written."""
    argv = [driver, "repair"] + (["--keep-damaged"] if keep_damaged else []) + [path]
    status, out = _run(argv, os.path.dirname(path))
    return Outcome(status, path if status == 0 else "", out)


def run_zip_ff(path, split):
    """`zip -FF ARCHIVE --out FIXED`. Its questions are answered on stdin: `y` to "is this a
    single-disk archive?", and for a split set `s` (skip) to every missing volume, since
    anything else there (`y` included) retries that volume forever. At the end of its input
    zip asks again without end, so the timeout stops a run that asked more than expected."""
    fixed = path[:-4] + ".fixed.zip"
    answer = b"s\n" if split else b"y\n"
    status, out = _run(["zip", "-FF", os.path.basename(path), "--out",
                        os.path.basename(fixed)], os.path.dirname(path), answer * 64)
    # A fixed archive zip left is judged whatever its exit status says.
    return Outcome(status, fixed if os.path.exists(fixed) else "", out[-4000:])


def judge(result, entries, root, allow_damaged=False, password=None):
    """What the result holds: entries that pass unzip -t and equal their sources, and entries
    that pass but are not what was archived. A kept part (NAME.damaged, NAME a manifest entry)
    is expected to differ when allow_damaged."""
    j = Judgement()
    if not result or not os.path.exists(result):
        return j
    by_name = {e["name"]: e for e in entries}
    pw = ["-P", password] if password else []
    # No terminal: an entry that wants a password it was not given fails instead of asking.
    p = subprocess.run(["unzip", "-t"] + pw + [result], stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
    j.test_status = p.returncode
    passed = set()
    for line in p.stdout.decode(errors="replace").splitlines():
        m = TESTED.match(line)
        if m:
            passed.add(m.group(1))
    p = subprocess.run(["unzip", "-Z1", result], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=TIMEOUT)
    j.names = [n for n in p.stdout.decode(errors="replace").splitlines() if n]
    with tempfile.TemporaryDirectory(prefix="tw-judge-") as out:
        subprocess.run(["unzip", "-qq", "-o"] + pw + [result, "-d", out],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        j.failed = [n for n in j.names if n not in passed]
        for name in j.names:
            entry = by_name.get(name)
            if entry is None:
                base = name[: -len(".damaged")] if name.endswith(".damaged") else None
                if not (allow_damaged and base in by_name):
                    j.unknown.append(name)
                continue
            if name not in passed:
                continue
            got = os.path.join(out, name)
            if entry["dir"]:
                same = os.path.isdir(got)
            else:
                same = os.path.isfile(got) and filecmp.cmp(
                    got, os.path.join(root, entry["source"]), shallow=False)
            if same:
                j.intact.add(name)
            else:
                j.wrong.append(name)
    return j
