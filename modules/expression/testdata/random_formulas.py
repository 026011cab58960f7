#!/usr/bin/env python3
"""Random formulas for the expression engine's tests, with their values from
an independent evaluation.

    random_formulas.py values N SEED
        N fully parenthesised formulas over x, y, numbers, every operator and
        every function of the engine, each argument within its function's
        domain and away from cancellation, evaluated with Python's math.
    random_formulas.py derivatives N SEED
        N formulas over the differentiable operations, with the derivative by
        x from sympy at the point (exits with 3 when sympy is missing).

Each output line: formula, x, y and the value, separated by tabs; numbers as
Python's repr, which reads back to the same double.
"""

import math
import random
import sys

SNAP = 1e-12
DEG = 0.017453292519943295
GRAD = 0.015707963267948967
TO_DEG = 57.29577951308232
TO_GRAD = 63.66197723675813
QUARTER = {"r": 1.5707963267948966, "o": 90.0, "g": 100.0}
INTO = {"r": None, "o": DEG, "g": GRAD}
OUT_OF = {"r": None, "o": TO_DEG, "g": TO_GRAD}


def snap(v):
    return 0.0 if abs(v) < SNAP else v


def scaled(a, mode):
    return a if INTO[mode] is None else a * INTO[mode]


def angle_functions():
    """The angle-mode family: name -> (value, domain test)."""
    table = {}
    for m in "rog":
        f = (lambda m: lambda a: scaled(a, m))(m)
        def away_from_axes(a, f=f):
            return abs(math.sin(f(a))) > 0.1 and abs(math.cos(f(a))) > 0.1
        def inverse(fn, m=m):
            if OUT_OF[m] is None:
                return lambda a: snap(fn(a))
            return lambda a: snap(fn(a)) * OUT_OF[m]
        table["sin_" + m] = ((lambda f: lambda a: snap(math.sin(f(a))))(f), lambda a, f=f: abs(math.sin(f(a))) > 1e-6)
        table["cos_" + m] = ((lambda f: lambda a: snap(math.cos(f(a))))(f), lambda a, f=f: abs(math.cos(f(a))) > 1e-6)
        table["tan_" + m] = ((lambda f: lambda a: snap(math.tan(f(a))))(f), away_from_axes)
        if m == "g":
            cot = (lambda f: lambda a: 1.0 / snap(math.tan(f(a))))(f)
        else:
            cot = (lambda f: lambda a: snap(1.0 / math.tan(f(a))))(f)
        table["cot_" + m] = (cot, away_from_axes)
        table["asin_" + m] = (inverse(math.asin), lambda a: abs(a) < 0.95)
        table["acos_" + m] = (inverse(math.acos), lambda a: abs(a) < 0.95)
        table["atan_" + m] = (inverse(math.atan), lambda a: True)
        if OUT_OF[m] is None:
            acot = lambda a: snap(QUARTER["r"] - math.atan(a))
        else:
            acot = (lambda m: lambda a: QUARTER[m] - snap(math.atan(a)) * OUT_OF[m])(m)
        table["acot_" + m] = (acot, lambda a: True)
    return table


