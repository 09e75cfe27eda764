#!/usr/bin/env python3
"""Writes a one-entry zip archive whose entry is packed with one of the old methods, so that the
decoders can be tested against data with real back references. No program of today writes
these methods; the encoders here follow the PKWARE application note's description of each.

    make_legacy.py METHOD INPUT OUTPUT.zip [--flip] [--cut]

METHOD: shrink, reduce1 .. reduce4, implode (4 KiB window, two trees), implode8k (8 KiB),
implode3 (4 KiB, three trees), implode8k3, deflate64 (fixed codes, so that length code 285 and
distance codes 30 and 31 are used on long, distant repeats).
--flip changes one byte in the middle of the packed data; --cut keeps only its first half, the
headers saying so, so that the data ends before the entry does; --half and --double declare half
or twice the real size; --packed FILE takes the packed data from FILE instead of the encoder.
"""

import os
import struct
import sys
import zlib


class BitWriter:
    """Bits least significant first, as every zip method stores them."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def bits(self, value, n):
        self.acc |= (value & ((1 << n) - 1)) << self.count
        self.count += n
        while self.count >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.count -= 8

    def code_msb_first(self, code, n):
        """A prefix code, its first (most significant) bit first."""
        for i in range(n - 1, -1, -1):
            self.bits((code >> i) & 1, 1)

    def finish(self):
        if self.count:
            self.out.append(self.acc & 0xFF)
        self.acc = self.count = 0
        return bytes(self.out)


def lz77(data, min_len, max_len, window, allowed=lambda dist, length: True):
    """Greedy matching: a list of byte values and (distance, length) pairs."""
    tokens = []
    heads = {}
    i = 0
    n = len(data)
    while i < n:
        best_len, best_dist = 0, 0
        if i + min_len <= n:
            key = data[i:i + min_len]
            for j in reversed(heads.get(key, [])):
                dist = i - j
                if dist > window:
                    break
                length = 0
                limit = min(max_len, n - i)
                while length < limit and data[j + length] == data[i + length]:
                    length += 1
                if length > best_len and allowed(dist, length):
                    best_len, best_dist = length, dist
                    if length == limit:
                        break
        step = best_len if best_len >= min_len else 1
        for k in range(i, min(i + step, n - min_len + 1)):
            chain = heads.setdefault(data[k:k + min_len], [])
            chain.append(k)
            if len(chain) > 32:
                del chain[0]
        if best_len >= min_len:
            tokens.append((best_dist, best_len))
        else:
            tokens.append(data[i])
        i += step
    return tokens


# Shrink: LZW, 9 to 13 bit codes, partial clearing when the table is full.

def shrink(data):
    w = BitWriter()
    if not data:
        return b""
    size = 9
    table = {}  # (prefix code, byte) -> code
    entries = {}  # code -> (prefix code, byte)
    queue = list(range(257, 8192))
    at = 0

    def put(code):
        nonlocal size
        while code >= (1 << size):
            w.bits(256, size)
            w.bits(1, size)
            size += 1
        w.bits(code, size)

    def partial_clear():
        nonlocal queue, at
        prefixes = {p for (p, _) in entries.values()}
        queue = []
        for code in range(257, 8192):
            if code not in prefixes:
                if code in entries:
                    del table[entries.pop(code)]
                queue.append(code)
        at = 0

    current = data[0]
    for byte in data[1:]:
        found = table.get((current, byte))
        if found is not None:
            current = found
            continue
        put(current)
        if at == len(queue):
            partial_clear()
            w.bits(256, size)
            w.bits(2, size)
        if at < len(queue):
            code = queue[at]
            at += 1
            entries[code] = (current, byte)
            table[(current, byte)] = code
        current = byte
    put(current)
    return w.finish()


# Reduce: back references escaped with 144, then bytes coded against follower sets.

def reduce(data, factor):
    mask = 0xFF >> factor
    window = 256 << factor
    max_len = mask + 255 + 3

    # A first byte of 0 would read as a plain 144.
    def allowed(dist, length):
        return (dist - 1) >> 8 or length - 3 > 0

    runs = bytearray()
    for t in lz77(data, 3, max_len, window, allowed):
        if isinstance(t, int):
            runs += bytes([144, 0]) if t == 144 else bytes([t])
            continue
        dist, length = t
        high = ((dist - 1) >> 8) << (8 - factor)
        extra = length - 3
        if extra < mask:
            runs += bytes([144, high | extra, (dist - 1) & 0xFF])
        else:
            runs += bytes([144, high | mask, extra - mask, (dist - 1) & 0xFF])

    counts = [[0] * 256 for _ in range(256)]
    last = 0
    for b in runs:
        counts[last][b] += 1
        last = b
    sets = []
    for j in range(256):
        ranked = sorted((c, b) for b, c in enumerate(counts[j]) if c)
        ranked.reverse()
        sets.append([b for _, b in ranked[:32]])

    w = BitWriter()
    for j in range(255, -1, -1):
        w.bits(len(sets[j]), 6)
        for b in sets[j]:
            w.bits(b, 8)
    last = 0
    for b in runs:
        s = sets[last]
        if not s:
            w.bits(b, 8)
        elif b in s:
            w.bits(0, 1)
            w.bits(s.index(b), max(1, (len(s) - 1).bit_length()))
        else:
            w.bits(1, 1)
            w.bits(b, 8)
        last = b
    return w.finish()


# Implode: Shannon-Fano trees for lengths, distances and (optionally) literals.

def code_lengths(freqs, limit=16):
    """Huffman bit lengths for every value (each gets a code), at most `limit` bits."""
    freqs = [f + 1 for f in freqs]
    while True:
        nodes = [(f, [i]) for i, f in enumerate(freqs)]
        lengths = [0] * len(freqs)
        while len(nodes) > 1:
            nodes.sort(key=lambda n: n[0])
            (fa, a), (fb, b) = nodes[0], nodes[1]
            for i in a + b:
                lengths[i] += 1
            nodes = nodes[2:] + [(fa + fb, a + b)]
        if max(lengths) <= limit:
            return lengths
        freqs = [f // 2 + 1 for f in freqs]


def shannon_fano_codes(lengths):
    """The application note's assignment: sorted by length, codes handed out from the end."""
    order = sorted(range(len(lengths)), key=lambda i: lengths[i])
    codes = [0] * len(lengths)
    code = increment = last = 0
    for i in reversed(order):
        code += increment
        if lengths[i] != last:
            last = lengths[i]
            increment = 1 << (16 - last)
        codes[i] = code >> (16 - lengths[i])
    return codes


