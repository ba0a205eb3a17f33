"""The music: a theme for the menu and world map, and one for each world-map page.

A theme is a seamless loop of a minute or more, written as sections (an intro, the main tune and
its variations, a contrasting part, a break, a turnaround that leads back to the top) over bars
of chords. Each section says which instruments play: the lead and an optional counter-line (note
strings), a bass pattern, a drum pattern (with a fill on its last bar where asked), an arpeggio
and a pad that hold the chords. Everything is mixed into a buffer that wraps around, so the
notes and echoes ringing at the end carry on at the start and the loop point cannot be heard.

Notes are written 'C5:2 E5:1 -:1' (name or '-' for a rest, then the length in eighths); a bar of
4/4 holds eight eighths. Chords are written 'F', 'Dm', 'Bb', 'C7', 'Bsus4'; two in one bar
('C F') share it. A bass pattern gives each eighth of a bar a chord tone ('R' root, '3', '5',
'7', '8' the octave, 'L' the fifth below) or '.', and '~' holds a note up to the next one; a
drum pattern gives each instrument of the kit a row of sixteenths ('X' accented, 'x', '.'); an
arpeggio pattern steps through the chord tones (0 the root, 3 and up climb past the chord)."""

import math

from . import audiocheck
from . import detmath as dm
from . import synth as sy
from .synth import RATE, Buf

# ---- instruments: (frequency, seconds) -> samples; each note is made once and reused ----------
_made = {}


def _note(instrument, f, seconds):
    key = (instrument, f, int(seconds * RATE))
    s = _made.get(key)
    if s is None:
        s = INSTRUMENTS[instrument](f, seconds)
        _made[key] = s
    return s


def _rel(d, longest=0.08):
    return min(longest, d * 0.35)


def lead_square(f, d):
    return sy.tone('pulse', f, d, duty=0.5, soft=2600.0, vib=0.005, vib_delay=0.18, attack=0.005, decay=0.2,
                   sustain=0.55, release=_rel(d))


def lead_pulse(f, d):
    return sy.tone('pulse', f, d, duty=0.25, soft=3200.0, vib=0.005, vib_delay=0.18, attack=0.004, decay=0.15,
                   sustain=0.5, release=_rel(d))


def reed(f, d):
    # a nasal double-reed: a narrow pulse with a quick, wide vibrato
    return sy.tone('pulse', f, d, duty=0.3, soft=2000.0, vib=0.009, vib_delay=0.08, attack=0.02, decay=0.3,
                   sustain=0.75, release=_rel(d, 0.1))


def flute(f, d):
    body = sy.partials(f, d, [1.0, 0.22, 0.07, 0.03], vib=0.006, vib_hz=4.8)
    breath = sy.noise(d, int(f) + 7, 'bp', min(f * 2.0, 6000.0), 2.0)
    mixed = [a + 0.05 * b for a, b in zip(body, breath)]
    return sy.shaped(mixed, attack=0.05, decay=0.4, sustain=0.8, release=_rel(d, 0.12))


def bell(f, d):
    # rings on past its note, as a struck bar does
    ring = 1.4
    return sy.shaped(sy.partials(f, ring, [1.0, 0.45, 0.22, 0.12], [0.8, 0.3, 0.18, 0.1], [1.0, 2.0, 3.0, 4.16]),
                     attack=0.002, decay=2.0, release=0.3)


def pluck(f, d):
    # a plucked string: the higher partials die first
    ring = 0.9
    amps = [1.0, 0.7, 0.5, 0.36, 0.25, 0.16, 0.1]
    decays = [0.45, 0.28, 0.2, 0.14, 0.1, 0.08, 0.06]
    return sy.shaped(sy.partials(f, ring, amps, decays), attack=0.002, decay=2.0, release=0.2)


def bass_pulse(f, d):
    return sy.tone('pulse', f, d, duty=0.5, soft=600.0, attack=0.004, decay=0.12, sustain=0.6, release=_rel(d, 0.04))


def bass_tri(f, d):
    return sy.tone('tri', f, d, attack=0.004, decay=0.25, sustain=0.7, release=_rel(d, 0.05))


def pad(f, d):
    # two saws a few cents apart, rounded off, swelling in
    a = sy.osc('saw', f * 1.0035, d, soft=900.0)
    b = sy.osc('saw', f * 0.9965, d, soft=900.0, phase=0.37)
    return sy.shaped([x + y for x, y in zip(a, b)], attack=0.15, decay=0.8, sustain=0.7, release=_rel(d, 0.2))


def arp(f, d):
    return sy.tone('pulse', f, d, duty=0.125, soft=3000.0, attack=0.002, decay=0.05, sustain=0.25,
                   release=_rel(d, 0.03))


