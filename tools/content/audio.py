"""A small deterministic synthesizer: the game's sound effects and its three music loops.

Everything is mono, 16-bit, 22050 Hz WAV. Oscillators read a sine table built with the
portable arithmetic of detmath, noise comes from our own generator, and envelopes are
piecewise linear, so the same source gives the same samples on every machine. The coin burst
"sfx/sfx_collect_coin.mp3" is encoded by the LAME encoder from the same synthesis."""

import os
import struct
import subprocess
import wave

from . import detmath as dm

RATE = 22050
TABLE = 4096
SINE = [dm.sin(dm.TAU * i / TABLE) for i in range(TABLE)]


def note_hz(name):
    """'A4' -> 440.0; sharps with '#', flats with 'b'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    n = names[name[0]]
    rest = name[1:]
    if rest and rest[0] == '#':
        n += 1
        rest = rest[1:]
    elif rest and rest[0] == 'b':
        n -= 1
        rest = rest[1:]
    octave = int(rest)
    semis = n + (octave - 4) * 12
    # 2 ** (semis / 12) by repeated multiplication of the twelfth root (portable arithmetic)
    r = 1.0594630943592953
    f = 440.0
    if semis >= 0:
        for _ in range(semis):
            f *= r
    else:
        for _ in range(-semis):
            f /= r
    return f


class Buf:
    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.s = [0.0] * self.n

    def add(self, start, samples, gain=1.0):
        i0 = int(start * RATE)
        s = self.s
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= self.n:
                break
            if i >= 0:
                s[i] += v * gain

    def add_wrapped(self, start, samples, gain=1.0):
        """Like add, but what runs past the end comes back at the start (music loops)."""
        i0 = int(start * RATE)
        s = self.s
        n = self.n
        for k, v in enumerate(samples):
            s[(i0 + k) % n] += v * gain


def env(n, attack, decay_to, release, sustain=1.0):
    """A per-sample gain: linear attack (s), then linear fall to decay_to over the note,
    then a linear release (s) at the end."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = [0.0] * n
    for i in range(n):
        if i < a:
            g = i / a
        else:
            u = (i - a) / max(1, n - a)
            g = sustain + (decay_to - sustain) * u
        if i > n - r:
            g *= (n - i) / r
        out[i] = g
    return out


def osc(kind, f0, seconds, f1=None, duty=0.5, vib=0.0, vib_hz=6.0):
    """An oscillator whose pitch moves linearly from f0 to f1."""
    n = int(seconds * RATE)
    f1 = f0 if f1 is None else f1
    out = [0.0] * n
    ph = 0.0
    vph = 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        if vib:
            f *= 1.0 + vib * SINE[int(vph * TABLE) % TABLE]
            vph += vib_hz / RATE
        ph += f / RATE
        ph -= int(ph)
        if kind == 'sine':
            v = SINE[int(ph * TABLE) % TABLE]
        elif kind == 'square':
            v = 1.0 if ph < duty else -1.0
        elif kind == 'tri':
            v = 4.0 * ph - 1.0 if ph < 0.5 else 3.0 - 4.0 * ph
        else:  # saw
            v = 2.0 * ph - 1.0
        out[i] = v
    return out


