#!/usr/bin/env python3
"""Reads a measurement CSV file with Python's csv module (';', utf-8-sig) and
prints its rows, one per line, fields joined by '|'. Checks first that the
file starts with the UTF-8 byte-order mark and that every line ends CR LF."""
import csv
import io
import sys

raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'byte-order mark'
body = raw[3:]
assert body.endswith(b'\r\n') and body.count(b'\n') == body.count(b'\r\n'), 'CR LF'
text = raw.decode('utf-8-sig')
for row in csv.reader(io.StringIO(text, newline=''), delimiter=';'):
    print('|'.join(row))
