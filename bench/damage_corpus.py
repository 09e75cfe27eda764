#!/usr/bin/env python3
"""Writes a corpus of damaged archives and a manifest of what each one still holds.

    bench/damage_corpus.py OUTDIR [--quick]

The sources go to OUTDIR/src, the intact archives to OUTDIR/intact, the damaged ones to
OUTDIR/damaged, and OUTDIR/manifest.json lists, for every damaged archive, each entry with its
source file and whether its bytes survived: its local header, data and data descriptor lie
outside every damaged byte range. The ranges come from the intact archive's directory. Seeded:
the same arguments write the same corpus, but for the random header zip puts before each
encrypted entry's data (the encrypted writer is left out of the small corpus). An archive is marked `hidden` when its damage lies
only inside encrypted data, where no check without the password can see it. See bench/README.md.
"""

import argparse
import io
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import threading
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib as bl  # noqa: E402

SEED = 20260
# Sizes of the sources: (text files, their size range, random files, their size range, the
# filler that makes the split sets long enough to have a middle volume).
FULL = dict(texts=24, text_size=(200, 24000), randoms=12, random_size=(500, 16000),
            filler=200000)
QUICK = dict(texts=8, text_size=(200, 4000), randoms=4, random_size=(300, 3000),
             filler=140000)
SPLIT_SIZE = "64k"
FILLER_PIECE = 20000
FIXED_TIME = (2024, 5, 17, 10, 30, 0)
FIXED_MTIME = 1715941800  # the same moment, for the files zip reads

WRITERS = ("zip-deflate", "zip-store", "zip-crypt", "py-deflate", "py-store", "py-stream",
           "py-zip64")
# zip-crypt's entries are encrypted (traditional PKWARE encryption) with this password. zip
# seeds the random header before each entry's data from the clock and its process id, so those
# bytes differ from run to run, and with them what a repair makes of some damage: the small
# corpus, which a test runs, leaves the writer out.
PASSWORD = "tarnwick"
UNSEEDED = ("zip-crypt",)
DAMAGES = ("cut30", "cut70", "cut-dir", "cut-end", "zero-dir", "bad-sig", "garbage-before",
           "garbage-after", "flip-data", "flip-namelen", "flip-size", "split-gap")


# ---------------------------------------------------------------------------------------------
# Sources