def write_tree(w, lengths):
    groups = []
    for length in lengths:
        if groups and groups[-1][0] == length and groups[-1][1] < 16:
            groups[-1][1] += 1
        else:
            groups.append([length, 1])
    w.bits(len(groups) - 1, 8)
    for length, count in groups:
        w.bits((count - 1) << 4 | (length - 1), 8)


def implode(data, big_window, literal_tree):
    min_len = 3 if literal_tree else 2
    low_bits = 7 if big_window else 6
    window = 8192 if big_window else 4096
    tokens = lz77(data, min_len, min_len + 63 + 255, window)
    lit_f, len_f, dist_f = [0] * 256, [0] * 64, [0] * 64
    for t in tokens:
        if isinstance(t, int):
            lit_f[t] += 1
        else:
            dist, length = t
            dist_f[(dist - 1) >> low_bits] += 1
            len_f[min(length - min_len, 63)] += 1
    trees = []
    if literal_tree:
        trees.append(code_lengths(lit_f))
    trees += [code_lengths(len_f), code_lengths(dist_f)]
    w = BitWriter()
    for lengths in trees:
        write_tree(w, lengths)
    codes = [shannon_fano_codes(lengths) for lengths in trees]
    if literal_tree:
        (lit_l, len_l, dist_l), (lit_c, len_c, dist_c) = trees, codes
    else:
        (len_l, dist_l), (len_c, dist_c) = trees, codes
    for t in tokens:
        if isinstance(t, int):
            w.bits(1, 1)
            if literal_tree:
                w.code_msb_first(lit_c[t], lit_l[t])
            else:
                w.bits(t, 8)
            continue
        dist, length = t
        w.bits(0, 1)
        w.bits(dist - 1, low_bits)
        high = (dist - 1) >> low_bits
        w.code_msb_first(dist_c[high], dist_l[high])
        code = min(length - min_len, 63)
        w.code_msb_first(len_c[code], len_l[code])
        if code == 63:
            w.bits(length - min_len - 63, 8)
    return w.finish()


