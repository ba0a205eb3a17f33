"""The game's sound effects, the list of every sound, and writing them out.

Everything is mono, 16-bit, 22050 Hz WAV, made by the band-limited synthesizer of synth.py and
the music of music.py. Each sound is mixed to a loudness of its own (the MIX table, in LUFS as
audiocheck measures them), so effects sit with the music instead of shouting over it; every
sound starts at once and fades to silence at its end. The coin burst "sfx/sfx_collect_coin.mp3"
is encoded by the LAME encoder from the same synthesis."""

import math
import os
import struct
import subprocess
import wave

from . import audiocheck
from . import detmath as dm
from . import music
from .synth import RATE, mix, noise, note_hz, partials, shaped, tone

PEAK = dm.db_to_gain(-1.5)  # no sample above -1.5 dBFS
MUSIC_LUFS = -18.0

# How loud each kind of effect is, in LUFS (the music plays at MUSIC_LUFS): the frequent ones
# (jumps, landings, clicks) under the music, rewards and turns of the story a little above it.
MIX = {
    'click': -21.0, 'coin_collect': -20.5, 'coin_burst': -19.5, 'ready': -19.0, 'go': -18.0, 'fall': -19.0,
    'checkpoint': -18.0, 'star': -18.5, 'jump': -20.5, 'land': -24.0, 'attack': -20.5, 'eat_item': -18.0,
    'win': -17.5, 'win_boy': -18.0, 'gameover': -18.0, 'enemy_stomp': -19.5, 'enemy_slice': -20.0,
    'enemy_fly_pop': -20.0,
}


def finish(xs, lufs, fade=0.012):
    """A sound ready to ship: the silence before it and the near-silence after it cut, its last
    `fade` seconds faded to exactly zero, and brought to `lufs` (never above PEAK)."""
    peak = max(abs(v) for v in xs)
    start = 0
    while start < len(xs) and abs(xs[start]) < 1e-3 * peak:
        start += 1
    end = len(xs)
    while end > start and abs(xs[end - 1]) < 5e-4 * peak:
        end -= 1
    xs = xs[start:end]
    n = min(len(xs), int(fade * RATE))
    for k in range(n):
        u = k / n  # 0 on the last sample
        xs[len(xs) - 1 - k] *= u * u
    p = audiocheck.gated_power(RATE, xs)
    gain = math.sqrt(audiocheck.lufs_power(lufs) / p) if p > 0 else 1.0
    if peak * gain > PEAK:
        gain = PEAK / peak
    return [v * gain for v in xs]


def write_wav(path, samples):
    data = bytearray()
    for v in samples:
        x = int(v * 32767.0 + (0.5 if v >= 0 else -0.5))
        x = 32767 if x > 32767 else -32767 if x < -32767 else x
        data += struct.pack('<h', x)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


# ---- effects ------------------------------------------------------------------------------
def blip(nm, seconds, kind='pulse', duty=0.25, soft=3500.0, decay=0.12, sustain=0.25, release=0.04, **kw):
    """One chiptune note: a band-limited pulse with a quick fall to a sustain."""
    f = note_hz(nm) if isinstance(nm, str) else nm
    return tone(kind, f, seconds, duty=duty, soft=soft, attack=0.002, decay=decay, sustain=sustain, release=release,
                **kw)


def sparkle(nm, seconds, gain=1.0):
    """A bell-like sine pair for the shine on coins and stars."""
    f = note_hz(nm)
    return [gain * v for v in shaped(partials(f, seconds, [1.0, 0.35], [0.12, 0.05]), attack=0.001, decay=1.0,
                                     release=0.03)]


def thump(f0, f1, seconds):
    """A soft low hit: a sine falling in pitch."""
    return tone('sine', f0, seconds, f1, attack=0.001, decay=seconds * 0.4, sustain=0.0, release=seconds * 0.3)


def hiss(seconds, seed, kind='lp', f=3000.0, f_end=None, q=0.7071, attack=0.001, decay=0.05):
    n = noise(seconds, seed, kind, f, q, f_end)
    return shaped(n, attack=attack, decay=decay, sustain=0.0, release=min(0.02, seconds * 0.5))