def noise(seconds, seed, lowpass=1.0):
    """White noise through a one-pole low-pass (lowpass 1.0 = none, small = darker)."""
    rng = dm.Rng(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        x = rng.next() / 2147483648.0 - 1.0
        y += (x - y) * lowpass
        out[i] = y
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def tone(kind, f0, seconds, f1=None, attack=0.005, decay_to=0.0, release=0.02, duty=0.5, vib=0.0, sustain=1.0):
    s = osc(kind, f0, seconds, f1, duty, vib)
    return mul(s, env(len(s), attack, decay_to, release, sustain))


def write_wav(path, samples, peak=0.85):
    m = max(1e-9, max(abs(v) for v in samples))
    g = peak / m if m > peak else 1.0
    data = bytearray()
    for v in samples:
        x = int(v * g * 32767.0 + (0.5 if v >= 0 else -0.5))
        x = 32767 if x > 32767 else -32767 if x < -32767 else x
        data += struct.pack('<h', x)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


# ---- effects ----------------------------------------------------------------------------
def seq(notes, kind='square', step=0.07, length=0.12, duty=0.25, gain=0.5, decay_to=0.2):
    """Notes played one after another (an arpeggio or a jingle)."""
    total = step * (len(notes) - 1) + length + 0.05
    b = Buf(total)
    for i, nm in enumerate(notes):
        if nm is None:
            continue
        b.add(i * step, tone(kind, note_hz(nm), length, decay_to=decay_to, duty=duty), gain)
    return b.s


def sfx_click():
    return tone('square', 1320, 0.05, 900, decay_to=0.0, duty=0.3)


def sfx_coin():
    b = Buf(0.32)
    b.add(0.0, tone('square', note_hz('B5'), 0.07, duty=0.25, decay_to=0.5), 0.5)
    b.add(0.06, tone('square', note_hz('E6'), 0.24, duty=0.25, decay_to=0.0), 0.5)
    return b.s


def sfx_coin_burst():
    notes = ['E6', 'G6', 'B6', 'E7', 'B6', 'E7', 'G7']
    b = Buf(0.75)
    for i, nm in enumerate(notes):
        b.add(i * 0.06, tone('square', note_hz(nm), 0.18, duty=0.2, decay_to=0.0), 0.35)
        b.add(i * 0.06 + 0.03, tone('sine', note_hz(nm) * 2, 0.12, decay_to=0.0), 0.15)
    return b.s


def sfx_ready():
    return seq(['C5', 'E5', 'G5'], 'square', 0.16, 0.16, 0.5, 0.45, 0.3)


def sfx_go():
    b = Buf(0.7)
    for nm in ('C5', 'E5', 'G5', 'C6'):
        b.add(0.0, tone('square', note_hz(nm), 0.6, duty=0.5, decay_to=0.0, release=0.2), 0.22)
    b.add(0.0, mul(noise(0.25, 3, 0.3), env(int(0.25 * RATE), 0.002, 0.0, 0.05)), 0.15)
    return b.s


def sfx_fall():
    return tone('square', 900, 0.9, 120, attack=0.01, decay_to=0.3, release=0.15, duty=0.5, vib=0.03)


def sfx_checkpoint():
    return seq(['G5', 'C6', 'E6', 'G6'], 'square', 0.08, 0.22, 0.25, 0.45, 0.2)


def sfx_star(k):
    base = [['C6', 'E6', 'G6'], ['D6', 'F#6', 'A6'], ['E6', 'G#6', 'B6', 'E7']][k]
    b = Buf(0.6)
    for i, nm in enumerate(base):
        b.add(i * 0.07, tone('square', note_hz(nm), 0.3, duty=0.25, decay_to=0.0), 0.4)
        b.add(i * 0.07, tone('sine', note_hz(nm) * 2, 0.3, decay_to=0.0), 0.2)
    return b.s


def sfx_jump(k):
    # seven variants of a springy upward sweep, so that runs of jumps do not sound the same
    f0 = [260, 280, 300, 240, 320, 270, 290][k]
    f1 = [620, 700, 760, 560, 820, 680, 720][k]
    duty = [0.5, 0.25, 0.5, 0.25, 0.5, 0.125, 0.25][k]
    return tone('square', f0, 0.16 + 0.01 * (k % 3), f1, attack=0.004, decay_to=0.1, release=0.04, duty=duty)


def sfx_land(k):
    n = noise(0.09 + 0.01 * (k % 3), 100 + k, 0.12 + 0.03 * k)
    thump = tone('sine', 140 - 8 * k, 0.09, 60, decay_to=0.0)
    b = Buf(0.13)
    b.add(0, mul(n, env(len(n), 0.002, 0.0, 0.02)), 0.6)
    b.add(0, thump, 0.8)
    return b.s


def sfx_attack():
    n = noise(0.22, 7, 0.5)
    e = env(len(n), 0.03, 0.0, 0.05)
    b = Buf(0.25)
    b.add(0, mul(n, e), 0.5)
    b.add(0, tone('saw', 900, 0.18, 300, decay_to=0.0), 0.12)
    return b.s


def sfx_powerup():
    notes = ['C5', 'E5', 'G5', 'C6', 'E5', 'G5', 'C6', 'E6', 'G5', 'C6', 'E6', 'G6']
    return seq(notes, 'square', 0.045, 0.08, 0.25, 0.4, 0.3)


def sfx_win():
    b = Buf(2.0)
    melody = [('G5', 0.0, 0.14), ('C6', 0.15, 0.14), ('E6', 0.30, 0.14), ('G6', 0.45, 0.3), ('E6', 0.8, 0.14),
              ('G6', 0.95, 0.8)]
    for nm, t, d in melody:
        b.add(t, tone('square', note_hz(nm), d, duty=0.25, decay_to=0.4, release=0.05), 0.45)
    for nm in ('C4', 'E4', 'G4'):
        b.add(0.95, tone('tri', note_hz(nm), 0.9, decay_to=0.0, release=0.3), 0.35)
    for t in (0.0, 0.45, 0.95):
        b.add(t, mul(noise(0.08, 11, 0.9), env(int(0.08 * RATE), 0.001, 0.0, 0.02)), 0.15)
    return b.s


def sfx_cheer():
    # a bright "yay": a voice-like sweep (two detuned pulses under a formant-ish sine) and claps
    b = Buf(1.1)
    b.add(0.0, tone('saw', 420, 0.55, 620, attack=0.03, decay_to=0.5, release=0.15, vib=0.02), 0.25)
    b.add(0.0, tone('square', 424, 0.55, 626, attack=0.03, decay_to=0.5, release=0.15, duty=0.3), 0.15)
    b.add(0.0, tone('sine', 1250, 0.55, 1500, attack=0.03, decay_to=0.5, release=0.15), 0.2)
    for i in range(6):
        t = 0.45 + i * 0.1
        b.add(t, mul(noise(0.05, 20 + i, 0.7), env(int(0.05 * RATE), 0.001, 0.0, 0.02)), 0.35)
    return b.s


def sfx_gameover():
    b = Buf(1.9)
    for i, (nm, d) in enumerate((('G4', 0.35), ('F#4', 0.35), ('F4', 0.35), ('E4', 0.8))):
        b.add(i * 0.38, tone('square', note_hz(nm), d, duty=0.5, decay_to=0.5, release=0.1, vib=0.012 if i == 3 else 0.0), 0.4)
        b.add(i * 0.38, tone('tri', note_hz(nm) / 2, d, decay_to=0.5, release=0.1), 0.3)
    return b.s


def sfx_stomp():
    b = Buf(0.22)
    b.add(0, tone('square', 520, 0.18, 90, decay_to=0.0, duty=0.5), 0.45)
    b.add(0, mul(noise(0.06, 31, 0.4), env(int(0.06 * RATE), 0.001, 0.0, 0.02)), 0.4)
    return b.s


def sfx_slice():
    n = noise(0.18, 41, 0.8)
    b = Buf(0.3)
    b.add(0, mul(n, env(len(n), 0.005, 0.0, 0.04)), 0.45)
    b.add(0.06, tone('square', 700, 0.2, 200, decay_to=0.0, duty=0.25), 0.3)
    return b.s


def sfx_pop():
    b = Buf(0.2)
    b.add(0, tone('sine', 300, 0.12, 1200, decay_to=0.0), 0.6)
    b.add(0.02, mul(noise(0.05, 51, 0.6), env(int(0.05 * RATE), 0.001, 0.0, 0.02)), 0.3)
    return b.s


# ---- music ------------------------------------------------------------------------------
def _parse(line):
    """'C5:2 -:1 E5:1' -> [(note or None, eighths)]"""
    out = []
    for tok in line.split():
        nm, d = tok.split(':')
        out.append((None if nm == '-' else nm, float(d)))
    return out


def kick(seed):
    b = tone('sine', 150, 0.16, 45, attack=0.001, decay_to=0.0, release=0.02)
    return b


def snare(seed):
    n = noise(0.14, seed, 0.55)
    return mul(n, env(len(n), 0.001, 0.0, 0.03))


def hat(seed):
    n = noise(0.04, seed, 1.0)
    prev = 0.0
    hp = []
    for v in n:           # a crude high-pass: the difference of neighbours
        hp.append(v - prev)
        prev = v
    return mul(hp, env(len(hp), 0.001, 0.0, 0.01))


def song(bpm, chords, melody, bass_pattern, drums, lead='square', lead_duty=0.25, arp=True, bars=8, seed=1):
    """chords: one chord (list of note names, root first) per bar; melody: 'note:eighths' text."""
    eighth = 60.0 / bpm / 2.0
    bar = eighth * 8
    total = bar * bars
    b = Buf(total)
    t = 0.0
    for nm, d in _parse(melody):
        if nm is not None:
            dur = d * eighth
            b.add_wrapped(t, tone(lead, note_hz(nm), dur * 0.92, attack=0.006, decay_to=0.55, release=0.03,
                                  duty=lead_duty, vib=0.004), 0.30)
        t += d * eighth
    for i in range(bars):
        ch = chords[i % len(chords)]
        t0 = i * bar
        for k, step in enumerate(bass_pattern):
            if step is None:
                continue
            root = ch[0]
            nm = root if step == 0 else ch[min(step, len(ch) - 1)]
            # the bass plays its chord tone two octaves down
            octave = int(nm[-1]) - 2
            b.add(t0 + k * eighth, tone('tri', note_hz(nm[:-1] + str(octave)), eighth * 0.9, decay_to=0.6,
                                        release=0.02), 0.42)
        if arp:
            for k in range(8):
                nm = ch[(k % 4) % len(ch) if k % 4 < 3 else 1]
                b.add(t0 + k * eighth, tone('square', note_hz(nm), eighth * 0.6, duty=0.125, decay_to=0.0,
                                            release=0.02), 0.07)
        for k, ch_ in enumerate(drums):
            if ch_ == 'k':
                b.add(t0 + k * eighth, kick(seed), 0.55)
            elif ch_ == 's':
                b.add(t0 + k * eighth, snare(seed * 7 + k), 0.22)
            elif ch_ == 'h':
                b.add(t0 + k * eighth, hat(seed * 13 + k), 0.10)
            elif ch_ == 'x':
                b.add(t0 + k * eighth, kick(seed), 0.5)
                b.add(t0 + k * eighth, hat(seed * 13 + k), 0.08)
    return b.s


def music_menu():
    chords = [['C5', 'E5', 'G5'], ['A4', 'C5', 'E5'], ['F4', 'A4', 'C5'], ['G4', 'B4', 'D5']]
    melody = ('E5:2 G5:2 C6:3 B5:1 A5:2 G5:2 E5:4 '
              'F5:2 A5:2 C6:3 A5:1 G5:2 F5:1 E5:1 D5:4 '
              'E5:2 G5:2 C6:3 D6:1 E6:2 D6:2 C6:4 '
              'A5:2 C6:2 F5:2 A5:2 G5:3 F5:1 D5:2 B4:2')
    return song(132, chords, melody, [0, None, 2, None, 0, 1, 2, None], 'kxhxkhsh'.replace('x', 'h'),
                lead='square', lead_duty=0.5, seed=3)


def music_meadow():
    chords = [['F4', 'A4', 'C5'], ['D5', 'F5', 'A5'], ['Bb4', 'D5', 'F5'], ['C5', 'E5', 'G5']]
    melody = ('C5:1 F5:1 A5:2 G5:1 F5:1 G5:2 A5:1 Bb5:1 A5:2 F5:2 D5:2 '
              'F5:1 A5:1 D6:2 C6:1 A5:1 Bb5:2 A5:1 G5:1 F5:2 G5:2 C5:2 '
              'C5:1 F5:1 A5:2 G5:1 F5:1 G5:2 A5:1 Bb5:1 C6:2 A5:2 F5:2 '
              'D6:2 C6:1 A5:1 Bb5:2 G5:1 E5:1 F5:4 -:2 C5:2')
    return song(160, chords, melody, [0, None, 1, None, 0, 2, 1, None], 'kshhkshh'.replace('s', 'h', 1), lead='square',
                lead_duty=0.25, seed=5)


def music_adventure():
    chords = [['A4', 'C5', 'E5'], ['F4', 'A4', 'C5'], ['C5', 'E5', 'G5'], ['G4', 'B4', 'D5']]
    melody = ('A5:2 E5:1 A5:1 C6:2 B5:1 A5:1 F5:2 A5:2 C6:2 A5:2 '
              'G5:2 E5:1 G5:1 C6:2 D6:1 C6:1 B5:2 G5:2 D5:2 -:2 '
              'A5:2 E5:1 A5:1 C6:2 B5:1 A5:1 F5:2 A5:2 C6:1 D6:1 E6:2 '
              'D6:2 C6:1 B5:1 C6:2 B5:1 G5:1 A5:4 -:4')
    return song(150, chords, melody, [0, 0, 2, 0, 0, 0, 1, 0], 'khshkhsh', lead='square', lead_duty=0.5, seed=7)


# name -> (file under res/, maker). Every sound name the game plays.
EFFECTS = [
    ('click', 'sfx/click.wav', sfx_click),
    ('coin_collect', 'sfx/coin.wav', sfx_coin),
    ('ready', 'sfx/ready.wav', sfx_ready),
    ('go', 'sfx/go.wav', sfx_go),
    ('fall', 'sfx/fall.wav', sfx_fall),
    ('checkpoint', 'sfx/checkpoint.wav', sfx_checkpoint),
    ('map_1stars', 'sfx/star_1.wav', lambda: sfx_star(0)),
    ('map_2stars', 'sfx/star_2.wav', lambda: sfx_star(1)),
    ('map_3stars', 'sfx/star_3.wav', lambda: sfx_star(2)),
] + [('jump_%d' % (k + 1), 'sfx/jump_%d.wav' % (k + 1), (lambda k=k: sfx_jump(k))) for k in range(7)] + \
    [('land_%d' % (k + 1), 'sfx/land_%d.wav' % (k + 1), (lambda k=k: sfx_land(k))) for k in range(7)] + [
    ('attack', 'sfx/attack.wav', sfx_attack),
    ('eat_item', 'sfx/powerup.wav', sfx_powerup),
    ('win', 'sfx/win.wav', sfx_win),
    ('win_boy', 'sfx/win_boy.wav', sfx_cheer),
    ('gameover', 'sfx/gameover.wav', sfx_gameover),
    ('enemy_stomp', 'sfx/enemy_stomp.wav', sfx_stomp),
    ('enemy_slice', 'sfx/enemy_slice.wav', sfx_slice),
    ('enemy_fly_pop', 'sfx/enemy_fly_pop.wav', sfx_pop),
]
MUSIC = [
    ('bg_music_menu', 'music/menu.wav', music_menu),
    ('bg_music_1', 'music/meadow.wav', music_meadow),
    ('bg_music_2', 'music/adventure.wav', music_adventure),
]
COIN_BURST_MP3 = 'sfx/sfx_collect_coin.mp3'


def write_all(res_dir, lame='lame'):
    os.makedirs(os.path.join(res_dir, 'sfx'), exist_ok=True)
    os.makedirs(os.path.join(res_dir, 'music'), exist_ok=True)
    for _, path, make in EFFECTS + MUSIC:
        write_wav(os.path.join(res_dir, path), make())
    tmp = os.path.join(res_dir, 'sfx', '.coin_burst.wav')
    write_wav(tmp, sfx_coin_burst())
    out = os.path.join(res_dir, COIN_BURST_MP3)
    try:
        subprocess.run([lame, '--quiet', '-m', 'm', '-b', '64', '--noreplaygain', tmp, out], check=True)
    finally:
        os.remove(tmp)
