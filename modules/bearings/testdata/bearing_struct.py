#!/usr/bin/env python3
"""An independent reader of the bearing database file "bdx01.qm7", written
from the layout tables with Python's struct module.

  bearing_struct.py dump FILE     the header, the count block and every entry
                                  block as JSON on stdout; exit 1 when the
                                  blocks do not end exactly at the file's end
"""
import json
import struct
import sys


def dump(path):
    data = open(path, "rb").read()
    magic = data[0:4].decode("latin-1")
    version, count_length, count = struct.unpack_from("<III", data, 4)
    pos = 8 + count_length
    entries = []
    while pos < len(data):
        (length,) = struct.unpack_from("<I", data, pos)
        ident, name_bytes = struct.unpack_from("<iI", data, pos + 4)
        name = data[pos + 12:pos + 12 + name_bytes].decode("utf-16-le")
        numbers = struct.unpack_from("<8d", data, pos + 12 + name_bytes)
        (flags,) = struct.unpack_from("<i", data, pos + 12 + name_bytes + 64)
        entries.append({"length": length, "ident": ident, "nameBytes": name_bytes, "name": name,
                        "numbers": list(numbers), "flags": flags})
        pos += length
    json.dump({"size": len(data), "magic": magic, "version": version, "countLength": count_length,
               "count": count, "entries": entries}, sys.stdout)
    return 0 if pos == len(data) else 1


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "dump":
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(dump(sys.argv[2]))