# Deflate64 with the fixed codes: one block.

LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83,
               99, 115, 131, 163, 195, 227, 3]
LENGTH_EXTRA = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [16]
DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153]
DIST_EXTRA = [0, 0, 0, 0] + [i // 2 for i in range(2, 30)]


def fixed_literal(w, symbol):
    if symbol < 144:
        w.code_msb_first(0x30 + symbol, 8)
    elif symbol < 256:
        w.code_msb_first(0x190 + symbol - 144, 9)
    elif symbol < 280:
        w.code_msb_first(symbol - 256, 7)
    else:
        w.code_msb_first(0xC0 + symbol - 280, 8)


def deflate64(data):
    w = BitWriter()
    w.bits(1, 1)  # the last block
    w.bits(1, 2)  # fixed codes
    for t in lz77(data, 3, 65538, 65536):
        if isinstance(t, int):
            fixed_literal(w, t)
            continue
        dist, length = t
        # Code 285 takes any length from 3; the others only their own range.
        code = max(i for i in range(28) if LENGTH_BASE[i] <= length)
        if length > 257 or length - LENGTH_BASE[code] >= (1 << LENGTH_EXTRA[code]):
            code = 28
        fixed_literal(w, 257 + code)
        w.bits(length - LENGTH_BASE[code], LENGTH_EXTRA[code])
        dcode = max(i for i in range(32) if DIST_BASE[i] <= dist)
        w.code_msb_first(dcode, 5)
        w.bits(dist - DIST_BASE[dcode], DIST_EXTRA[dcode])
    fixed_literal(w, 256)
    return w.finish()


METHODS = {
    "shrink": (1, 0, shrink),
    "reduce1": (2, 0, lambda d: reduce(d, 1)),
    "reduce2": (3, 0, lambda d: reduce(d, 2)),
    "reduce3": (4, 0, lambda d: reduce(d, 3)),
    "reduce4": (5, 0, lambda d: reduce(d, 4)),
    "implode": (6, 0, lambda d: implode(d, False, False)),
    "implode8k": (6, 2, lambda d: implode(d, True, False)),
    "implode3": (6, 4, lambda d: implode(d, False, True)),
    "implode8k3": (6, 6, lambda d: implode(d, True, True)),
    "deflate64": (9, 0, deflate64),
}


def write_zip(path, name, method, flags, data, packed, size):
    crc = zlib.crc32(data)
    version = 21 if method == 9 else 10
    raw = name.encode()
    dos_time, dos_date = 0x6000, 0x5A21
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, version, flags, method, dos_time, dos_date,
                        crc, len(packed), size, len(raw), 0) + raw
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, version, version, flags, method,
                          dos_time, dos_date, crc, len(packed), size, len(raw), 0, 0, 0, 0,
                          0o100644 << 16, 0) + raw
    offset = len(local) + len(packed)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), offset, 0)
    with open(path, "wb") as f:
        f.write(local + packed + central + end)


def main(argv):
    if len(argv) < 3 or argv[0] not in METHODS:
        sys.stderr.write(__doc__)
        return 2
    method, flags, encode = METHODS[argv[0]]
    with open(argv[1], "rb") as f:
        data = f.read()
    if "--packed" in argv[3:]:
        # Data packed by hand, for streams worked out from the description itself.
        with open(argv[argv.index("--packed") + 1], "rb") as f:
            packed = bytearray(f.read())
    else:
        packed = bytearray(encode(data))
    if "--flip" in argv[3:]:
        packed[len(packed) // 2] ^= 0x55
    if "--cut" in argv[3:]:
        packed = packed[:len(packed) // 2]
    size = len(data)
    if "--half" in argv[3:]:
        size //= 2
    if "--double" in argv[3:]:
        size *= 2
    write_zip(argv[2], os.path.basename(argv[1]), method, flags, data, bytes(packed), size)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