# name -> (value, domain test); the tests keep results well conditioned.
UNARY = {
    "sqrt": (math.sqrt, lambda a: a > 1e-3),
    "exp": (math.exp, lambda a: abs(a) < 20),
    "log": (math.log, lambda a: a > 1e-3),
    "ln": (math.log, lambda a: a > 1e-3),
    "log10": (math.log10, lambda a: a > 1e-3),
    "sin": (math.sin, lambda a: abs(a) < 50 and abs(math.sin(a)) > 1e-3),
    "cos": (math.cos, lambda a: abs(a) < 50 and abs(math.cos(a)) > 1e-3),
    "sec": (lambda a: 1.0 / math.cos(a), lambda a: abs(a) < 50 and abs(math.cos(a)) > 0.1),
    "csc": (lambda a: 1.0 / math.sin(a), lambda a: abs(a) < 50 and abs(math.sin(a)) > 0.1),
    "tan": (math.tan, lambda a: abs(a) < 50 and abs(math.cos(a)) > 0.1 and abs(math.sin(a)) > 1e-3),
    "cot": (lambda a: 1.0 / math.tan(a), lambda a: abs(a) < 50 and abs(math.cos(a)) > 0.1 and abs(math.sin(a)) > 0.1),
    "asin": (math.asin, lambda a: abs(a) < 0.95),
    "acos": (math.acos, lambda a: abs(a) < 0.95),
    "atan": (math.atan, lambda a: True),
    "sinh": (math.sinh, lambda a: abs(a) < 20),
    "cosh": (math.cosh, lambda a: abs(a) < 20),
    "tanh": (math.tanh, lambda a: abs(a) < 15),
    "erf": (math.erf, lambda a: abs(a) < 4),
    "erfc": (math.erfc, lambda a: abs(a) < 4),
    "step": (lambda a: 1.0 if a >= 0 else 0.0, lambda a: abs(a) > 1e-6),
    "delta": (lambda a: 1.0 if a == 0 else 0.0, lambda a: abs(a) > 1e-6),
    "square": (lambda a: a * a, lambda a: abs(a) < 100),
    "cube": (lambda a: a * (a * a), lambda a: abs(a) < 100),
    "recip": (lambda a: 1.0 / a, lambda a: abs(a) > 1e-2),
    "abs": (math.fabs, lambda a: True),
    "cbrt": (lambda a: math.pow(a, 1.0 / 3.0), lambda a: a > 1e-3),
}
UNARY.update(angle_functions())


def no_cancellation(a, b, r):
    return abs(r) > 1e-3 * max(abs(a), abs(b))


# text -> (value, domain test on the two operands and the result)
BINARY = {
    "+": (lambda a, b: a + b, lambda a, b, r: no_cancellation(a, b, r)),
    "-": (lambda a, b: a - b, lambda a, b, r: no_cancellation(a, b, r)),
    "*": (lambda a, b: a * b, lambda a, b, r: True),
    "/": (lambda a, b: a / b, lambda a, b: abs(b) > 1e-2),
    "^": (math.pow, lambda a, b: a > 1e-2 and abs(b) < 4),
    ">": (math.pow, lambda a, b: a > 1e-2 and abs(b) < 4),
    "@": (lambda a, b: math.pow(b, 1.0 / a), lambda a, b: b > 1e-2 and abs(a) > 0.25),
    "min": (lambda a, b: b if a > b else a, lambda a, b: abs(a - b) > 1e-6 * max(abs(a), abs(b), 1.0)),
    "max": (lambda a, b: b if b > a else a, lambda a, b: abs(a - b) > 1e-6 * max(abs(a), abs(b), 1.0)),
}

DIFFERENTIABLE_UNARY = ["sqrt", "exp", "log", "sin", "cos", "sec", "csc", "tan", "cot", "asin", "acos", "atan",
                        "sinh", "cosh", "tanh", "erf", "erfc", "step", "square", "cube", "recip", "abs"]
DIFFERENTIABLE_BINARY = ["+", "-", "*", "/", "^", "min", "max"]


def binary_ok(op, a, b, r):
    test = BINARY[op][1]
    return test(a, b, r) if test.__code__.co_argcount == 3 else test(a, b)


def number_text(v):
    return repr(v) if v >= 0 else "(" + repr(v) + ")"


