"""The synthesizer's parts: band-limited oscillators, filtered noise, envelopes, mixing buffers.

Mono, 22050 Hz. Every oscillator reads a wavetable that holds only the partials that stay below
LIMIT at the highest pitch the table serves (one table per half octave), so no harmonic ever
folds back over the Nyquist frequency, even in a fast sweep; noise is filtered below LIMIT too.
Only +, -, *, / and the portable functions of detmath are used, so the same source gives the
same samples on every machine."""

import operator
from itertools import accumulate, repeat

from . import detmath as dm

RATE = 22050
LIMIT = 9000.0  # Hz: no partial above this (the band up to Nyquist stays empty)
N = 2048        # wavetable length; linear interpolation between its points
SINE = [dm.sin(dm.TAU * i / N) for i in range(N)]
_SINE_GUARDED = SINE + [SINE[0]]  # one point more, for interpolating past the end
_COS = SINE[N // 4:] + SINE[:N // 4]
_BLOCK = 32     # samples between pitch updates of an oscillator
_LOWEST = 16.0  # Hz: the bottom of the first half-octave band
_HALF_OCTAVE = 1.4142135623730951
_SEMITONE = [1.0]
for _ in range(11):
    _SEMITONE.append(_SEMITONE[-1] * 1.0594630943592953)
_NOTE_BASE = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}


def semitones(name):
    """'A4' -> 0, 'C5' -> 3; sharps with '#', flats with 'b'."""
    n = _NOTE_BASE[name[0]]
    rest = name[1:]
    if rest[:1] == '#':
        n += 1
        rest = rest[1:]
    elif rest[:1] == 'b':
        n -= 1
        rest = rest[1:]
    return n + (int(rest) - 4) * 12


def semis_hz(semis):
    """The frequency of a pitch given in semitones from A4 (equal temperament)."""
    octave, step = divmod(semis, 12)
    f = 440.0 * _SEMITONE[step]
    while octave > 0:
        f *= 2.0
        octave -= 1
    while octave < 0:
        f *= 0.5
        octave += 1
    return f


def note_hz(name):
    """'A4' -> 440.0."""
    return semis_hz(semitones(name))


def ratio_pow(r, t):
    """r ** t for r > 0."""
    return dm.exp(dm.log(r) * t)


# ---- wavetables ---------------------------------------------------------------------------
_tables = {}


def _band(f):
    """The index of the half-octave band holding f, and the band's top frequency."""
    k = 0
    top = _LOWEST * _HALF_OCTAVE
    while f >= top and k < 40:
        top *= _HALF_OCTAVE
        k += 1
    return k, top


def _partials_table(amps, cosine=False):
    """The sum of partials amps[h - 1] * sin(2 pi h x) (or cos) over one cycle."""
    base = _COS if cosine else SINE
    acc = [0.0] * N
    for h, a in enumerate(amps, 1):
        if a == 0.0:
            continue
        col = (base * h)[::h] if h > 1 else base
        acc = [x + a * y for x, y in zip(acc, col)]
    return acc + [acc[0]]  # one guard point for interpolation


