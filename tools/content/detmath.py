"""Arithmetic that gives identical results on every IEEE-754 machine.

The C library's sin/cos/exp may differ in the last bit between versions, which would change
generated pixels and samples; these use only +, -, *, / and sqrt (all correctly rounded), and
the exact frexp/ldexp.
"""

import math

PI = 3.141592653589793
TAU = 6.283185307179586
HALF_PI = 1.5707963267948966


def _sin_kernel(x):
    # |x| <= pi/4: Taylor series to x^15, error far below a pixel or a 16-bit sample.
    x2 = x * x
    return x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (
        1.0 - x2 / 110.0 * (1.0 - x2 / 156.0 * (1.0 - x2 / 210.0)))))))


def _cos_kernel(x):
    x2 = x * x
    return 1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0 * (
        1.0 - x2 / 90.0 * (1.0 - x2 / 132.0 * (1.0 - x2 / 182.0))))))


def sin(x):
    k = int((x / HALF_PI) + (0.5 if x >= 0 else -0.5))
    r = x - k * HALF_PI
    q = k % 4
    if q == 0:
        return _sin_kernel(r)
    if q == 1:
        return _cos_kernel(r)
    if q == 2:
        return -_sin_kernel(r)
    return -_cos_kernel(r)


def cos(x):
    return sin(x + HALF_PI)


LN2 = 0.6931471805599453
LN10 = 2.302585092994046


def exp(x):
    """e ** x: 2 ** k times a series on the remainder (math.ldexp is exact)."""
    if x < -740.0:
        return 0.0
    k = int(x / LN2 + (0.5 if x >= 0 else -0.5))
    r = x - k * LN2
    term = 1.0
    s = 1.0
    for i in range(1, 20):
        term *= r / i
        s += term
    return math.ldexp(s, k)


def log(x):
    """The natural logarithm of x > 0 (math.frexp is exact)."""
    m, e = math.frexp(x)
    if m < 0.7071067811865476:
        m *= 2.0
        e -= 1
    z = (m - 1.0) / (m + 1.0)
    z2 = z * z
    term = z
    s = z
    for i in range(3, 41, 2):
        term *= z2
        s += term / i
    return 2.0 * s + e * LN2


def db_to_gain(d):
    """10 ** (d / 20)."""
    return exp(d / 20.0 * LN10)


def deg(d):
    """Degrees to radians."""
    return d * PI / 180.0


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def smooth(t):
    t = clamp(t, 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


class Rng:
    """A small xorshift generator: the same seed gives the same numbers everywhere."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, lo=0.0, hi=1.0):
        return lo + (hi - lo) * (self.next() / 4294967296.0)

    def randint(self, lo, hi):
        """An integer in lo..hi inclusive."""
        return lo + self.next() % (hi - lo + 1)

    def choice(self, seq):
        return seq[self.next() % len(seq)]