def arpeggio(notes, step, length, **kw):
    return mix(*[(i * step, blip(nm, length, **kw), 1.0) for i, nm in enumerate(notes)])


def sfx_click():
    # a short wooden "tock" with a little tick on top
    return mix((0.0, tone('sine', 1500.0, 0.045, 900.0, attack=0.001, decay=0.012, sustain=0.0, release=0.01), 1.0),
               (0.0, hiss(0.012, 61, 'bp', 4000.0, q=1.2, decay=0.003), 0.35),
               (0.0, thump(420.0, 260.0, 0.05), 0.5))


def sfx_coin():
    return mix((0.0, blip('B5', 0.075, decay=0.05, sustain=0.6, release=0.01), 0.8),
               (0.065, blip('E6', 0.26, decay=0.08, sustain=0.2, release=0.08), 0.8),
               (0.065, sparkle('E7', 0.2), 0.25))


def sfx_coin_burst():
    notes = ['E6', 'G6', 'B6', 'E7', 'B6', 'E7', 'G7']
    parts = []
    for i, nm in enumerate(notes):
        parts.append((i * 0.06, blip(nm, 0.17, duty=0.2, decay=0.05, sustain=0.0, release=0.05), 0.7))
        parts.append((i * 0.06 + 0.025, sparkle(nm, 0.15), 0.25))
    return mix(*parts)


def sfx_ready():
    return arpeggio(['C5', 'E5', 'G5'], 0.16, 0.15, duty=0.5, decay=0.08, sustain=0.35, release=0.04)


def sfx_go():
    chord = [(0.0, blip(nm, 0.6, duty=0.5, soft=3000.0, decay=0.25, sustain=0.1, release=0.2), 0.45)
             for nm in ('C5', 'E5', 'G5', 'C6')]
    return mix(*chord, (0.0, hiss(0.25, 3, 'bp', 2500.0, f_end=6000.0, q=0.8, decay=0.08), 0.35),
               (0.0, thump(160.0, 60.0, 0.2), 0.4))


def sfx_fall():
    # a long sliding whistle down, wobbling as it goes
    return tone('pulse', 900.0, 0.9, 120.0, duty=0.5, vib=0.03, soft=2200.0, attack=0.01, decay=0.6, sustain=0.3,
                release=0.15)


def sfx_checkpoint():
    return mix((0.0, arpeggio(['G5', 'C6', 'E6', 'G6'], 0.08, 0.22, decay=0.1, sustain=0.2, release=0.08), 1.0),
               (0.24, sparkle('G7', 0.3), 0.2))


def sfx_star(k):
    base = [['C6', 'E6', 'G6'], ['D6', 'F#6', 'A6'], ['E6', 'G#6', 'B6', 'E7']][k]
    parts = []
    for i, nm in enumerate(base):
        parts.append((i * 0.07, blip(nm, 0.3, decay=0.08, sustain=0.15, release=0.1), 0.7))
        parts.append((i * 0.07, sparkle(nm, 0.3), 0.35))
    return mix(*parts)


def sfx_jump(k):
    # seven variants of a springy upward sweep, so that runs of jumps do not sound the same
    f0 = [260, 280, 300, 240, 320, 270, 290][k]
    f1 = [620, 700, 760, 560, 820, 680, 720][k]
    duty = [0.5, 0.25, 0.5, 0.25, 0.5, 0.125, 0.25][k]
    return tone('pulse', f0, 0.16 + 0.01 * (k % 3), f1, duty=duty, soft=2500.0, attack=0.003, decay=0.08,
                sustain=0.2, release=0.05)


def sfx_land(k):
    return mix((0.0, hiss(0.09 + 0.01 * (k % 3), 100 + k, 'lp', 900.0 + 150.0 * k, decay=0.02), 0.6),
               (0.0, thump(140.0 - 8.0 * k, 55.0, 0.1), 1.0))