INSTRUMENTS = {
    'lead_square': lead_square, 'lead_pulse': lead_pulse, 'reed': reed, 'flute': flute, 'bell': bell,
    'pluck': pluck, 'bass_pulse': bass_pulse, 'bass_tri': bass_tri, 'pad': pad, 'arp': arp,
}


# ---- drums ------------------------------------------------------------------------------
def _hit(noise_parts, tone_parts=()):
    parts = [(0.0, sy.shaped(sy.noise(sec, seed, kind, f, q), attack=0.001, decay=dec, sustain=0.0,
                             release=min(0.02, sec * 0.4)), g)
             for sec, seed, kind, f, q, dec, g in noise_parts]
    parts += [(0.0, sy.tone(kind, f0, sec, f1, attack=0.001, decay=dec, sustain=0.0, release=min(0.03, sec * 0.3)), g)
              for kind, f0, f1, sec, dec, g in tone_parts]
    return sy.mix(*parts)


def _drums():
    return {
        'kick': _hit([(0.01, 1, 'lp', 3000.0, 0.7, 0.003, 0.3)], [('sine', 150.0, 45.0, 0.2, 0.08, 1.0)]),
        'snare': _hit([(0.16, 2, 'bp', 1900.0, 0.6, 0.05, 0.9)], [('tri', 200.0, 170.0, 0.09, 0.03, 0.6)]),
        'brush': _hit([(0.18, 3, 'lp', 4500.0, 0.7, 0.06, 0.8)]),
        'rim': _hit([(0.02, 4, 'bp', 3000.0, 2.0, 0.006, 0.6)], [('sine', 1700.0, 1600.0, 0.03, 0.008, 0.5)]),
        'clap': sy.mix(*[(k * 0.009, _hit([(0.06 if k == 2 else 0.012, 5 + k, 'bp', 1400.0, 1.1,
                                             0.03 if k == 2 else 0.004, 1.0)]), 1.0) for k in range(3)]),
        'hat': _hit([(0.05, 8, 'hp', 6500.0, 0.7, 0.012, 1.0)]),
        'ohat': _hit([(0.25, 9, 'hp', 6000.0, 0.7, 0.08, 1.0)]),
        'shaker': _hit([(0.07, 10, 'bp', 5500.0, 1.4, 0.02, 1.0)]),
        'crash': _hit([(1.2, 11, 'hp', 3500.0, 0.6, 0.45, 1.0)]),
        'tom_hi': _hit([], [('sine', 220.0, 160.0, 0.22, 0.08, 1.0)]),
        'tom_lo': _hit([], [('sine', 140.0, 95.0, 0.28, 0.1, 1.0)]),
        'doum': _hit([(0.05, 12, 'lp', 500.0, 0.7, 0.02, 0.3)], [('sine', 115.0, 72.0, 0.3, 0.12, 1.0)]),
        'tek': _hit([(0.04, 13, 'bp', 3600.0, 2.2, 0.012, 1.0)], [('sine', 820.0, 760.0, 0.04, 0.01, 0.35)]),
        'jingle': sy.mix(*[(k * 0.011, _hit([(0.05, 20 + k, 'bp', 6200.0 + 300.0 * k, 5.0, 0.015, 1.0)],
                                             [('sine', 4300.0 + 400.0 * k, None, 0.05, 0.015, 0.15)]), 1.0)
                           for k in range(4)]),
    }


# ---- notation -----------------------------------------------------------------------------
_QUALITY = {'': [0, 4, 7], 'm': [0, 3, 7], '7': [0, 4, 7, 10], 'm7': [0, 3, 7, 10], 'maj7': [0, 4, 7, 11],
            'sus4': [0, 5, 7], 'sus2': [0, 2, 7], 'dim': [0, 3, 6]}


def chord(symbol):
    """'Bbm7' -> (root in semitones from A4, placed in the octave from C3, intervals)."""
    root = symbol[0]
    rest = symbol[1:]
    if rest[:1] in ('#', 'b'):
        root += rest[0]
        rest = rest[1:]
    semis = sy.semitones(root + '3')
    return semis, _QUALITY[rest]


def parse(line):
    """'C5:2 -:1 E5:1' -> [(semitones from A4 or None, eighths)]"""
    out = []
    for tok in line.split():
        nm, d = tok.split(':')
        out.append((None if nm == '-' else sy.semitones(nm), float(d)))
    return out


