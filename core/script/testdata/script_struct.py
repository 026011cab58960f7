#!/usr/bin/env python3
"""An independent reader and writer of the online script file "script.k16",
written from the layout tables with Python's struct module. The records the
script nests from elsewhere (measuring places, cells) are carried as opaque
length-prefixed blocks.

  script_struct.py dump FILE          the fields as JSON on stdout
  script_struct.py rewrite FILE OUT   read FILE and write it again to OUT
  script_struct.py make OUT           write a sample script of 2 boards, 3 cells,
                                      a relay, a loop output and a condition
"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("cut at %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u8(self):
        return self.take(1)[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def wstr(self):
        n = self.u32()
        return self.take(n).decode("utf-16-le")

    def block(self):
        """An opaque nested block: its length word and its bytes."""
        n = struct.unpack("<I", self.data[self.pos:self.pos + 4])[0]
        return self.take(n).hex()


def wstr(text):
    b = text.encode("utf-16-le")
    return struct.pack("<I", len(b)) + b


def block(body):
    return struct.pack("<I", 4 + len(body)) + body


def read_reference(r):
    start, length = r.pos, r.u32()
    e = {"relayIndex": r.i32(), "alarmDelay": r.i32(), "dealarmDelay": r.i32(), "hold": r.u8(),
         "anyMode": r.i32(), "alarmLevel": r.i32(), "name": r.wstr()}
    assert r.pos - start == length == 29 + len(e["name"].encode("utf-16-le")), "reference size"
    return e


def write_reference(e):
    return block(struct.pack("<iiiBii", e["relayIndex"], e["alarmDelay"], e["dealarmDelay"], e["hold"],
                             e["anyMode"], e["alarmLevel"]) + wstr(e["name"]))


LOOP_DOUBLES = ["valueAt4mA", "valueAt20mA", "currentBelow", "currentAbove", "faultCurrentA", "faultCurrentB"]


def read_loop(r):
    start, length = r.pos, r.u32()
    e = {"enabled": r.u8(), "outputChannel": r.i32(), "measurementId": r.i32()}
    for k in LOOP_DOUBLES:
        e[k] = r.f64()
    e["name"] = r.wstr()
    assert r.pos - start == length, "loop output size"
    return e


def write_loop(e):
    return block(struct.pack("<Bii", e["enabled"], e["outputChannel"], e["measurementId"]) +
                 struct.pack("<6d", *[e[k] for k in LOOP_DOUBLES]) + wstr(e["name"]))


def read_condition(r):
    start, length = r.pos, r.u32()
    cell = r.block()
    cstart, clength = r.pos, r.u32()
    c = {"name": r.wstr(), "low": r.f64(), "type": r.i32(), "high": r.f64()}
    assert r.pos - cstart == clength, "condition size"
    assert r.pos - start == length, "condition cell size"
    return {"cell": cell, "condition": c}


def write_condition(e):
    c = e["condition"]
    cond = block(wstr(c["name"]) + struct.pack("<did", c["low"], c["type"], c["high"]))
    return block(bytes.fromhex(e["cell"]) + cond)


def read_byte_table(r):
    start, length = r.pos, r.u32()
    assert length == 223, "byte table size"
    t = {"valueA": r.i32(), "valueB": r.i32(), "byteA": r.u8(), "valueC": r.i32(), "byteB": r.u8(),
         "byteC": r.u8(), "count": r.u32(), "table": r.take(200).hex()}
    assert r.pos - start == length
    return t


def write_byte_table(t):
    return block(struct.pack("<iiBiBBI", t["valueA"], t["valueB"], t["byteA"], t["valueC"], t["byteB"],
                             t["byteC"], 200) + bytes.fromhex(t["table"]))


def read_script(data):
    r = Reader(data)
    s = {"version": r.u32()}
    if s["version"] != 1:
        raise ValueError("version %d" % s["version"])
    hstart, hlength = r.pos, r.u32()
    s["boardCount"] = r.i32()
    s["cellCount"] = r.i32()
    s["headerValue"] = r.i32()
    s["headerFlags"] = list(r.take(4))
    s["headerBytes"] = r.take(32).hex()
    s["byteTable"] = read_byte_table(r)
    s["references"] = [read_reference(r) for _ in range(r.u32())]
    s["loopOutputs"] = [read_loop(r) for _ in range(r.u32())]
    s["conditions"] = [read_condition(r) for _ in range(r.u32())]
    s["flag"] = r.u8()
    s["name"] = r.wstr()
    s["tailFlag"] = r.u8()
    assert r.pos - hstart == hlength, "header size %d != %d" % (r.pos - hstart, hlength)
    s["boards"] = []
    for _ in range(s["boardCount"]):
        start, length = r.pos, r.u32()
        b = {"place": r.block(), "sensorFlags": list(r.take(4)), "extraFlags": list(r.take(4)),
             "tachoFlag": r.u8(), "reserved": r.take(32).hex()}
        assert r.pos - start == length, "board size"
        s["boards"].append(b)
    s["cells"] = []
    for _ in range(s["cellCount"]):
        start, length = r.pos, r.u32()
        s["cells"].append(r.block())
        assert r.pos - start == length, "cell wrapper size"
    assert r.pos == len(data), "bytes after the last cell"
    return s


def write_script(s):
    header = (struct.pack("<iii", len(s["boards"]), len(s["cells"]), s["headerValue"]) +
              bytes(s["headerFlags"]) + bytes.fromhex(s["headerBytes"]) + write_byte_table(s["byteTable"]))
    for key, write in (("references", write_reference), ("loopOutputs", write_loop),
                       ("conditions", write_condition)):
        header += struct.pack("<I", len(s[key])) + b"".join(write(e) for e in s[key])
    header += struct.pack("<B", s["flag"]) + wstr(s["name"]) + struct.pack("<B", s["tailFlag"])
    out = struct.pack("<I", 1) + block(header)
    for b in s["boards"]:
        out += block(bytes.fromhex(b["place"]) + bytes(b["sensorFlags"]) + bytes(b["extraFlags"]) +
                     struct.pack("<B", b["tachoFlag"]) + bytes.fromhex(b["reserved"]))
    for c in s["cells"]:
        out += block(bytes.fromhex(c))
    return out


EMPTY_BLOCK = "04000000"  # a nested record with every field at its default


def sample():
    table = bytearray(200)
    table[3] = 33
    return {
        "headerValue": -5, "headerFlags": [0, 1, 2, 3], "headerBytes": (bytes(31) + b"\x07").hex(),
        "byteTable": {"valueA": 12, "valueB": -3, "byteA": 1, "valueC": 70000, "byteB": 2, "byteC": 3,
                      "table": table.hex()},
        "references": [{"relayIndex": 4, "alarmDelay": 10, "dealarmDelay": 20, "hold": 1, "anyMode": 0,
                        "alarmLevel": 2, "name": "Siren"}],
        "loopOutputs": [{"enabled": 1, "outputChannel": 3, "measurementId": 1002, "valueAt4mA": 1.5,
                         "valueAt20mA": 12.25, "currentBelow": 3.75, "currentAbove": 21.0, "faultCurrentA": 3.0,
                         "faultCurrentB": 22.5, "name": "Pump \u00e9"}],
        "conditions": [{"cell": EMPTY_BLOCK,
                        "condition": {"name": "Running", "low": 2.0, "type": 4, "high": 8.5}}],
        "flag": 1, "name": "Py script", "tailFlag": 6,
        "boards": [{"place": EMPTY_BLOCK, "sensorFlags": [1, 0, 0, 1], "extraFlags": [0, 1, 0, 0],
                    "tachoFlag": 1, "reserved": (b"\x09" + bytes(31)).hex()},
                   {"place": EMPTY_BLOCK, "sensorFlags": [0, 0, 1, 0], "extraFlags": [1, 1, 1, 1],
                    "tachoFlag": 0, "reserved": bytes(32).hex()}],
        "cells": [EMPTY_BLOCK, EMPTY_BLOCK, EMPTY_BLOCK],
    }


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as f:
            s = read_script(f.read())
        s["boards"] = [dict(b, place=len(b["place"]) // 2) for b in s["boards"]]
        s["cells"] = [len(c) // 2 for c in s["cells"]]
        for c in s["conditions"]:
            c["cell"] = len(c["cell"]) // 2
        json.dump(s, sys.stdout, indent=1)
        return 0
    if len(argv) == 4 and argv[1] == "rewrite":
        with open(argv[2], "rb") as f:
            s = read_script(f.read())
        with open(argv[3], "wb") as f:
            f.write(write_script(s))
        return 0
    if len(argv) == 3 and argv[1] == "make":
        with open(argv[2], "wb") as f:
            f.write(write_script(sample()))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
