#!/usr/bin/env python3
"""Independent reading and writing of WAV files for the tests.

  chunks FILE         prints the file size, then one line per chunk: id size
  pcm16 FILE RATE V.. writes a plain 16-bit mono PCM file through the wave module
"""
import struct
import sys
import wave


def chunks(path):
    data = open(path, "rb").read()
    riff, size, form = struct.unpack_from("<4sI4s", data, 0)
    print(len(data), riff.decode("latin-1"), size, form.decode("latin-1"))
    pos = 12
    while pos + 8 <= len(data):
        cid, csize = struct.unpack_from("<4sI", data, pos)
        line = "%s %d" % (cid.decode("latin-1"), csize)
        if cid == b"fmt ":
            tag, ch, rate, bps, align, bits = struct.unpack_from("<HHIIHH", data, pos + 8)
            line += " %d %d %d %d %d %d" % (tag, ch, rate, bps, align, bits)
        print(line)
        pos += 8 + csize + (csize & 1)


def pcm16(path, rate, values):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", v) for v in values))


if __name__ == "__main__":
    if sys.argv[1] == "chunks":
        chunks(sys.argv[2])
    elif sys.argv[1] == "pcm16":
        pcm16(sys.argv[2], int(sys.argv[3]), [int(v, 0) for v in sys.argv[4:]])
    else:
        sys.exit(2)
