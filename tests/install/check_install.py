#!/usr/bin/env python3
"""Installs the build into a fresh prefix and checks what a user of the installed programs gets.

Usage: check_install.py install CMAKE BUILD SOURCE PREFIX VERSION
       check_install.py version PREFIX VERSION

install: `cmake --install` into PREFIX (emptied first); then the layout, that no installed
program names the build or source folder (unless TARNWICK_SANITIZED is 1), the desktop entry and metainfo pass their validators,
each manual page renders, and the installed spillhere extracts an archive made by zip.
version: each installed program's --version prints its name and the version, without a display.
Exit status 1 with every failure listed.
"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PROGRAMS = ["tarnwick", "spillto", "spillhere"]
INSTALLED = [
    "bin/tarnwick", "bin/spillto", "bin/spillhere", "libexec/tarnwick/vaduro.pif",
    "share/doc/tarnwick/help/index.html", "share/applications/tarnwick.desktop",
    "share/metainfo/tarnwick.metainfo.xml", "share/doc/tarnwick/copyright",
    "share/man/man1/tarnwick.1.gz", "share/man/man1/spillto.1.gz",
    "share/man/man1/spillhere.1.gz",
]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(args, **kwargs):
    """The finished command; a program that cannot start or does not end counts as failed."""
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)
    except (OSError, subprocess.TimeoutExpired) as error:
        return subprocess.CompletedProcess(args, 127, "", str(error))


def quiet_env(home):
    """An environment with a home of its own, so no user setting or desktop file is touched."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"), QT_QPA_PLATFORM="offscreen")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def check_layout(prefix):
    for path in INSTALLED:
        check(os.path.isfile(os.path.join(prefix, path)), f"not installed: {path}")
    for path in INSTALLED[:4]:
        check(os.access(os.path.join(prefix, path), os.X_OK), f"not executable: {path}")


def check_no_build_paths(prefix, build, source):
    """The programs' loaded sections (their debug information aside) name neither folder."""
    with tempfile.TemporaryDirectory() as tmp:
        for path in INSTALLED[:4]:
            copy = os.path.join(tmp, "program")
            result = run(["objcopy", "--strip-debug", os.path.join(prefix, path), copy])
            if not check(result.returncode == 0, f"objcopy {path}: {result.stderr}"):
                continue
            with open(copy, "rb") as f:
                data = f.read()
            for folder in {build, source}:
                check(os.fsencode(folder) not in data, f"{path} names {folder}")


def check_desktop_entry(prefix):
    entry = os.path.join(prefix, "share/applications/tarnwick.desktop")
    result = run(["desktop-file-validate", entry])
    check(result.returncode == 0 and not result.stdout.strip(),
          f"desktop-file-validate: {result.stdout}{result.stderr}")
    with open(entry, encoding="utf-8") as f:
        keys = dict(line.strip().split("=", 1) for line in f if "=" in line)
    program = keys.get("Exec", "").split(" ")[0]
    check(os.path.isfile(os.path.join(prefix, "bin", program)),
          f"the desktop entry starts {program!r}, which is not installed")


def check_metainfo(prefix, source, version):
    metainfo = os.path.join(prefix, "share/metainfo/tarnwick.metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
    check(result.returncode == 0, f"appstreamcli validate: {result.stdout}{result.stderr}")
    root = ET.parse(metainfo).getroot()
    launchable = root.findtext("launchable")
    check(os.path.isfile(os.path.join(prefix, "share/applications", launchable or "-")),
          f"the metainfo launches {launchable!r}, which is not installed")
    releases = [r.get("version") for r in root.iter("release")]
    check(releases[:1] == [version], f"newest release {releases[:1]}, the project is {version}")
    for image in root.iter("image"):
        shot = image.text.rsplit("/docs/", 1)[-1]
        check(os.path.isfile(os.path.join(source, "docs", shot)), f"no docs/{shot}")


def check_manual_pages(prefix, version):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for program in PROGRAMS:
        page = os.path.join(prefix, f"share/man/man1/{program}.1.gz")
        result = run(["man", "-l", page], env=env)
        text = result.stdout
        check(result.returncode == 0 and not result.stderr.strip(),
              f"man -l {program}.1: {result.returncode} {result.stderr}")
        for needed in [f"{program} -", "--help", "--version", f"Tarnwick {version}"]:
            check(needed in text, f"{program}.1 shows no {needed!r}")
        with gzip.open(page) as f:
            check(f.read().startswith(b".TH " + program.upper().encode()), f"{program}.1 title")


def check_spillhere_extracts(prefix):
    with tempfile.TemporaryDirectory() as tmp:
        work = os.path.join(tmp, "work")
        os.makedirs(os.path.join(work, "sub"))
        files = {"a.txt": "first\n", "sub/b.txt": "second\n"}
        for name, text in files.items():
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        result = run(["zip", "-qr", "../archive.zip", "a.txt", "sub"], cwd=work)
        if not check(result.returncode == 0, f"zip: {result.stderr}"):
            return
        shutil.rmtree(work)
        env = quiet_env(os.path.join(tmp, "home"))
        archive = os.path.join(tmp, "archive.zip")
        result = run([os.path.join(prefix, "bin/spillhere"), archive], cwd=tmp, env=env)
        check(result.returncode == 0, f"spillhere: {result.returncode} {result.stderr}")
        for name, text in files.items():
            path = os.path.join(tmp, name)
            got = open(path).read() if os.path.isfile(path) else None
            check(got == text, f"spillhere left {name} as {got!r}")


def install(cmake, build, source, prefix, version):
    shutil.rmtree(prefix, ignore_errors=True)
    result = run([cmake, "--install", build, "--prefix", prefix])
    if not check(result.returncode == 0, f"cmake --install: {result.stdout}{result.stderr}"):
        return
    build, source = os.path.realpath(build), os.path.realpath(source)
    check_layout(prefix)
    # A sanitizer build names its sources in its own reports' tables; it is never shipped.
    if os.environ.get("TARNWICK_SANITIZED") != "1":
        check_no_build_paths(prefix, build, source)
    check_desktop_entry(prefix)
    check_metainfo(prefix, source, version)
    check_manual_pages(prefix, version)
    check_spillhere_extracts(prefix)


def versions(prefix, version):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for program in PROGRAMS:
        try:
            result = subprocess.run([os.path.join(prefix, "bin", program), "--version"],
                                    capture_output=True, text=True, timeout=20, env=env,
                                    cwd=prefix)
        except subprocess.TimeoutExpired:
            check(False, f"{program} --version did not end")
            continue
        check(result.returncode == 0 and result.stdout.startswith(f"{program} ")
              and version in result.stdout,
              f"{program} --version: {result.returncode} {result.stdout!r} {result.stderr!r}")


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "install":
        install(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "version":
        versions(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