class Generator:
    def __init__(self, rng, unary, binary):
        self.rng = rng
        self.unary = unary
        self.binary = binary

    def leaf(self, x, y):
        k = self.rng.random()
        if k < 0.35:
            return "x", x, ("x",)
        if k < 0.7:
            return "y", y, ("y",)
        v = round(self.rng.uniform(-3, 3), self.rng.choice([0, 1, 2, 4, 6]))
        if v == 0:
            v = 0.5
        return number_text(v), v, ("num", v)

    def node(self, depth, x, y):
        """(text, value, tree) with a finite, moderate value."""
        if depth == 0 or self.rng.random() < 0.2:
            return self.leaf(x, y)
        for _ in range(20):
            k = self.rng.random()
            try:
                if k < 0.45:
                    name = self.rng.choice(self.unary)
                    t, a, tree = self.node(depth - 1, x, y)
                    value, ok = UNARY[name]
                    if not ok(a):
                        continue
                    r = value(a)
                    text, tree = name + "(" + t + ")", (name, tree)
                elif k < 0.5 and "neg" in self.binary:
                    t, a, tree = self.node(depth - 1, x, y)
                    r, text, tree = -a, "-(" + t + ")", ("neg", tree)
                else:
                    op = self.rng.choice([b for b in self.binary if b != "neg"])
                    ta, a, tree_a = self.node(depth - 1, x, y)
                    tb, b, tree_b = self.node(depth - 1, x, y)
                    if op in ("min", "max"):
                        if not BINARY[op][1](a, b):
                            continue
                        r = BINARY[op][0](a, b)
                        text = op + "(" + ta + ", " + tb + ")"
                    else:
                        if op in ("/", "^", ">", "@") and not BINARY[op][1](a, b):
                            continue
                        r = BINARY[op][0](a, b)
                        if op in ("+", "-") and not binary_ok(op, a, b, r):
                            continue
                        text = "(" + ta + ")" + op + "(" + tb + ")"
                    tree = (op, tree_a, tree_b)
            except (ValueError, OverflowError, ZeroDivisionError):
                continue
            if math.isfinite(r) and abs(r) < 1e6 and (r == 0 or abs(r) > 1e-6):
                return text, r, tree
        return self.leaf(x, y)


def sympy_expression(tree, sp, X, Y):
    kind = tree[0]
    if kind == "x":
        return X
    if kind == "y":
        return Y
    if kind == "num":
        return sp.Float(tree[1], 40)
    if kind == "neg":
        return -sympy_expression(tree[1], sp, X, Y)
    if len(tree) == 3:
        a = sympy_expression(tree[1], sp, X, Y)
        b = sympy_expression(tree[2], sp, X, Y)
        return {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b,
                "^": lambda: a ** b, "min": lambda: sp.Min(a, b), "max": lambda: sp.Max(a, b)}[kind]()
    a = sympy_expression(tree[1], sp, X, Y)
    return {
        "sqrt": lambda: sp.sqrt(a), "exp": lambda: sp.exp(a), "log": lambda: sp.log(a), "sin": lambda: sp.sin(a),
        "cos": lambda: sp.cos(a), "sec": lambda: sp.sec(a), "csc": lambda: sp.csc(a), "tan": lambda: sp.tan(a),
        "cot": lambda: sp.cot(a), "asin": lambda: sp.asin(a), "acos": lambda: sp.acos(a),
        "atan": lambda: sp.atan(a), "sinh": lambda: sp.sinh(a), "cosh": lambda: sp.cosh(a),
        "tanh": lambda: sp.tanh(a), "erf": lambda: sp.erf(a), "erfc": lambda: sp.erfc(a),
        "step": lambda: sp.Heaviside(a, 1), "square": lambda: a ** 2, "cube": lambda: a ** 3,
        "recip": lambda: 1 / a, "abs": lambda: sp.Abs(a),
    }[kind]()


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("values", "derivatives"):
        sys.stderr.write(__doc__)
        return 2
    mode, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    if mode == "values":
        gen = Generator(rng, sorted(UNARY), sorted(BINARY) + ["neg"])
        depth = 5
    else:
        try:
            import sympy as sp
        except ImportError:
            return 3
        gen = Generator(rng, DIFFERENTIABLE_UNARY, DIFFERENTIABLE_BINARY + ["neg"])
        X, Y = sp.symbols("x y", real=True)
        depth = 3
    out = []
    made = 0
    while made < count:
        x = rng.uniform(-3, 3)
        y = rng.uniform(-3, 3)
        text, value, tree = gen.node(depth, x, y)
        if mode == "derivatives":
            d = sp.diff(sympy_expression(tree, sp, X, Y), X)
            # evalf at 40 digits from the doubles' exact values (lambdify
            # prints sec(z) as 1/cos(z) without parentheses).
            exact = {X: sp.Float(x, 40), Y: sp.Float(y, 40)}
            dv = d.evalf(40, subs=exact)
            if not dv.is_number or dv.has(sp.zoo, sp.nan, sp.oo, -sp.oo):
                continue
            re, im = dv.as_real_imag()
            if abs(im) > 1e-25 * max(1, abs(re)):
                continue
            dv = re
            value = float(dv)
            if not math.isfinite(value) or abs(value) > 1e8:
                continue
        out.append("\t".join([text, repr(x), repr(y), repr(value)]))
        made += 1
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