def make_sources(src, sizes, rng):
    """Text-like and random files, an empty one, and a stored .zip of a few text files."""
    text = bl.TextSource(seed=rng.randrange(1 << 30), pool_size=256 * 1024)
    files = []
    os.makedirs(os.path.join(src, "text"))
    os.makedirs(os.path.join(src, "bin"))
    os.makedirs(os.path.join(src, "nested"))
    for i in range(sizes["texts"]):
        rel = f"text/t{i:02d}.txt"
        with open(os.path.join(src, rel), "wb") as f:
            f.write(text.block(rng.randint(*sizes["text_size"])))
        files.append(rel)
    for i in range(sizes["randoms"]):
        rel = f"bin/r{i:02d}.bin"
        with open(os.path.join(src, rel), "wb") as f:
            f.write(rng.randbytes(rng.randint(*sizes["random_size"])))
        files.append(rel)
    rel = "text/empty.txt"
    open(os.path.join(src, rel), "wb").close()
    files.append(rel)
    # A whole archive as one stored entry: its local headers sit inside the outer one's data.
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(3):
            info = zipfile.ZipInfo(f"inner{i}.txt", FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.block(rng.randint(300, 3000)))
    rel = "nested/inner.zip"
    with open(os.path.join(src, rel), "wb") as f:
        f.write(inner.getvalue())
    files.append(rel)
    # Only for the split sets: enough bytes for a middle volume, in several entries.
    os.makedirs(os.path.join(src, "fill"))
    fillers = []
    for i in range(sizes["filler"] // FILLER_PIECE):
        rel = f"fill/f{i:02d}.bin"
        with open(os.path.join(src, rel), "wb") as f:
            f.write(rng.randbytes(FILLER_PIECE))
        fillers.append(rel)
    for dirpath, dirs, names in os.walk(src):
        for n in names + dirs:
            os.utime(os.path.join(dirpath, n), (FIXED_MTIME, FIXED_MTIME))
    os.utime(src, (FIXED_MTIME, FIXED_MTIME))
    return files, fillers


# ---------------------------------------------------------------------------------------------
# Writers


def write_zip(archive, src, files, level, split=False, password=None):
    """Info-ZIP zip, folders as entries too; files are given in order so the layout is fixed."""
    names = []
    for d in sorted({os.path.dirname(f) for f in files}):
        if d:
            names.append(d + "/")
        names.extend(f for f in files if os.path.dirname(f) == d)
    argv = ["zip", "-q", "-X", level]
    if split:
        argv += ["-s", SPLIT_SIZE]
    if password:
        argv += ["-P", password]
    subprocess.run(argv + [archive, "-@"], cwd=src, check=True,
                   input="\n".join(names).encode())


def _py_entries(z, src, files, method, force_zip64=False):
    for rel in files:
        info = zipfile.ZipInfo(rel, FIXED_TIME)
        info.compress_type = zipfile.ZIP_STORED if rel.endswith(".zip") else method
        info.external_attr = 0o644 << 16
        with open(os.path.join(src, rel), "rb") as f:
            data = f.read()
        with z.open(info, "w", force_zip64=force_zip64) as out:
            out.write(data)


def write_py(archive, src, files, method, force_zip64=False):
    with zipfile.ZipFile(archive, "w") as z:
        _py_entries(z, src, files, method, force_zip64)


def write_py_stream(archive, src, files):
    """Written through a pipe: zipfile cannot seek back, so every entry gets a data descriptor
    and its local header carries no sizes and no CRC."""
    rfd, wfd = os.pipe()

    def drain():
        with os.fdopen(rfd, "rb") as r, open(archive, "wb") as out:
            shutil.copyfileobj(r, out)

    reader = threading.Thread(target=drain)
    reader.start()
    with os.fdopen(wfd, "wb") as w:
        with zipfile.ZipFile(w, "w") as z:
            _py_entries(z, src, files, zipfile.ZIP_DEFLATED)
    reader.join()


def write_archive(writer, archive, src, files):
    if writer == "zip-deflate":
        write_zip(archive, src, files, "-6")
    elif writer == "zip-store":
        write_zip(archive, src, files, "-0")
    elif writer == "zip-crypt":
        write_zip(archive, src, files, "-6", password=PASSWORD)
    elif writer == "py-deflate":
        write_py(archive, src, files, zipfile.ZIP_DEFLATED)
    elif writer == "py-store":
        write_py(archive, src, files, zipfile.ZIP_STORED)
    elif writer == "py-stream":
        write_py_stream(archive, src, files)
    elif writer == "py-zip64":
        write_py(archive, src, files, zipfile.ZIP_DEFLATED, force_zip64=True)
    else:
        raise ValueError(writer)


def write_split(writer, base, src, files, work):
    """A split set of `writer`'s archive: zip writes its own directly, the others' archives are
    cut into volumes by zip (entries copied as they are). Returns the volumes in disk order."""
    archive = base + ".zip"
    if writer.startswith("zip-"):
        write_zip(archive, src, files, "-0" if writer == "zip-store" else "-6", split=True,
                  password=PASSWORD if writer == "zip-crypt" else None)
    else:
        whole = os.path.join(work, writer + ".whole.zip")
        write_archive(writer, whole, src, files)
        subprocess.run(["zip", "-q", "-s", SPLIT_SIZE, whole, "--out", archive], check=True)
        os.remove(whole)
    volumes = []
    n = 1
    while os.path.exists(f"{base}.z{n:02d}"):
        volumes.append(f"{base}.z{n:02d}")
        n += 1
    return volumes + [archive]


# ---------------------------------------------------------------------------------------------
# Layout of an intact archive


def _data_descriptor_length(data, end, info):
    """Length of the descriptor at `end`: with or without its signature, 32- or 64-bit sizes."""
    sig = data[end:end + 4] == b"PK\x07\x08"
    at = end + (4 if sig else 0)
    if len(data) >= at + 12:
        _crc, packed = struct.unpack_from("<II", data, at)
        if packed == info["packed"] & 0xFFFFFFFF and packed != 0xFFFFFFFF:
            size4 = struct.unpack_from("<I", data, at + 8)[0]
            if size4 == info["size"] & 0xFFFFFFFF:
                return (4 if sig else 0) + 12
    return (4 if sig else 0) + 20


def _entry_extents(data, infos):
    """Adds each entry's data start and end (descriptor included) to its info."""
    for info in infos:
        at = info["offset"]
        if data[at:at + 4] != b"PK\x03\x04":
            raise ValueError(f"no local header for {info['name']} at {at}")
        name_len, extra_len = struct.unpack_from("<HH", data, at + 26)
        info["data"] = at + 30 + name_len + extra_len
        end = info["data"] + info["packed"]
        if info["flags"] & 0x08:
            end += _data_descriptor_length(data, end, info)
        info["end"] = end


def read_layout(path):
    """Entries of an intact single-file archive, read with zipfile: name, offset of the local
    header, data range, sizes; plus the directory's range and where the end records start."""
    with zipfile.ZipFile(path) as z:
        infos = [dict(name=i.filename, offset=i.header_offset, packed=i.compress_size,
                      size=i.file_size, flags=i.flag_bits, dir=i.is_dir())
                 for i in z.infolist()]
        cd_start = z.start_dir
    with open(path, "rb") as f:
        data = f.read()
    _entry_extents(data, infos)
    eocd = len(data) - 22  # written without a comment
    end_records = eocd
    if data[eocd - 20:eocd - 16] == b"PK\x06\x07":
        end_records = struct.unpack_from("<Q", data, eocd - 12)[0]
    return dict(entries=infos, cd=(cd_start, end_records), end_records=end_records, size=len(data))


def read_split_layout(volumes):
    """Entries of an intact split set with offsets into the volumes laid end to end. zipfile
    cannot read a split set, so its directory is read here (no zip64: the sets are small)."""
    starts = []
    data = b""
    for v in volumes:
        starts.append(len(data))
        with open(v, "rb") as f:
            data += f.read()
    last = starts[-1]
    eocd = data.rfind(b"PK\x05\x06")
    (_disk, cd_disk, _n_disk, count, cd_size, cd_offset, _clen) = struct.unpack_from(
        "<HHHHIIH", data, eocd + 4)
    if cd_offset == 0xFFFFFFFF or count == 0xFFFF:
        raise ValueError("zip64 split sets are not expected here")
    at = starts[cd_disk] + cd_offset
    infos = []
    for _ in range(count):
        if data[at:at + 4] != b"PK\x01\x02":
            raise ValueError(f"bad central header at {at}")
        (flags, _method, _time, _date, _crc, packed, size, n, m, k, disk, _ia, _ea,
         offset) = struct.unpack_from("<HHHHIIIHHHHHII", data, at + 8)
        name = data[at + 46:at + 46 + n].decode("utf-8", "replace")
        infos.append(dict(name=name, offset=starts[disk] + offset, packed=packed, size=size,
                          flags=flags, dir=name.endswith("/")))
        at += 46 + n + m + k
    _entry_extents(data, infos)
    return dict(entries=infos, starts=starts + [len(data)], volume_base=last)


# ---------------------------------------------------------------------------------------------
# Damage


def _flip(data, at, count=1):
    for i in range(count):
        data[at + i] ^= 0xFF


def damage(kind, data, layout, rng):
    """Applies `kind` to a copy of the intact bytes; returns the damaged bytes and the damaged
    ranges in the intact file's offsets (a shift of every byte counts as no damage)."""
    data = bytearray(data)
    cd_start, cd_end = layout["cd"]
    files = [e for e in layout["entries"] if not e["dir"] and e["packed"] >= 16
             and not e["name"].endswith(".zip")]
    if kind in ("cut30", "cut70"):
        at = len(data) * (30 if kind == "cut30" else 70) // 100
        return bytes(data[:at]), [(at, len(data))]
    if kind == "cut-dir":
        at = (cd_start + cd_end) // 2
        return bytes(data[:at]), [(at, len(data))]
    if kind == "cut-end":
        at = layout["end_records"]
        return bytes(data[:at]), [(at, len(data))]
    if kind == "zero-dir":
        data[cd_start:cd_end] = bytes(cd_end - cd_start)
        return bytes(data), [(cd_start, cd_end)]
    if kind == "bad-sig":
        ranges = []
        at = data.find(b"PK\x01\x02", cd_start)
        while 0 <= at < cd_end:
            data[at + 2:at + 4] = b"\x00\x00"
            ranges.append((at, at + 4))
            at = data.find(b"PK\x01\x02", at + 4)
        return bytes(data), ranges
    if kind == "garbage-before":
        return rng.randbytes(rng.randint(2048, 6144)) + bytes(data), []
    if kind == "garbage-after":
        return bytes(data) + rng.randbytes(rng.randint(2048, 6144)), []
    if kind == "flip-data":
        e = rng.choice(files)
        ranges = []
        for _ in range(3):
            at = e["data"] + rng.randrange(e["packed"])
            _flip(data, at)
            ranges.append((at, at + 1))
        return bytes(data), ranges
    if kind == "flip-namelen":
        e = rng.choice(files)
        _flip(data, e["offset"] + 26)
        return bytes(data), [(e["offset"] + 26, e["offset"] + 27)]
    if kind == "flip-size":
        e = rng.choice(files)
        _flip(data, e["offset"] + 18)
        return bytes(data), [(e["offset"] + 18, e["offset"] + 19)]
    raise ValueError(kind)


def survived(entry, ranges):
    return not any(a < entry["end"] and entry["offset"] < b for a, b in ranges)


# ---------------------------------------------------------------------------------------------
# The corpus


def password_of(writer):
    return PASSWORD if writer == "zip-crypt" else None


def entry_records(layout, ranges):
    out = []
    for e in layout["entries"]:
        out.append(dict(name=e["name"], source=None if e["dir"] else "src/" + e["name"],
                        dir=e["dir"], survived=survived(e, ranges)))
    return out


def build(root, quick=False, log=lambda msg: None):
    """Writes the corpus under root (emptied first) and returns the manifest."""
    sizes = QUICK if quick else FULL
    rng = random.Random(SEED + (1 if quick else 0))
    for sub in ("src", "intact", "damaged", "work"):
        shutil.rmtree(os.path.join(root, sub), ignore_errors=True)
    src = os.path.join(root, "src")
    intact = os.path.join(root, "intact")
    damaged = os.path.join(root, "damaged")
    work = os.path.join(root, "work")
    for d in (intact, damaged, work):
        os.makedirs(d)
    files, fillers = make_sources(src, sizes, rng)
    half = len(files) // 2
    split_files = files[:half] + fillers + files[half:]
    archives = []
    for writer in WRITERS:
        if quick and writer in UNSEEDED:
            continue
        log(f"writing {writer}")
        whole = os.path.join(intact, writer + ".zip")
        write_archive(writer, whole, src, files)
        layout = read_layout(whole)
        with open(whole, "rb") as f:
            data = f.read()
        for kind in DAMAGES:
            name = f"{writer}.{kind}"
            if kind == "split-gap":
                archives.append(split_gap(writer, name, src, split_files, intact,
                                          damaged, work))
                continue
            bad, ranges = damage(kind, data, layout, rng)
            with open(os.path.join(damaged, name + ".zip"), "wb") as f:
                f.write(bad)
            entries = entry_records(layout, ranges)
            archives.append(dict(name=name, writer=writer, damage=kind,
                                 file=f"damaged/{name}.zip", volumes=[f"damaged/{name}.zip"],
                                 password=password_of(writer), entries=entries,
                                 hidden=kind == "flip-data" and writer == "zip-crypt"))
    shutil.rmtree(work)
    manifest = dict(seed=SEED, quick=quick, archives=archives)
    with open(os.path.join(root, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)
    return manifest


def split_gap(writer, name, src, files, intact, damaged, work):
    """A split set with its middle volume missing: entries touching that volume are lost."""
    base = os.path.join(intact, name)
    volumes = write_split(writer, base, src, files, work)
    layout = read_split_layout(volumes)
    if len(volumes) < 3:
        raise ValueError(f"{name}: {len(volumes)} volumes, no middle one to lose")
    gap = (len(volumes) - 1) // 2
    starts = layout["starts"]
    ranges = [(starts[gap], starts[gap + 1])]
    kept = []
    for i, v in enumerate(volumes):
        if i != gap:
            target = os.path.join(damaged, os.path.basename(v))
            shutil.copyfile(v, target)
            kept.append("damaged/" + os.path.basename(v))
    return dict(name=name, writer=writer, damage="split-gap", file=f"damaged/{name}.zip",
                volumes=kept, missing=os.path.basename(volumes[gap]),
                password=password_of(writer),
                entries=entry_records(layout, ranges))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--quick", action="store_true", help="a small corpus (under 5 MB)")
    args = ap.parse_args()
    root = os.path.abspath(args.outdir)
    os.makedirs(root, exist_ok=True)
    manifest = build(root, args.quick, lambda m: print(f"# {m}", file=sys.stderr, flush=True))
    n = len(manifest["archives"])
    total = sum(os.path.getsize(os.path.join(root, v)) for a in manifest["archives"]
                for v in a["volumes"])
    print(f"{n} damaged archives, {total / 1e6:.1f} MB, manifest in {root}/manifest.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