def diatonic(line, scale, steps):
    """The line moved `steps` degrees along the scale (pitch classes, 0 = A): a harmony part."""
    scale = sorted(scale)  # so that leaving the list is leaving the octave
    out = []
    for semis, d in parse(line):
        if semis is None:
            out.append('-:%g' % d)
            continue
        octave, pc = divmod(semis, 12)
        if pc not in scale:
            pc = min(scale, key=lambda p: (abs(p - pc), p))
        k = scale.index(pc) + steps
        octave += k // len(scale)
        moved = scale[k % len(scale)] + octave * 12
        out.append('%s:%g' % (_name(moved), d))
    return ' '.join(out)


_NAMES = ['A', 'Bb', 'B', 'C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'G#']


def _name(semis):
    octave, pc = divmod(semis, 12)
    # octaves change at C: A, Bb and B belong to the octave below the next C
    return _NAMES[pc] + str(octave + 4 + (1 if pc >= 3 else 0))


# ---- arrangement ------------------------------------------------------------------------
BELOW = '=below'  # a counter-line written as this is made from the lead (see _Writer.below)


class Section:
    """Bars of one part of a theme and what plays over them (see the module's note)."""

    def __init__(self, bars, lead=None, counter=None, bass=None, drums=None, arp=None, pad=True, fill=False,
                 crash=False):
        self.bars = bars.split('|')
        self.lead = lead          # (instrument, notes, gain)
        self.counter = counter    # (instrument, notes, gain)
        self.bass = bass          # pattern name
        self.drums = drums        # pattern name
        self.arp = arp            # pattern name
        self.pad = pad
        self.fill = fill
        self.crash = crash


class Theme:
    def __init__(self, bpm, scale, kit, bass_patterns, drum_patterns, arp_patterns, sections, bass='bass_pulse',
                 gains=None, echo=(0.2, 0.09), seed=1):
        self.bpm = bpm
        self.scale = scale  # pitch classes of the key, 0 = A
        self.kit = kit
        self.bass_patterns = bass_patterns
        self.drum_patterns = drum_patterns
        self.arp_patterns = arp_patterns
        self.sections = sections
        self.bass = bass
        self.gains = dict({'lead': 1.2, 'bass': 0.3, 'pad': 0.1, 'arp': 0.17, 'drums': 0.75}, **(gains or {}))
        self.echo = echo
        self.seed = seed


class _Writer:
    """Places a theme's notes into the loop."""

    def __init__(self, theme):
        self.t = theme
        self.eighth = RATE * 60.0 / theme.bpm / 2.0  # samples
        total = sum(len(s.bars) for s in theme.sections) * 8
        self.length = int(total * self.eighth + 0.5)
        self.mix = Buf(samples=self.length, loop=True)
        self.lead = Buf(samples=self.length, loop=True)
        self.rng = dm.Rng(theme.seed)
        self.drums = _drums()
        self.bars = {}  # the backing bars made so far (see backing)

    def at(self, eighths):
        return int(eighths * self.eighth + 0.5)

    def seconds(self, eighths):
        return eighths * self.eighth / RATE

    def human(self, gain, spread=0.1):
        """A touch of unevenness in how hard each note is played."""
        return gain * (1.0 + spread * (self.rng.uniform() - 0.5))

    def line(self, start, instrument, notes, gain, buf, gate=0.92, transpose=0):
        t = start
        for semis, d in parse(notes):
            if semis is not None:
                f = sy.semis_hz(semis + transpose)
                buf.add_at(self.at(t), _note(instrument, f, self.seconds(d * gate)), self.human(gain))
            t += d
        return t - start

    def chord_at(self, sec, pos):
        """The pitch classes of the chord sounding `pos` eighths into the section."""
        off, _, (root, ivs) = [c for c in self.bar_chords(sec.bars[int(pos // 8)]) if c[0] <= pos % 8][-1]
        return {(root + iv) % 12 for iv in ivs}

    def below(self, sec, line):
        """A second voice under the lead: on each note the nearest chord tone a third to a sixth
        below it; under quick passing notes the scale's third below, so the voices move together."""
        out = []
        pos = 0.0
        for semis, d in parse(line):
            if semis is not None:
                pcs = self.chord_at(sec, pos)
                if d < 2 and semis % 12 not in pcs:
                    out.append(diatonic('%s:%g' % (_name(semis), d), self.t.scale, -2))
                else:
                    p = next((p for p in range(semis - 3, semis - 10, -1) if p % 12 in pcs), semis - 5)
                    out.append('%s:%g' % (_name(p), d))
            else:
                out.append('-:%g' % d)
            pos += d
        return ' '.join(out)

    def bar_chords(self, bar):
        names = bar.split()
        share = 8.0 / len(names)
        return [(k * share, share, chord(nm)) for k, nm in enumerate(names)]

    def backing(self, sec, bar, last):
        """One bar of the band behind the tune (pad, bass, arpeggio, drums) and what rings on after
        it. Each combination is played once and reused, as a band's loop would be."""
        drums = 'fill' if last and sec.fill else sec.drums
        key = (bar, sec.pad, sec.bass, sec.arp, drums)
        made = self.bars.get(key)
        if made is None:
            buf = Buf(samples=self.at(9.5) + int(0.4 * RATE))
            played = self.rng
            self.rng = dm.Rng(self.t.seed * 1000 + len(self.bars))
            if sec.pad:
                self.pads(buf, bar)
            if sec.bass:
                self.bassline(buf, bar, sec.bass)
            if sec.arp:
                self.arpeggio(buf, bar, sec.arp)
            if drums:
                self.beat(buf, drums)
            self.rng = played
            made = self.bars[key] = buf.s
        return made

    def pads(self, buf, bar):
        for off, share, (root, ivs) in self.bar_chords(bar):
            for iv in ivs[:4]:
                f = sy.semis_hz(root + iv)
                # held into the next chord, so one swells while the other fades
                buf.add_at(self.at(off), _note('pad', f, self.seconds(share + 1.5)), self.t.gains['pad'])

    def bassline(self, buf, bar, pattern):
        steps = self.t.bass_patterns[pattern].split()
        chords = self.bar_chords(bar)
        for k, tok in enumerate(steps):
            if tok == '.':
                continue
            _, _, (root, ivs) = [c for c in chords if c[0] <= k][-1]
            degree = {'R': 0, '3': ivs[1], '5': ivs[2], '8': 12, '7': ivs[3] if len(ivs) > 3 else 10,
                      'L': -5}[tok.rstrip('~')]
            # a note marked '~' is held up to the next one; the others are short and bouncy
            held = next((j for j in range(k + 1, len(steps)) if steps[j] != '.'), len(steps)) - k
            length = held * 0.95 if tok.endswith('~') else 0.85
            f = sy.semis_hz(root + degree - 12)
            buf.add_at(self.at(k), _note(self.t.bass, f, self.seconds(length)), self.human(self.t.gains['bass'], 0.08))

    def arpeggio(self, buf, bar, pattern):
        steps = self.t.arp_patterns[pattern].split()
        chords = self.bar_chords(bar)
        step = 8.0 / len(steps)
        for k, tok in enumerate(steps):
            if tok == '.':
                continue
            pos = k * step
            _, _, (root, ivs) = [c for c in chords if c[0] <= pos][-1]
            i = int(tok)
            f = sy.semis_hz(root + 12 + ivs[i % len(ivs)] + 12 * (i // len(ivs)))
            buf.add_at(self.at(pos), _note('arp', f, self.seconds(step * 0.9)), self.human(self.t.gains['arp']))

    def beat(self, buf, pattern):
        rows = self.t.drum_patterns[pattern]
        for name, steps in rows.items():
            sound, gain = self.t.kit[name]
            step = 8.0 / len(steps)
            for k, ch in enumerate(steps):
                if ch == '.':
                    continue
                g = gain * (1.0 if ch == 'X' else 0.7) * self.t.gains['drums']
                buf.add_at(self.at(k * step), self.drums[sound], self.human(g, 0.12))

    def write(self):
        t = 0.0
        for sec in self.t.sections:
            for i, bar in enumerate(sec.bars):
                self.mix.add_at(self.at(t + i * 8), self.backing(sec, bar, i == len(sec.bars) - 1))
            if sec.crash:
                sound, gain = self.t.kit['crash']
                self.mix.add_at(self.at(t), self.drums[sound], gain * self.t.gains['drums'])
            if sec.lead:
                inst, notes, gain = sec.lead
                self.line(t, inst, notes, gain * self.t.gains['lead'], self.lead)
            if sec.counter:
                inst, notes, gain = sec.counter
                if notes == BELOW:
                    notes = self.below(sec, sec.lead[1])
                self.line(t, inst, notes, gain * self.t.gains['lead'], self.mix)
            t += len(sec.bars) * 8
        # the lead's echo: a dotted eighth, twice, softer each time
        d = self.at(3)
        src = list(self.lead.s)
        for k, g in enumerate(self.t.echo, 1):
            self.lead.add_at(d * k, src, g)
        self.mix.add_at(0, self.lead.s, 1.0)
        return self.mix.s


def render(name):
    """The loop of a theme, before mastering."""
    return _Writer(THEMES[name]()).write()


def master(loop, lufs, peak):
    """The loop brought to `lufs`, with the few peaks that would pass `peak` turned down by a
    smooth dip in the gain (3 ms down, 20 ms back): a slow change of level adds no harmonics,
    where clipping the peaks would fold new ones back over the top of the band."""
    # measured over the loop played twice, so the weighting filter starts warm at the seam
    p = audiocheck.gated_power(RATE, loop[-RATE:] + loop)
    gain = math.sqrt(audiocheck.lufs_power(lufs) / p) if p > 0 else 1.0
    out = [v * gain for v in loop]
    n = len(out)
    down = int(0.003 * RATE)
    back = int(0.020 * RATE)
    fall = [0.5 - 0.5 * dm.cos(dm.PI * k / down) for k in range(down)]   # 0 -> 1 before the peak
    rise = [0.5 + 0.5 * dm.cos(dm.PI * k / back) for k in range(back)]   # 1 -> 0 after it
    dips = {}
    for i, v in enumerate(out):
        a = v if v >= 0 else -v
        if a <= peak:
            continue
        cut = 1.0 - peak / a
        for k in range(-down, back):
            w = fall[k + down] if k < 0 else rise[k]
            j = (i + k) % n  # the loop's ends meet, and so may a dip
            g = 1.0 - cut * w
            if g < dips.get(j, 1.0):
                dips[j] = g
    for j, g in dips.items():
        out[j] *= g
    return out


# ---- the themes -----------------------------------------------------------------------------
POP_KIT = {'k': ('kick', 0.85), 's': ('snare', 0.55), 'c': ('clap', 0.45), 'h': ('hat', 0.28), 'o': ('ohat', 0.2),
           'r': ('rim', 0.4), 't': ('tom_hi', 0.6), 'l': ('tom_lo', 0.7), 'crash': ('crash', 0.22)}
DESERT_KIT = {'d': ('doum', 0.8), 'k': ('kick', 0.6), 't': ('tek', 0.5), 'h': ('shaker', 0.3), 'c': ('clap', 0.35),
              'r': ('rim', 0.35), 'l': ('tom_lo', 0.6), 'crash': ('crash', 0.16)}
SNOW_KIT = {'k': ('kick', 0.8), 's': ('brush', 0.45), 'j': ('jingle', 0.25), 'h': ('hat', 0.2), 'r': ('rim', 0.3),
            't': ('tom_hi', 0.45), 'l': ('tom_lo', 0.55), 'crash': ('crash', 0.14)}


def meadow():
    """Page 1: a bright, bouncy tune in F major."""
    a1 = ('C5:1 F5:1 A5:2 G5:1 F5:1 G5:2 E5:1 G5:1 C6:2 Bb5:1 A5:1 G5:2 '
          'A5:1 F5:1 D5:2 F5:1 A5:1 D6:2 C6:2 Bb5:1 A5:1 G5:4 '
          'C5:1 F5:1 A5:2 G5:1 F5:1 G5:2 E5:1 G5:1 C6:2 D6:1 C6:1 Bb5:2 ')
    a = a1 + 'A5:1 Bb5:1 C6:2 D6:1 C6:1 Bb5:1 G5:1 A5:2 G5:2 E5:2 C5:2'
    a_end = a1 + 'D6:2 C6:1 Bb5:1 F5:2 G5:2 E5:2 G5:2 F5:4'
    b = ('D6:3 C6:1 Bb5:2 F5:2 E6:3 D6:1 C6:2 G5:2 C6:2 E6:2 D6:1 C6:1 A5:2 F5:2 A5:2 D6:4 '
         'Bb5:3 A5:1 G5:2 D5:2 C6:3 Bb5:1 A5:2 G5:2 A5:2 C6:2 F6:3 E6:1 D6:2 C6:2 Bb5:2 G5:2')
    bells = ('A5:2 F5:2 D5:2 F5:2 D6:2 Bb5:2 F5:2 Bb5:2 C6:2 A5:2 F5:2 A5:2 G5:2 E5:2 C5:2 E5:2')
    turn = ('Bb5:1 C6:1 D6:2 C6:1 Bb5:1 F5:2 G5:1 A5:1 Bb5:2 A5:1 G5:1 E5:2 '
            'F5:1 A5:1 D6:2 C6:1 A5:1 F5:2 E5:2 G5:2 C6:2 -:2')
    f_major = [8, 10, 0, 1, 3, 5, 7]  # F G A Bb C D E as pitch classes from A
    bass = {'bounce': 'R . 5 . 8 . 5 R', 'walk': 'R . R 3 5 . 8 5', 'hold': 'R~ . . . 5~ . . .',
            'drive': 'R R 8 R R R 8 5'}
    drums = {
        'light': {'k': 'X.......x.......', 'h': '..x...x...x...x.'},
        'pop': {'k': 'X.....x.X.......', 's': '....X.......X...', 'h': 'x.x.x.x.x.x.x.xo'},
        'pop2': {'k': 'X.....x.X.x.....', 's': '....X.......X..x', 'h': 'x.xox.x.x.xox.x.'},
        'half': {'k': 'X...............', 'c': '........X.......', 'h': 'x...x...x...x...'},
        'fill': {'k': 'X.......X.......', 's': '....X...x.xxXXXX', 't': '..........x.....', 'l': '............x..x'},
    }
    arps = {'up': '0 1 2 3 2 1 0 1', 'fast': '0 1 2 1 0 1 2 3 2 1 0 1 2 1 0 2'}
    secs = [
        Section('F|Dm|Bb|C', bass='hold', drums='light', arp='up', fill=True),
        Section('F|C|Dm|Bb C|F|C|Bb|C', lead=('lead_square', a, 0.32), bass='bounce', drums='pop', arp='up',
                crash=True),
        Section('F|C|Dm|Bb C|F|C|Bb|C F', lead=('lead_square', a_end, 0.32),
                counter=('bell', BELOW, 0.12), bass='bounce', drums='pop', arp='up',
                fill=True),
        Section('Bb|C|Am|Dm|Gm|C|F|C', lead=('lead_pulse', b, 0.3), bass='walk', drums='pop2', arp='fast',
                crash=True, fill=True),
        Section('Dm|Bb|F|C', counter=('bell', bells, 0.28), bass='hold', drums='half', arp='up'),
        Section('F|C|Dm|Bb C|F|C|Bb|C F', lead=('lead_pulse', a_end, 0.3),
                counter=('lead_square', BELOW, 0.14), bass='drive', drums='pop2',
                arp='fast', crash=True, fill=True),
        Section('Bb|C|Dm|C', lead=('lead_square', turn, 0.3), bass='walk', drums='pop', arp='up', fill=True),
    ]
    return Theme(152, f_major, POP_KIT, bass, drums, arps, secs, seed=5)


def desert():
    """Page 2: a winding tune over a darbuka groove, in D with a raised third and flat second."""
    a1 = ('D5:2 Eb5:1 F#5:1 G5:2 F#5:2 A5:3 G5:1 F#5:2 Eb5:1 D5:1 '
          'Eb5:2 G5:2 Bb5:3 A5:1 F#5:2 Eb5:1 F#5:1 D5:4 '
          'G5:2 A5:1 Bb5:1 C6:2 Bb5:2 A5:1 Bb5:1 A5:1 G5:1 F#5:2 G5:2 ')
    a = a1 + 'Bb5:2 A5:1 G5:1 F#5:2 Eb5:2 D5:6 -:2'
    a_var = ('D5:2 Eb5:1 F#5:1 G5:2 A5:2 Bb5:1 A5:0.5 G5:0.5 A5:2 F#5:2 Eb5:1 D5:1 '
             'Eb5:2 G5:2 Bb5:2 C6:1 Bb5:1 A5:2 G5:1 F#5:1 D5:4 '
             'G5:2 A5:1 Bb5:1 D6:2 C6:2 Bb5:1 C6:1 Bb5:1 A5:1 G5:2 F#5:2 '
             'Bb5:1 A5:1 G5:1 F#5:1 G5:1 F#5:1 Eb5:2 D5:6 A4:1 C5:1')
    b = ('D6:3 C6:1 Bb5:2 G5:2 C6:3 Bb5:1 A5:2 F5:2 Bb5:3 A5:1 G5:2 Eb5:2 F#5:2 G5:1 F#5:1 Eb5:2 D5:2 '
         'G5:1 A5:1 Bb5:1 C6:1 D6:2 G6:2 F6:2 Eb6:1 D6:1 C6:2 A5:2 G5:1 A5:1 Bb5:2 A5:1 G5:1 F#5:1 Eb5:1 '
         'D5:4 A4:2 D5:2')
    riff = ('D5:1 A5:1 F#5:1 A5:1 D6:1 A5:1 F#5:1 A5:1 Eb5:1 G5:1 Bb5:1 G5:1 Eb6:1 Bb5:1 G5:1 Bb5:1 '
            'D5:1 A5:1 F#5:1 A5:1 D6:1 A5:1 F#5:1 A5:1 C6:1 Bb5:1 A5:1 G5:1 F#5:1 Eb5:1 D5:1 C5:1')
    turn = 'G5:2 Bb5:2 D6:4 F5:2 A5:2 C6:4 Eb5:2 G5:2 Bb5:2 G5:2 F#5:4 -:4'
    bass = {'doum': 'R . . R . 5 . .', 'walk': 'R . 5 . R 3 5 .', 'drone': 'R~ . . . R~ . . .'}
    drums = {
        'groove': {'d': 'X.....x...x.....', 't': '...x.x..X..x.x..', 'h': 'x.x.x.x.x.x.x.x.'},
        'groove2': {'d': 'X.....x...x...x.', 't': '..xx.x..X.xx.x.x', 'h': 'xxx.xxx.xxx.xxx.', 'c': '........X.......'},
        'soft': {'d': 'X.......X.......', 'h': 'x...x...x...x...'},
        'fill': {'d': 'X.....x.....X...', 't': '..x.x.x.xxxxXXXX', 'l': '........x...x...'},
    }
    arps = {'roll': '0 1 2 1 0 1 2 1'}
    d_scale = [5, 6, 9, 10, 0, 1, 3]  # D Eb F# G A Bb C
    secs = [
        Section('D|D|Eb|D', counter=('pluck', riff, 0.3), bass='drone', drums='soft', arp=None, fill=True),
        Section('D|D|Eb|D|Gm|Gm|Eb D|D', lead=('reed', a, 0.3), bass='doum', drums='groove', crash=True),
        Section('Gm|F|Eb|D|Gm|F|Eb|D', lead=('reed', b, 0.3), counter=('pluck', BELOW, 0.14),
                bass='walk', drums='groove2', arp='roll', crash=True, fill=True),
        Section('D|Eb|D|Eb', counter=('pluck', riff, 0.32), bass='doum', drums='groove', arp=None),
        Section('D|D|Eb|D|Gm|Gm|Eb D|D', lead=('reed', a_var, 0.3), counter=('pluck', a_var, 0.12), bass='walk',
                drums='groove2', arp='roll', crash=True, fill=True),
        Section('Gm|F|Eb|D', lead=('pluck', turn, 0.34), bass='doum', drums='groove', fill=True),
    ]
    return Theme(132, d_scale, DESERT_KIT, bass, drums, arps, secs, gains={'pad': 0.08, 'arp': 0.14}, seed=7)


def snow():
    """Page 3: a gentle tune of bells and flute in E minor."""
    a = ('B4:3 E5:1 G5:2 F#5:2 E5:3 D5:1 E5:2 G5:2 D5:3 B4:1 D5:2 G5:2 F#5:6 -:2 '
         'B4:3 E5:1 G5:2 B5:2 C6:3 B5:1 A5:2 G5:2 A5:2 G5:2 F#5:2 E5:2 D#5:6 -:2')
    b = ('G5:2 E5:2 C6:3 B5:1 A5:2 F#5:2 D6:3 C6:1 B5:2 A5:1 G5:1 D5:2 G5:2 B5:3 A5:1 G5:2 E5:2 '
         'C6:2 B5:1 A5:1 G5:2 E5:2 F#5:2 G5:1 A5:1 D6:4 E5:2 F#5:2 B5:4 D#5:2 F#5:2 B5:2 A5:2')
    a_hi = ('B5:3 E6:1 G6:2 F#6:2 E6:3 D6:1 E6:2 G6:2 D6:3 B5:1 D6:2 G6:2 F#6:5 E6:1 F#6:2 '
            'B5:3 E6:1 G6:2 B6:2 C7:3 B6:1 A6:2 G6:2 A6:2 G6:2 F#6:2 E6:2 D#6:4 F#6:2 B5:2')
    counter = ('G4:4 B4:4 G4:4 E4:4 D4:4 B4:4 A4:4 F#4:4 G4:4 B4:4 G4:4 E4:4 C5:4 A4:4 B4:4 D#5:4')
    intro = 'E5:2 G5:2 B5:2 G5:2 C6:2 G5:2 E5:2 G5:2 D5:2 G5:2 B5:2 D6:2 F#5:2 A5:2 D6:2 A5:2'
    intro_end = 'E5:2 G5:2 B5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C5:2 E5:2 A5:2 E5:2 D#5:2 F#5:2 B5:2 F#5:2'
    turn = 'A5:2 C6:2 E6:2 C6:2 D6:2 A5:2 F#5:2 A5:2 B5:2 E5:2 F#5:2 B5:2 D#6:4 B5:2 F#5:2'
    bass = {'slow': 'R~ . . . 5~ . . .', 'step': 'R . . 5 8 . 5 .', 'pulse': 'R . R . 5 . R .'}
    drums = {
        'none': {'j': 'x...x...x...x...'},
        'soft': {'k': 'X.........x.....', 's': '....x.......x...', 'j': 'x.x.x.x.x.x.x.x.'},
        'full': {'k': 'X.....x...x.....', 's': '....X.......X...', 'j': 'xxx.xxx.xxx.xxx.', 'h': '..x...x...x...x.'},
        'fill': {'k': 'X.......X.......', 's': '....x...x.x.xxxx', 't': '..........x.....', 'l': '.............x.x'},
    }
    arps = {'twinkle': '0 1 2 3 2 1', 'slow': '0 2 1 2'}
    secs = [
        Section('Em|C|G|D', counter=('bell', intro, 0.3), bass='slow', drums='none', arp=None, fill=True),
        Section('Em|C|G|D|Em|C|Am|B7', lead=('flute', a, 0.34), counter=('bell', intro + ' ' + intro_end, 0.1),
                bass='step', drums='soft', arp='slow', crash=True),
        Section('C|D|G|Em|C|D|Bsus4|B', lead=('flute', b, 0.32), counter=('bell', BELOW, 0.12),
                bass='pulse', drums='full', arp='twinkle', crash=True, fill=True),
        Section('Em|C|G|D|Em|C|Am|B7', lead=('bell', a_hi, 0.3), counter=('flute', counter, 0.22), bass='step',
                drums='full', arp='twinkle', crash=True, fill=True),
        Section('Am|D|Bsus4|B', lead=('bell', turn, 0.3), bass='slow', drums='soft', arp='slow', fill=True),
    ]
    return Theme(116, [7, 9, 10, 0, 2, 3, 5], SNOW_KIT, bass, drums, arps, secs, bass='bass_tri', gains={'pad': 0.1, 'bass': 0.4, 'drums': 1.0},
                 echo=(0.25, 0.12), seed=11)


def menu():
    """The menu and world map: an easy-going tune in C major."""
    a = ('E5:2 G5:2 C6:3 B5:1 A5:2 G5:2 E5:4 F5:2 A5:2 C6:3 A5:1 G5:2 F5:1 E5:1 D5:4 '
         'E5:2 G5:2 C6:3 D6:1 E6:2 D6:2 C6:4 A5:2 C6:2 F5:2 A5:2 G5:3 F5:1 D5:2 B4:2')
    b = ('A5:3 G5:1 F5:2 A5:2 B5:3 A5:1 G5:2 D6:2 E6:2 D6:1 C6:1 B5:2 G5:2 A5:3 B5:1 C6:2 E6:2 '
         'F6:3 E6:1 D6:2 A5:2 B5:2 D6:2 G6:2 F6:2 E6:3 D6:1 C6:2 G5:2 A5:2 B5:2 D6:2 B5:2')
    bridge = 'C6:4 A5:4 D6:4 B5:4 G5:4 E5:4 A5:6 -:2'
    outro = 'A5:2 G5:2 F5:2 C5:2 D5:2 E5:2 F5:2 G5:2 A5:2 C6:2 F6:2 C6:2 B5:4 D6:2 B5:2'
    c_major = [3, 5, 7, 8, 10, 0, 2]
    bass = {'easy': 'R . . 5 R . 5 .', 'move': 'R . 5 . 8 . 5 3', 'long': 'R~ . . . 5~ . . .'}
    drums = {
        'laid': {'k': 'X.......X.x.....', 'r': '....X.......X...', 'h': 'x.x.x.x.x.x.x.x.'},
        'groove': {'k': 'X.....x.X.x.....', 's': '....X.......X...', 'h': 'x.xox.x.x.x.x.xo'},
        'soft': {'k': 'X.......X.......', 'h': '..x...x...x...x.'},
        'fill': {'k': 'X.......X.......', 's': '....X...x.x.xxxx', 't': '..........x.....', 'l': '............x..x'},
    }
    arps = {'up': '0 1 2 1 0 1 2 1'}
    secs = [
        Section('C|Am', bass='long', drums='soft', arp='up', fill=True),
        Section('C|Am|F|G|C|Am|F|G', lead=('lead_square', a, 0.3), bass='easy', drums='laid', arp='up', crash=True),
        Section('F|G|Em|Am|Dm|G|C|G', lead=('lead_pulse', b, 0.28), counter=('bell', BELOW, 0.1),
                bass='move', drums='groove', arp='up', crash=True, fill=True),
        Section('C|Am|F|G|C|Am|F|G', lead=('bell', a, 0.3), counter=('lead_square', BELOW, 0.13),
                bass='move', drums='groove', arp='up', crash=True),
        Section('F|G|Em|Am', lead=('lead_square', bridge, 0.28), bass='long', drums='soft', arp='up'),
        Section('F|G|F|G', lead=('lead_pulse', outro, 0.28), bass='easy', drums='laid', arp='up', fill=True),
    ]
    return Theme(126, c_major, POP_KIT, bass, drums, arps, secs, seed=3)


THEMES = {'menu': menu, 'meadow': meadow, 'desert': desert, 'snow': snow}