def sfx_attack():
    # the sword's swish: noise through a band that sweeps down, over a low body
    return mix((0.0, hiss(0.22, 7, 'bp', 5000.0, f_end=900.0, q=1.5, attack=0.03, decay=0.08), 1.0),
               (0.0, tone('saw', 700.0, 0.16, 250.0, soft=1500.0, attack=0.01, decay=0.05, sustain=0.0,
                          release=0.04), 0.15))


def sfx_powerup():
    notes = ['C5', 'E5', 'G5', 'C6', 'E5', 'G5', 'C6', 'E6', 'G5', 'C6', 'E6', 'G6']
    return mix((0.0, arpeggio(notes, 0.045, 0.08, decay=0.04, sustain=0.3, release=0.02), 1.0),
               (0.5, sparkle('G7', 0.25), 0.2))


def sfx_win():
    melody = [('G5', 0.0, 0.14), ('C6', 0.15, 0.14), ('E6', 0.30, 0.14), ('G6', 0.45, 0.3), ('E6', 0.8, 0.14),
              ('G6', 0.95, 0.9)]
    parts = [(t, blip(nm, d, decay=0.1, sustain=0.45, release=0.06, vib=0.006 if d > 0.5 else 0.0), 0.6)
             for nm, t, d in melody]
    parts += [(0.95, tone('tri', note_hz(nm), 1.0, attack=0.005, decay=0.4, sustain=0.0, release=0.3), 0.5)
              for nm in ('C4', 'E4', 'G4')]
    parts += [(t, hiss(0.08, 11, 'hp', 3000.0, decay=0.02), 0.2) for t in (0.0, 0.45, 0.95)]
    return mix(*parts)


def sfx_cheer():
    # a bright "yay": a voice-like sweep (two detuned pulses under a formant-ish sine) and claps
    parts = [(0.0, tone('saw', 420.0, 0.55, 620.0, vib=0.02, soft=2000.0, attack=0.03, decay=0.3, sustain=0.5,
                        release=0.15), 0.35),
             (0.0, tone('pulse', 424.0, 0.55, 626.0, duty=0.3, soft=2000.0, attack=0.03, decay=0.3, sustain=0.5,
                        release=0.15), 0.2),
             (0.0, tone('sine', 1250.0, 0.55, 1500.0, attack=0.03, decay=0.3, sustain=0.5, release=0.15), 0.2)]
    parts += [(0.45 + i * 0.1, hiss(0.05, 20 + i, 'bp', 1800.0, q=0.9, decay=0.012), 0.6) for i in range(6)]
    return mix(*parts)


def sfx_gameover():
    parts = []
    for i, (nm, d) in enumerate((('G4', 0.35), ('F#4', 0.35), ('F4', 0.35), ('E4', 0.9))):
        last = i == 3
        parts.append((i * 0.38, blip(nm, d, duty=0.5, soft=2500.0, decay=0.3 if last else 0.15, sustain=0.5,
                                     release=0.35 if last else 0.08, vib=0.012 if last else 0.0), 0.5))
        parts.append((i * 0.38, tone('tri', note_hz(nm) / 2, d, attack=0.005, decay=0.3, sustain=0.5,
                                     release=0.35 if last else 0.08), 0.5))
    return mix(*parts)


def sfx_stomp():
    return mix((0.0, tone('pulse', 520.0, 0.18, 90.0, duty=0.5, soft=1800.0, attack=0.002, decay=0.06, sustain=0.0,
                          release=0.05), 0.6),
               (0.0, hiss(0.06, 31, 'lp', 2500.0, decay=0.015), 0.5),
               (0.0, thump(180.0, 60.0, 0.12), 0.7))


def sfx_slice():
    return mix((0.0, hiss(0.18, 41, 'bp', 6000.0, f_end=2500.0, q=1.2, attack=0.005, decay=0.05), 1.0),
               (0.06, tone('pulse', 700.0, 0.2, 200.0, duty=0.25, soft=2000.0, attack=0.002, decay=0.06,
                           sustain=0.0, release=0.05), 0.35))


def sfx_pop():
    return mix((0.0, tone('sine', 300.0, 0.12, 1200.0, attack=0.002, decay=0.05, sustain=0.0, release=0.03), 1.0),
               (0.02, hiss(0.05, 51, 'bp', 3000.0, q=1.0, decay=0.012), 0.4))