def _band_table(kind, k, soft):
    """The wavetable of band k: the partials that stay below LIMIT up to the band's top."""
    key = (kind, k, soft)
    t = _tables.get(key)
    if t is not None:
        return t
    top = _LOWEST
    for _ in range(k + 1):
        top *= _HALF_OCTAVE
    count = max(1, min(N // 2 - 1, int(LIMIT / top)))
    mid = top / _HALF_OCTAVE
    amps = []
    for h in range(1, count + 1):
        # Lanczos sigma: tames the ringing of a truncated series
        x = dm.PI * h / (count + 1)
        sigma = dm.sin(x) / x
        if kind == 'saw':
            a = -2.0 / (dm.PI * h)
        elif kind == 'tri':
            a = -8.0 / (dm.PI * dm.PI * h * h) if h % 2 else 0.0
        else:
            raise ValueError('no wavetable for ' + kind)
        if soft > 0:
            q = h * mid / soft
            a /= 1.0 + q * q
        amps.append(a * sigma)
    t = _partials_table(amps, cosine=(kind == 'tri'))
    _tables[key] = t
    return t


def tables_for(kind, f, soft=0.0):
    """The two wavetables to blend for a pitch f, and the weight of the second: across each band
    the sound fades from that band's table to the next one's (fewer partials), so a gliding
    pitch never hears partials switch in or out. `soft` > 0 rolls the partials off above that
    frequency in Hz (a gentle low-pass built into the tables)."""
    k, top = _band(f)
    lo = top / _HALF_OCTAVE
    w = (f - lo) / (top - lo)
    w = 0.0 if w < 0.0 else 1.0 if w > 1.0 else w
    return _band_table(kind, k, soft), _band_table(kind, k + 1, soft), w


# ---- oscillators --------------------------------------------------------------------------
def osc(kind, f0, seconds, f1=None, duty=0.5, vib=0.0, vib_hz=5.5, vib_delay=0.0, soft=0.0, phase=0.0):
    """An oscillator whose pitch glides exponentially from f0 to f1 over the sound.

    kind: 'sine', 'tri', 'saw' or 'pulse', the difference of two saws duty apart (0.5 is a
    square; it swings between 2 * duty - 2 and 2 * duty, with no offset).
    vib: vibrato depth as a fraction of the pitch, faded in after vib_delay seconds."""
    n = int(seconds * RATE)
    if n <= 0:
        return []
    f1 = f0 if f1 is None else f1
    step = ratio_pow(f1 / f0, 1.0 / n) if f1 != f0 else 1.0
    if step == 1.0 and not vib:
        return _steady(kind, f0, n, duty, soft, phase)
    out = [0.0] * n
    ph = phase
    vph = 0.0
    f = f0
    vib_start = int(vib_delay * RATE)
    vib_ramp = max(1, int(0.15 * RATE))
    inv_rate = 1.0 / RATE
    base = 'saw' if kind == 'pulse' else kind
    for b0 in range(0, n, _BLOCK):
        b1 = min(n, b0 + _BLOCK)
        f_end = f * (ratio_pow(step, b1 - b0) if step != 1.0 else 1.0)
        top = (f if f > f_end else f_end) * (1.0 + vib)
        if kind != 'sine':
            ta, tb, w = tables_for(base, top, soft)
            wa = 1.0 - w
        for i in range(b0, b1):
            fi = f
            if vib and i > vib_start:
                depth = vib if i - vib_start > vib_ramp else vib * (i - vib_start) / vib_ramp
                fi *= 1.0 + depth * SINE[int(vph * N) % N]
                vph += vib_hz * inv_rate
                vph -= int(vph)
            ph += fi * inv_rate
            ph -= int(ph)
            x = ph * N
            j = int(x)
            fr = x - j
            if kind == 'sine':
                a = SINE[j]
                v = a + (SINE[(j + 1) % N] - a) * fr
            else:
                v = wa * (ta[j] + (ta[j + 1] - ta[j]) * fr) + w * (tb[j] + (tb[j + 1] - tb[j]) * fr)
                if kind == 'pulse':
                    p2 = ph - duty
                    if p2 < 0.0:
                        p2 += 1.0
                    x = p2 * N
                    j = int(x)
                    fr = x - j
                    v -= wa * (ta[j] + (ta[j + 1] - ta[j]) * fr) + w * (tb[j] + (tb[j + 1] - tb[j]) * fr)
            out[i] = v
            f *= step
    return out


def _steady(kind, f, n, duty, soft, phase):
    """A tone that holds its pitch: the same samples osc would make, read from one table that
    already holds the blend (and, for a pulse, the difference of the two saws)."""
    if kind == 'sine':
        t = _SINE_GUARDED
    else:
        ta, tb, w = tables_for('saw' if kind == 'pulse' else kind, f, soft)
        t = [(1.0 - w) * a + w * b for a, b in zip(ta, tb)]
        if kind == 'pulse':
            # the second saw, duty of a cycle later: t at (j - duty * N), interpolated
            x0 = -duty * N
            k0 = int(x0 // 1)
            fr = x0 - k0
            t = [a - (t[(j + k0) % N] + (t[(j + k0 + 1) % N] - t[(j + k0) % N]) * fr) for j, a in enumerate(t)]
            t[N] = t[0]
    inc = f * N / RATE
    p0 = phase * N
    return [t[(j := int(x := (p0 + (i + 1) * inc) % N))] + (t[j + 1] - t[j]) * (x - j) for i in range(n)]


FINE = 1 << 16  # the sine table of additive synthesis: fine enough to read without interpolating
_fine = []


def _fine_sine():
    if not _fine:
        _fine.extend(dm.sin(dm.TAU * i / FINE) for i in range(FINE))
    return _fine


def partials(f, seconds, amps, decays=None, ratios=None, vib=0.0, vib_hz=5.0):
    """Additive synthesis: sines at f * ratios[k] (default the harmonics) with amplitudes amps[k],
    each decaying to 1/e in decays[k] seconds (None: steady). Partials above LIMIT are left out."""
    n = int(seconds * RATE)
    out = [0.0] * n
    ratios = ratios or list(range(1, len(amps) + 1))
    if vib:
        # one wobble shared by every partial, as in a voice or a flute
        step = vib_hz * N / RATE
        wobble = [1.0 + vib * SINE[int(i * step) % N] for i in range(n)]
    for k, (a, r) in enumerate(zip(amps, ratios)):
        fk = f * r
        if fk * (1.0 + vib) >= LIMIT or a == 0.0:
            continue
        t = _fine_sine()
        inc = fk * FINE / RATE  # table steps per sample
        if vib:
            wave = [t[int(p) % FINE] for p in accumulate([inc * w for w in wobble])]
        else:
            wave = [t[int(i * inc) % FINE] for i in range(n)]
        d = decays[k] if decays else None
        if d:
            gains = accumulate(repeat(dm.exp(-1.0 / (d * RATE)), n - 1), operator.mul, initial=a)
            out = list(map(operator.add, out, map(operator.mul, gains, wave)))
        else:
            out = list(map(operator.add, out, map(float(a).__mul__, wave)))
    return out


# ---- noise and filters --------------------------------------------------------------------
def white(seconds, seed):
    """White noise in -1..1 from our own generator."""
    rng = dm.Rng(seed)
    return [rng.next() / 2147483648.0 - 1.0 for _ in range(int(seconds * RATE))]


def biquad(xs, kind, f, q=0.7071, f_end=None):
    """A resonant filter ('lp', 'hp' or 'bp') whose corner may glide from f to f_end."""
    n = len(xs)
    out = [0.0] * n
    x1 = x2 = y1 = y2 = 0.0
    f_end = f if f_end is None else f_end
    step = ratio_pow(f_end / f, 1.0 / max(1, n)) if f_end != f else 1.0
    fc = f
    for b0 in range(0, n, _BLOCK):
        fe = fc if fc < 0.45 * RATE else 0.45 * RATE
        w = dm.TAU * fe / RATE
        cw = dm.cos(w)
        alpha = dm.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        if kind == 'lp':
            b0c, b1c, b2c = (1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0
        elif kind == 'hp':
            b0c, b1c, b2c = (1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0
        else:
            b0c, b1c, b2c = alpha, 0.0, -alpha
        b0c /= a0
        b1c /= a0
        b2c /= a0
        a1 = -2.0 * cw / a0
        a2 = (1.0 - alpha) / a0
        for i in range(b0, min(n, b0 + _BLOCK)):
            x = xs[i]
            y = b0c * x + b1c * x1 + b2c * x2 - a1 * y1 - a2 * y2
            x2 = x1
            x1 = x
            y2 = y1
            y1 = y
            out[i] = y
        if step != 1.0:
            fc *= ratio_pow(step, _BLOCK)
    return out


def below_limit(xs):
    """A steep (fourth-order Butterworth) low-pass that clears the band above LIMIT."""
    return biquad(biquad(xs, 'lp', LIMIT * 0.8, 0.5412), 'lp', LIMIT * 0.8, 1.3066)


def noise(seconds, seed, kind='lp', f=LIMIT * 0.8, q=0.7071, f_end=None):
    """Filtered noise ('lp', 'hp' or 'bp' at f, gliding to f_end), always cleared above LIMIT."""
    xs = white(seconds, seed)
    if kind != 'lp' or f < LIMIT * 0.8 or (f_end is not None and f_end < LIMIT * 0.8):
        xs = biquad(xs, kind, f, q, f_end)
    return below_limit(xs)


# ---- envelopes ----------------------------------------------------------------------------
def envelope(n, attack=0.003, decay=0.1, sustain=1.0, release=0.03):
    """A per-sample gain: a rise over `attack` s, an exponential fall toward `sustain` (1/e in
    `decay` s), and a release over the last `release` s that reaches exactly 0."""
    a = min(n, max(1, int(attack * RATE)))
    r = max(1, min(n, int(release * RATE)))
    fall = dm.exp(-1.0 / (decay * RATE)) if decay > 0 else 0.0
    rise = [(i / a) * (i / a) * (3.0 - 2.0 * (i / a)) for i in range(a)]
    levels = accumulate(repeat(fall, n - a - 1), operator.mul, initial=1.0) if n > a else []
    out = rise + [sustain + (1.0 - sustain) * v for v in levels]
    for left in range(1, r + 1):
        u = (left - 1) / r
        out[n - left] *= u * u
    return out


def shaped(samples, **env):
    return list(map(operator.mul, samples, envelope(len(samples), **env)))


def tone(kind, f0, seconds, f1=None, duty=0.5, vib=0.0, vib_delay=0.0, soft=0.0, **env):
    """An oscillator through an envelope (see osc and envelope)."""
    return shaped(osc(kind, f0, seconds, f1, duty, vib, vib_delay=vib_delay, soft=soft), **env)


# ---- mixing -------------------------------------------------------------------------------
def _summed(base, samples, gain):
    if gain == 1.0:
        return list(map(operator.add, base, samples))
    return list(map(operator.add, base, map(float(gain).__mul__, samples)))


class Buf:
    """A mono mix. add() cuts what runs past the end; a loop's buffer wraps it to the start."""

    def __init__(self, seconds=None, samples=None, loop=False):
        self.n = samples if samples is not None else int(seconds * RATE)
        self.s = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        """Mixes samples in from `start` seconds."""
        self.add_at(int(start * RATE + 0.5), samples, gain)

    def add_at(self, i0, samples, gain=1.0):
        """Mixes samples in from sample i0."""
        n = self.n
        s = self.s
        if self.loop:
            i0 %= n
            k = 0
            while k < len(samples):
                take = min(len(samples) - k, n - i0)
                s[i0:i0 + take] = _summed(s[i0:i0 + take], samples[k:k + take], gain)
                k += take
                i0 = 0
            return
        k0 = 0
        if i0 < 0:
            k0 = -i0
            i0 = 0
        take = min(len(samples) - k0, n - i0)
        if take <= 0:
            return
        s[i0:i0 + take] = _summed(s[i0:i0 + take], samples[k0:k0 + take], gain)


def mix(*parts):
    """Sums (start seconds, samples, gain) parts into one sound as long as they need."""
    end = max(int(t * RATE + 0.5) + len(x) for t, x, _ in parts)
    b = Buf(samples=end)
    for t, x, g in parts:
        b.add(t, x, g)
    return b.s
