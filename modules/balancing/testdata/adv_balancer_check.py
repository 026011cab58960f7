#!/usr/bin/env python3
"""Independent checks of the advanced balancer, for its tests.

  dump <script>             the project file decoded with struct, as JSON
  solve <script> <run>      numpy's least squares and scipy's minimax (the
                            modulus as a 256-gon) of the runs in the file
  angles <count>            the first angles of the direction generator
"""
import json
import math
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise EOFError
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]


class Block:
    """A length-prefixed block: fields beyond its end keep their defaults."""

    def __init__(self, reader):
        self.r = reader
        start = reader.pos
        self.length = reader.take('<I')
        self.end = start + self.length

    def field(self, fmt, default):
        if self.r.pos >= self.end:
            return default
        return self.r.take(fmt)

    def close(self):
        if self.r.pos > self.end:
            raise ValueError('block overrun')
        self.r.pos = self.end


def unit(block):
    if block.r.pos >= block.end:
        return None
    b = Block(block.r)
    value = {'id': b.field('<i', 0), 'prefix': b.field('<i', 4)}
    b.field('20s', b'')
    b.field('<i', 0)
    b.close()
    return value


def vector(block, fmt):
    count = block.field('<I', 0)
    return [block.r.take(fmt) for _ in range(count)]


def decode(data):
    r = Reader(data)
    out = {'version': r.take('<I')}
    b = Block(r)
    s = {'length': b.length}
    s['planeCount'] = b.field('<i', 1)
    s['pointCount'] = b.field('<i', 1)
    s['pointChannels'] = vector(b, '<i')
    s['amplitudeUnit'] = unit(b)
    s['detection'] = b.field('<i', 0)
    s['massUnit'] = unit(b)
    s['speedUnit'] = unit(b)
    s['measMode'] = b.field('<i', 1)
    s['averages'] = b.field('<i', 1)
    s['resolution'] = b.field('<i', 4)
    s['removeTrial'] = vector(b, '<B')
    s['anglesAgainstRotation'] = b.field('<B', 0)
    s['keepTrialTemporarily'] = vector(b, '<B')
    s['sampling'] = b.field('<i', 0)
    b.close()
    out['settings'] = s
    out['errorFlags'] = r.take('<I')
    out['warningFlags'] = r.take('<I')

    def polar_block(size):
        blk = Block(r)
        assert blk.length == size, blk.length
        vals = [blk.field('<d', None) for _ in range((size - 4) // 8)]
        blk.close()
        return vals

    out['readings'] = [[polar_block(28) for _ in range(r.take('<I'))] for _ in range(r.take('<I'))]
    out['trialWeights'] = [polar_block(20) for _ in range(r.take('<I'))]
    out['corrections'] = [[[polar_block(20) for _ in range(r.take('<I'))]
                           for _ in range(r.take('<I'))] for _ in range(r.take('<I'))]

    def residual():
        kind, _pad, amplitude, phase = r.take('<i4sdd')
        return [kind, amplitude, phase]

    out['residuals'] = [[[residual() for _ in range(r.take('<I'))]
                         for _ in range(r.take('<I'))] for _ in range(r.take('<I'))]

    def band_set():
        blk = Block(r)
        bands = []
        for _ in range(r.take('<I')):
            band = Block(r)
            level = r.take('<f')
            values = [r.take('<d') for _ in range(r.take('<I'))]
            band.close()
            bands.append({'level': level, 'values': values})
        blk.close()
        return bands

    out['bands'] = [[band_set() for _ in range(r.take('<I'))] for _ in range(r.take('<I'))]
    out['size'] = r.pos
    out['trailing'] = len(data) - r.pos
    return out


def polar(m, a):
    return complex(m * math.cos(math.radians(a)), m * math.sin(math.radians(a)))


def solve(project, run):
    import numpy as np
    from scipy.optimize import linprog
    s = project['settings']
    P, S = s['planeCount'], s['pointCount']
    n = max(run, P)
    V = lambda k: np.array([polar(p[0], p[1]) for p in project['readings'][k]])
    R = V(0)
    b = -R
    A = np.zeros((S, P), dtype=complex)
    for j in range(P):
        w = project['trialWeights'][j]
        T = polar(w[0], w[1])
        A[:, j] = (V(j + 1) - R) / T
        kept = s['removeTrial'][j] == 0
        on_later = kept or (j < P - 1 and s['keepTrialTemporarily'][j] != 0)
        if on_later:
            R = V(j + 1)
        if kept:
            b = -V(j + 1)
    if n != P:
        b = -V(n)
    x = np.linalg.lstsq(A, b, rcond=None)[0]
    out = {'lstsq': [[z.real, z.imag] for z in x],
           'lstsqMax': float(np.max(np.abs(A @ x - b)))}
    if P < S:
        # min t subject to Re(e^{-i th} (A x - b)_i) <= t for 256 directions th.
        K = 256
        rows, rhs = [], []
        for i in range(S):
            for k in range(K):
                c = complex(math.cos(2 * math.pi * k / K), -math.sin(2 * math.pi * k / K))
                coef = c * A[i, :]
                rows.append(list(coef.real) + list(-coef.imag) + [-1.0])
                rhs.append((c * b[i]).real)
        cost = [0.0] * (2 * P) + [1.0]
        res = linprog(cost, A_ub=rows, b_ub=rhs, bounds=[(None, None)] * (2 * P + 1), method='highs')
        out['minimax'] = res.fun
        out['minimaxUpper'] = res.fun / math.cos(math.pi / K)
    return out


class MT19937:
    def __init__(self, seed=5489):
        self.mt = [0] * 624
        self.mt[0] = seed
        for i in range(1, 624):
            self.mt[i] = (1812433253 * (self.mt[i - 1] ^ (self.mt[i - 1] >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.mt[i] & 0x80000000) | (self.mt[(i + 1) % 624] & 0x7FFFFFFF)
                self.mt[i] = self.mt[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y


def angles(count):
    g = MT19937()
    out = []
    while len(out) < count:
        low = float(g.next())
        high = float(g.next())
        a = 360.0 * ((low + high * 4294967296.0) / 18446744073709551616.0)
        if a < 360.0:
            out.append(a)
    return out


def main():
    command = sys.argv[1]
    if command == 'dump':
        with open(sys.argv[2], 'rb') as f:
            print(json.dumps(decode(f.read())))
    elif command == 'solve':
        with open(sys.argv[2], 'rb') as f:
            print(json.dumps(solve(decode(f.read()), int(sys.argv[3]))))
    elif command == 'angles':
        print(json.dumps(angles(int(sys.argv[2]))))
    else:
        sys.exit('unknown command')


if __name__ == '__main__':
    main()