# name -> (file under res/, maker, mix entry). Every sound name the game plays.
EFFECTS = [
    ('click', 'sfx/click.wav', sfx_click, 'click'),
    ('coin_collect', 'sfx/coin.wav', sfx_coin, 'coin_collect'),
    ('ready', 'sfx/ready.wav', sfx_ready, 'ready'),
    ('go', 'sfx/go.wav', sfx_go, 'go'),
    ('fall', 'sfx/fall.wav', sfx_fall, 'fall'),
    ('checkpoint', 'sfx/checkpoint.wav', sfx_checkpoint, 'checkpoint'),
    ('map_1stars', 'sfx/star_1.wav', lambda: sfx_star(0), 'star'),
    ('map_2stars', 'sfx/star_2.wav', lambda: sfx_star(1), 'star'),
    ('map_3stars', 'sfx/star_3.wav', lambda: sfx_star(2), 'star'),
] + [('jump_%d' % (k + 1), 'sfx/jump_%d.wav' % (k + 1), (lambda k=k: sfx_jump(k)), 'jump') for k in range(7)] + \
    [('land_%d' % (k + 1), 'sfx/land_%d.wav' % (k + 1), (lambda k=k: sfx_land(k)), 'land') for k in range(7)] + [
    ('attack', 'sfx/attack.wav', sfx_attack, 'attack'),
    ('eat_item', 'sfx/powerup.wav', sfx_powerup, 'eat_item'),
    ('win', 'sfx/win.wav', sfx_win, 'win'),
    ('win_boy', 'sfx/win_boy.wav', sfx_cheer, 'win_boy'),
    ('gameover', 'sfx/gameover.wav', sfx_gameover, 'gameover'),
    ('enemy_stomp', 'sfx/enemy_stomp.wav', sfx_stomp, 'enemy_stomp'),
    ('enemy_slice', 'sfx/enemy_slice.wav', sfx_slice, 'enemy_slice'),
    ('enemy_fly_pop', 'sfx/enemy_fly_pop.wav', sfx_pop, 'enemy_fly_pop'),
]
# name -> (file under res/, theme): the menu and world map, then one theme per world-map page
MUSIC = [
    ('bg_music_menu', 'music/menu.wav', 'menu'),
    ('bg_music_1', 'music/meadow.wav', 'meadow'),
    ('bg_music_2', 'music/desert.wav', 'desert'),
    ('bg_music_3', 'music/snow.wav', 'snow'),
]
COIN_BURST_MP3 = 'sfx/sfx_collect_coin.mp3'


def sound_files():
    """(sound name, file under res/) of every sound in sound.json."""
    return [(name, path) for name, path, *_ in EFFECTS + MUSIC]


def write_effects(res_dir, lame='lame'):
    os.makedirs(os.path.join(res_dir, 'sfx'), exist_ok=True)
    for _, path, make, kind in EFFECTS:
        write_wav(os.path.join(res_dir, path), finish(make(), MIX[kind]))
    tmp = os.path.join(res_dir, 'sfx', '.coin_burst.wav')
    write_wav(tmp, finish(sfx_coin_burst(), MIX['coin_burst']))
    out = os.path.join(res_dir, COIN_BURST_MP3)
    try:
        # the LAME header records the encoder's delay and padding, so decoders play the burst
        # from its first sample; at 44.1 kHz the delay is half as long for those that ignore it
        # (the low-pass keeps the encoder's own noise out of the band above 10 kHz)
        subprocess.run([lame, '--quiet', '-m', 'm', '--resample', '44.1', '-b', '96', '--lowpass', '9.5',
                        '--noreplaygain', tmp, out], check=True)
    finally:
        os.remove(tmp)


def write_music(res_dir, theme):
    os.makedirs(os.path.join(res_dir, 'music'), exist_ok=True)
    path = [p for _, p, t in MUSIC if t == theme][0]
    loop = music.render(theme)
    write_wav(os.path.join(res_dir, path), music.master(loop, MUSIC_LUFS, PEAK))
