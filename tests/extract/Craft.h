#pragma once

// A Python script that writes a ZIP archive from a JSON description, then damages it on
// purpose. Arguments: output path, JSON {"entries": [...], "patches": [...]}.
// entry: name | raw (hex name bytes), data | size + random, deflate, host, mode (octal), utf8
// patch: op = flip | crc | method | lho | grow | cut | localname, entry, and per op: value,
//        other, target ("next" or "directory"), count.
inline const char *craftScript = R"PY(
import json, random, struct, sys, zipfile
out, spec = sys.argv[1], json.loads(sys.argv[2])

class Raw(zipfile.ZipInfo):
    raw = None
    utf8 = False
    def _encodeFilenameFlags(self):
        flags = self.flag_bits | (0x800 if self.utf8 else 0)
        if self.raw is not None:
            return self.raw, flags
        name, more = super()._encodeFilenameFlags()
        return name, flags | more

with zipfile.ZipFile(out, 'w') as z:
    for i, e in enumerate(spec.get('entries', [])):
        zi = Raw(e.get('name', 'entry%d' % i), date_time=(2021, 3, 4, 5, 6, 8))
        if 'raw' in e:
            zi.raw = bytes.fromhex(e['raw'])
        zi.create_system = e.get('host', 3)
        zi.compress_type = zipfile.ZIP_DEFLATED if e.get('deflate') else zipfile.ZIP_STORED
        zi.external_attr = int(e.get('mode', '100644'), 8) << 16
        zi.utf8 = bool(e.get('utf8'))
        if 'data' in e:
            data = e['data'].encode()
        elif e.get('random'):
            data = random.Random(i).randbytes(e['size'])
        else:
            data = b''.join(b'line %d of some text\n' % n for n in range(e['size'] // 20 + 1))[:e['size']]
        z.writestr(zi, data)

b = bytearray(open(out, 'rb').read())
eocd = b.rfind(b'PK\x05\x06')
count, cdsize, cdoff = struct.unpack('<HII', b[eocd + 10:eocd + 20])
central, pos = [], cdoff
for _ in range(count):
    n, x, c = struct.unpack('<HHH', b[pos + 28:pos + 34])
    central.append(pos)
    pos += 46 + n + x + c
def lho(i): return struct.unpack('<I', b[central[i] + 42:central[i] + 46])[0]
def data_at(i):
    h = lho(i); n, x = struct.unpack('<HH', b[h + 26:h + 30]); return h + 30 + n + x
def csize(i): return struct.unpack('<I', b[central[i] + 20:central[i] + 24])[0]

for p in spec.get('patches', []):
    i, op = p.get('entry', 0), p['op']
    if op == 'flip':
        b[data_at(i) + csize(i) // 2] ^= 0x55
    elif op == 'crc':
        for at in (lho(i) + 14, central[i] + 16):
            b[at] ^= 0x01
    elif op == 'method':
        struct.pack_into('<H', b, lho(i) + 8, p['value'])
        struct.pack_into('<H', b, central[i] + 10, p['value'])
    elif op == 'lho':
        struct.pack_into('<I', b, central[i] + 42, lho(p['other']))
    elif op == 'grow':
        end = lho(i + 1) + 10 if p['target'] == 'next' else cdoff + 10
        struct.pack_into('<II', b, central[i] + 20, end - data_at(i), end - data_at(i))
    elif op == 'localname':
        h = lho(i); new = p['value'].encode(); b[h + 30:h + 30 + len(new)] = new
    elif op == 'cut':
        start = data_at(i) + 1
        del b[start:start + p['count']]
open(out, 'wb').write(bytes(b))
)PY";
