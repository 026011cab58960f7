#!/usr/bin/env python3
"""Reads UFF dataset-58 files by the dataset's fixed-column layout and prints
one line of facts per file, for the export tests.

Layout: -1 (I6), 58 (I6); records 1-5 (80-column texts); record 6
(I5 I10 I5 I10 1X A10 I10 I4 1X A10 I10 I4); record 7 (3I10 3E13.5);
records 8-11 (I10 3I5 1X A20 1X A20); data (6E13.5 per line); -1 (I6).
Prints: title|date|function type|ordinate type|count|minimum|increment|
record 8 to 11 as "char,label,units"|data lines|longest line|values (repr, ';')
"""
import sys


def fields(line, widths):
    out, at = [], 0
    for w in widths:
        out.append(line[at:at + w])
        at += w
    return out


def read(path):
    raw = open(path, 'rb').read()
    assert raw.endswith(b'\r\n'), 'lines end with CR LF'
    lines = raw.decode('ascii').split('\r\n')[:-1]
    longest = max(len(l) for l in lines)
    assert lines[0] == '    -1' and lines[1] == '    58', lines[:2]
    title, date = lines[2].rstrip(), lines[4].rstrip()
    assert len(lines[2]) == 80 and lines[3] == 'NONE'.ljust(80), 'full-width records'
    r6 = fields(lines[7], [5, 10, 5, 10, 1, 10, 10, 4, 1, 10, 10, 4])
    assert len(lines[7]) == 80 and r6[5].strip() == 'NONE' and r6[9].strip() == 'NONE'
    ftype = int(r6[0])
    r7 = fields(lines[8], [10, 10, 10, 13, 13, 13])
    otype, count, spacing = int(r7[0]), int(r7[1]), int(r7[2])
    assert spacing == 1
    minimum, increment = float(r7[3]), float(r7[4])
    axes = []
    for i in range(9, 13):
        r = fields(lines[i], [10, 5, 5, 5, 1, 20, 1, 20])
        assert len(lines[i]) == 67, len(lines[i])
        axes.append('%d,%s,%s' % (int(r[0]), r[5].strip(), r[7].strip()))
    assert lines[-1] == '    -1'
    data = lines[13:-1]
    values = []
    for l in data:
        assert len(l) % 13 == 0 and len(l) <= 78
        values += [float(x) for x in fields(l, [13] * (len(l) // 13))]
    expected = count * (2 if otype == 5 else 1)
    assert len(values) == expected, (len(values), expected)
    return '|'.join([title, date, str(ftype), str(otype), str(count), repr(minimum), repr(increment),
                     ';'.join(axes), str(len(data)), str(longest), ';'.join(repr(v) for v in values)])


for p in sys.argv[1:]:
    print(read(p))
