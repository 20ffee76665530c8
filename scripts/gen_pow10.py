#!/usr/bin/env python3
"""Prints the three powers-of-ten tables of the real conversion as C++ hex
literals: each entry is the 64-bit-significand value nearest to the exact
power (ties to even), computed with exact integers. The output is pasted into
loader/RealConversion.cpp; tests/loader/realconv_tables_test.cpp checks every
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
