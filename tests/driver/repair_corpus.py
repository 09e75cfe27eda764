#!/usr/bin/env python3
"""Repairs every archive of the small damage corpus with `twunzip repair`, once without and
once with --keep-damaged, and checks each result:

- the repair exits 0, or, when no entry survived the damage, fails and leaves the file as it was;
- the result passes `unzip -t`;
- every entry whose bytes survived is back, byte for byte;
- the original is kept beside it as NAME.damaged.zip, byte for byte the damaged file;
- nothing is passed off as sound that is not what was archived: an entry that differs from its
  source, or a name never archived, fails the case, except a kept part NAME.damaged of an
  archived entry under --keep-damaged.

Encrypted entries cannot be checked without the password, which the repair is not given: a
damaged one may come back unchecked, and damage that lies only inside encrypted data (the
manifest's `hidden`) may be judged sound, leaving the file as it was.

    repair_corpus.py --driver PATH/twunzip [--full] [--keep DIR] [--only PATTERN ...]

CTest runs the small corpus; --full takes the benchmark's corpus, encrypted writer included.
"""

import argparse
import fnmatch
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import damage_corpus  # noqa: E402
import repaircheck as rc  # noqa: E402

KEPT_LINE = re.compile(r"^original kept as (.+)$", re.M)
UNCHECKED_LINE = re.compile(r"^unchecked (\d+)$", re.M)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_case(driver, root, archive, work, keep_damaged):
    """The faults of one repair, as short texts; empty when the repair did all it should."""
    path = rc.copy_volumes(root, archive, work)
    before = read(path)
    outcome = rc.run_ours(driver, path, keep_damaged)
    if outcome.status is None:
        return ["timed out"]
    if outcome.status < 0:
        return [f"killed by signal {-outcome.status}"]
    kept = path[:-4] + ".damaged.zip"
    any_survived = any(e["survived"] for e in archive["entries"])
    if outcome.status != 0:
        if any_survived:
            said = " | ".join(outcome.output.strip().splitlines())[-300:]
            return [f"exit {outcome.status} ({said})"]
        faults = []
        if read(path) != before:
            faults.append(f"exit {outcome.status} but the archive was changed")
        if os.path.exists(kept):
            faults.append(f"exit {outcome.status} but {os.path.basename(kept)} was written")
        return faults

    # Nothing checks an encrypted entry without its password: one whose bytes did not survive
    # may come back wrong when the repair says it kept entries unchecked, or when it judged
    # sound an archive whose damage lies only inside encrypted data.
    m = UNCHECKED_LINE.search(outcome.output)
    judged_sound = not os.path.exists(kept) and read(path) == before
    faults = []
    excused = set()
    if archive.get("hidden") and judged_sound:
        excused = {e["name"] for e in archive["entries"] if not e["survived"]}
    else:
        faults += kept_faults(outcome, kept, before)
        if archive["password"] and m and int(m.group(1)) > 0:
            excused = {e["name"] for e in archive["entries"] if not e["survived"]}

    j = rc.judge(path, archive["entries"], root, allow_damaged=keep_damaged,
                 password=archive["password"])
    failed = [n for n in j.failed if n not in excused]
    if failed:
        faults.append(f"fail unzip -t: {', '.join(failed)}")
    elif j.test_status != 0 and not j.failed:
        faults.append(f"unzip -t exits {j.test_status}")
    lost = [e["name"] for e in archive["entries"]
            if e["survived"] and e["name"] not in j.intact]
    if lost:
        faults.append(f"survived but not back whole: {', '.join(lost)}")
    wrong = [n for n in j.wrong if n not in excused]
    if wrong:
        faults.append(f"passed off as sound but not the source: {', '.join(wrong)}")
    if j.unknown:
        faults.append(f"entries never archived: {', '.join(j.unknown)}")
    return faults


def kept_faults(outcome, kept, before):
    """The original must be beside the result, as it was, and named in the output."""
    faults = []
    m = KEPT_LINE.search(outcome.output)
    if not os.path.exists(kept):
        faults.append(f"no {os.path.basename(kept)} beside the result")
    elif read(kept) != before:
        faults.append(f"{os.path.basename(kept)} is not the damaged file")
    if m is None:
        faults.append("no 'original kept as' line")
    elif os.path.exists(kept) and not (os.path.exists(m.group(1))
                                       and os.path.samefile(m.group(1), kept)):
        faults.append(f"says the original is kept as {m.group(1)}")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--driver", required=True)
    ap.add_argument("--full", action="store_true", help="the full corpus, not the small one")
    ap.add_argument("--keep", metavar="DIR", help="work in DIR and leave everything there")
    ap.add_argument("--only", nargs="+", metavar="PATTERN", help="archives matching these")
    args = ap.parse_args()
    driver = os.path.abspath(args.driver)  # it runs in each case's folder

    tmp = None
    if args.keep:
        root = os.path.abspath(args.keep)
        os.makedirs(root, exist_ok=True)
    else:
        tmp = tempfile.TemporaryDirectory(prefix="tw-repair-corpus-")
        root = tmp.name
    try:
        manifest = damage_corpus.build(root, quick=not args.full)
        failed = 0
        cases = 0
        for keep_damaged in (False, True):
            mode = "--keep-damaged" if keep_damaged else "plain"
            for a in manifest["archives"]:
                if args.only and not any(fnmatch.fnmatch(a["name"], p) for p in args.only):
                    continue
                cases += 1
                work = os.path.join(root, "runs", mode, a["name"])
                faults = check_case(driver, root, a, work, keep_damaged)
                if faults:
                    failed += 1
                    print(f"FAIL {mode} {a['name']}: {'; '.join(faults)}")
        print(f"{cases - failed} of {cases} repairs as they should be")
        return 1 if failed else 0
    finally:
        if tmp:
            tmp.cleanup()


if __name__ == "__main__":
    sys.exit(main())
