#!/usr/bin/env python3
"""An independent reader of an analyser project's "references" file, written
from the layout tables with Python's struct module.

  references_struct.py dump FILE    the index and every record as JSON on stdout

File: int64 position P of the index at offset 0, the reference records from
offset 8, then the index to the end of the file: per entry an int32 key and
the int64 offset of the key's record, in ascending key order.

Record: the 131-byte record header, the definition block when the header says
one follows, a sensor block for each of the first two sensor flags, then the
values. A record runs to the next record (by offset) or to the index; its
value bytes tell doubles (valueCount x 8), floats (valueCount x 4), a single
value (8) or none. Values are given as the hex of their stored bits (first
byte last), so a check can compare them bit for bit.
"""
import json
import struct
import sys

HEADER_SIZE = 131

# (name, offset, struct code) of the header fields a reference record fills.
HEADER_FIELDS = [
    ("cellId", 0, "<i"),
    ("time", 4, "<Q"),
    ("secondTime", 12, "<Q"),
    ("definitionFollows", 29, "<B"),
    ("sensorFollows1", 30, "<B"),
    ("sensorFollows2", 31, "<B"),
    ("headerValue", 41, "<d"),
    ("valueCount", 53, "<i"),
    ("valueFormat", 127, "<i"),
]


def fail(message):
    raise ValueError(message)


def u32(data, pos):
    if pos + 4 > len(data):
        fail("cut at %d" % pos)
    return struct.unpack_from("<I", data, pos)[0]


def block_end(data, pos, limit):
    """The end of the length-prefixed block at pos."""
    n = u32(data, pos)
    if n < 4 or pos + n > limit:
        fail("block of %d bytes at %d runs past %d" % (n, pos, limit))
    return pos + n


def bits_hex(raw):
    return "%016x" % struct.unpack("<Q", raw)[0]


def read_record(data, pos, end):
    if pos + HEADER_SIZE > end:
        fail("header cut at %d" % pos)
    head = data[pos:pos + HEADER_SIZE]
    rec = {"offset": pos}
    covered = set()
    for name, at, code in HEADER_FIELDS:
        size = struct.calcsize(code)
        rec[name] = struct.unpack_from(code, head, at)[0]
        covered.update(range(at, at + size))
    # Every byte the table leaves to the reset header: all zero.
    rec["otherHeaderBytesZero"] = all(head[i] == 0 for i in range(HEADER_SIZE) if i not in covered)
    pos += HEADER_SIZE
    if rec["definitionFollows"]:
        after = block_end(data, pos, end)
        rec["definitionLength"] = after - pos
        rec["definitionType"] = struct.unpack_from("<i", data, pos + 4)[0] if after - pos >= 8 else None
        pos = after
    rec["sensorBlocks"] = []
    for flag in ("sensorFollows1", "sensorFollows2"):
        if rec[flag]:
            after = block_end(data, pos, end)
            rec["sensorBlocks"].append(after - pos)
            pos = after
    left = end - pos
    count = rec["valueCount"]
    if count >= 0 and left == 8 * count:
        kind, width = "doubles", 8
    elif count >= 0 and left == 4 * count:
        kind, width = "floats", 4
    elif left == 8:
        kind, width = "value", 8
    else:
        fail("%d value bytes for %d values at %d" % (left, count, pos))
    rec["valueKind"] = kind
    values = []
    for i in range(left // width if width else 0):
        raw = data[pos + i * width:pos + (i + 1) * width]
        if width == 8:
            values.append(bits_hex(raw))
        else:
            values.append("%08x" % struct.unpack("<I", raw)[0])
    rec["values"] = values
    return rec


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 8:
        fail("no index position")
    index_at = struct.unpack_from("<q", data, 0)[0]
    if index_at < 8 or index_at > len(data) or (len(data) - index_at) % 12:
        fail("index position %d in a file of %d bytes" % (index_at, len(data)))
    index = []
    for at in range(index_at, len(data), 12):
        key, offset = struct.unpack_from("<iq", data, at)
        index.append({"key": key, "offset": offset})
    starts = sorted({e["offset"] for e in index})
    records = {}
    for i, start in enumerate(starts):
        end = starts[i + 1] if i + 1 < len(starts) else index_at
        records[start] = read_record(data, start, end)
    out = {
        "size": len(data),
        "indexPosition": index_at,
        "index": index,
        "records": [dict(records[e["offset"]], key=e["key"]) for e in index],
    }
    json.dump(out, sys.stdout, indent=1)


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        dump(argv[2])
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (ValueError, OSError, struct.error) as e:
        sys.stderr.write("error: %s\n" % e)
        sys.exit(1)
