#!/usr/bin/env python3
"""Prints the three powers-of-ten tables of the real conversion as C++ hex
literals: each entry is the 64-bit-significand value nearest to the exact
power (ties to even), computed with exact integers. The output is pasted into
loader/RealConversion.cpp; tests/loader/realconv_test.cpp checks every
entry's bits independently."""


def nearest_extended(n):
    """(significand, binary exponent) with significand in [2^63, 2^64)."""
    p = 10 ** n
    shift = p.bit_length() - 64
    if shift <= 0:
        return p << -shift, shift
    q, r = divmod(p, 1 << shift)
    half = 1 << (shift - 1)
    if r > half or (r == half and q & 1):
        q += 1
    if q == 1 << 64:
        q >>= 1
        shift += 1
    return q, shift


def literal(n):
    m, e = nearest_extended(n)
    return "0x%016Xp%+dL" % (m, e)


def table(name, count, comment, powers):
    print("// %s" % comment)
    print("const long double %s[%d] = {" % (name, count))
    for n in powers:
        print("    %s,  // 1e%d" % (literal(n), n))
    print("};")


table("PowersOfTen", 32, "10^i, i = 0..31", range(32))
table("PowersOfTen32", 16, "10^(32 i), i = 0..15 (entry 0 is never used)",
      [32 * i for i in range(16)])
table("PowersOfTen512", 10, "10^(512 i), i = 0..9 (entry 0 is never used)",
      [512 * i for i in range(10)])


# With --model TOKEN...: the bits that the real conversion must give for each
# token, computed with exact rationals and one rounding to a 64-bit
# significand per step (an independent model of the algorithm, used to fill
# the known-bits table of the conversion test).
from fractions import Fraction
import sys

MIN_QUANTUM = Fraction(1, 2 ** 16445)  # the smallest subnormal extended real


def round_extended(q):
    if q == 0:
        return Fraction(0)
    e = q.numerator.bit_length() - q.denominator.bit_length()
    while Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    quantum = max(Fraction(2) ** (e - 63), MIN_QUANTUM)
    n, r = divmod(q, quantum)
    n = int(n)
    if r * 2 > quantum or (r * 2 == quantum and n & 1):
        n += 1
    v = n * quantum
    return None if v >= Fraction(2) ** 16384 else v  # None: infinity


def table_value(n):
    m, e = nearest_extended(n)
    return Fraction(m) * Fraction(2) ** e


def model(token):
    negative = token.startswith("-")
    body = token.lstrip("+-")
    mant, _, exp = body.lower().partition("e")
    whole, _, frac = mant.partition(".")
    m = Fraction(0)
    for d in whole + frac:
        m = round_extended(round_extended(m * 10) + int(d))
    k = (int(exp) if exp else 0) - len(frac)
    if k >= 5120:
        v = None
    elif k <= -5120:
        v = Fraction(0)
    else:
        a = abs(k)
        v = m
        for n in [a % 32, 32 * ((a // 32) % 16), 512 * (a // 512)]:
            if v is None or (n == 0 and a % 32 != n):
                continue
            p = table_value(n)
            v = round_extended(v * p if k > 0 else v / p)
    sign = 0x8000 if negative else 0
    if v is None:
        return "%04X:%016X" % (sign | 0x7FFF, 1 << 63)
    if v == 0:
        return "%04X:%016X" % (sign, 0)
    if v < Fraction(2) ** -16382:
        return "%04X:%016X" % (sign, int(v / MIN_QUANTUM))
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** e > v:
        e -= 1
    while Fraction(2) ** (e + 1) <= v:
        e += 1
    return "%04X:%016X" % (sign | (e + 16383), int(v / Fraction(2) ** (e - 63)))


if len(sys.argv) > 1 and sys.argv[1] == "--model":
    for t in sys.argv[2:]:
        print('    {"%s", "%s"},' % (t, model(t)), file=sys.stderr)
