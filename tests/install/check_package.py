#!/usr/bin/env python3
"""Makes the Debian package from the build and checks it as Debian would.

Usage: check_package.py CPACK BUILD VERSION

cpack -G DEB into a temporary folder; then the package's name, its dependencies (found by
dpkg-shlibdeps: the libraries the programs load), that it installs the programs under /usr,
that lintian reports no error and no warning, and, unpacked, that its layout is whole and its
stripped spillhere extracts an archive. Exit status 1 with every failure listed.
"""

import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_install  # noqa: E402

# Runtime packages the programs link against; dpkg-shlibdeps must have found each.
NEEDED = ["libqt6widgets6", "libzip4", "libsodium23", "libdeflate0", "libssl3", "libc6"]
FILES = ["./usr/bin/tarnwick", "./usr/bin/spillto", "./usr/bin/spillhere",
         "./usr/libexec/tarnwick/vaduro.pif", "./usr/share/applications/tarnwick.desktop",
         "./usr/share/doc/tarnwick/copyright", "./usr/share/doc/tarnwick/help/index.html"]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kwargs)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cpack, build, version = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        result = run([cpack, "-G", "DEB", "-B", out,
                      "--config", os.path.join(build, "CPackConfig.cmake")], cwd=build)
        packages = glob.glob(os.path.join(out, "*.deb"))
        if result.returncode != 0 or len(packages) != 1:
            print(f"FAIL: cpack: {result.stdout}{result.stderr}")
            return 1
        package = packages[0]
        name = os.path.basename(package)
        if not name.startswith(f"tarnwick_{version}_"):
            failures.append(f"package named {name}")
        depends = run(["dpkg-deb", "-f", package, "Depends"]).stdout
        names = {d.strip().split(" ")[0] for d in depends.split(",")}
        for needed in NEEDED:
            if needed not in names:
                failures.append(f"Depends lacks {needed}: {depends.strip()}")
        listing = run(["dpkg-deb", "-c", package]).stdout
        listed = {line.split()[-1] for line in listing.splitlines() if line.split()}
        for path in FILES:
            if path not in listed:
                failures.append(f"the package holds no {path}")
        lint = run(["lintian", "--tag-display-limit", "0", package])
        for line in lint.stdout.splitlines():
            if line.startswith(("E:", "W:")):
                failures.append("lintian: " + line)
        root = os.path.join(out, "root")
        if run(["dpkg-deb", "-x", package, root]).returncode == 0:
            check_install.check_layout(os.path.join(root, "usr"))
            check_install.check_spillhere_extracts(os.path.join(root, "usr"))
        else:
            failures.append("dpkg-deb -x failed")
    failures += check_install.failures
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
