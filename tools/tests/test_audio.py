"""The sounds as shipped in data/res: every effect and music loop measured against the limits of
a good mix (peak, loudness next to the music, silence before the sound, harsh highs, a clean
ending, a seamless loop of a minute or more), and the measuring tool itself on signals whose
figures are known. Run: python3 -m unittest discover tools/tests"""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from content import audio  # noqa: E402
from content import audiocheck as ac  # noqa: E402
from content import music  # noqa: E402
from content import synth as sy  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'data', 'res')
RATE = 22050

PEAK_MAX = -1.0            # dBFS: headroom for the player's mixer
LEAD_MAX_MS = 5            # a sound starts when it is played
UNTAGGED_LEAD_MAX_MS = 60  # the MP3 on a decoder that ignores its header (the codec's own delay)
HF_MAX = -50.0             # dB of the energy above 10 kHz: nothing folded back, no raw noise
EDGE_MAX = -40.0           # dBFS of an effect's first sample: it starts from silence
LAST_MAX = -60.0           # dBFS of an effect's last sample: it fades out, no click
MUSIC_LUFS = (-20.0, -16.0)
MUSIC_SPREAD = 1.5         # LU between the loudest and the quietest theme
MUSIC_SECONDS = 60.0
SEAM_MAX = 1.0             # the step over the loop point, against the piece's own largest steps
SEAM_SILENCE_MAX_MS = 2
HOLE_MAX_MS = 20           # no silence anywhere in a loop longer than this
EFFECT_ABOVE_MUSIC = 1.5   # LU: no effect louder than the music by more than this
EFFECT_BELOW_MUSIC = 9.0   # LU: nor so quiet that the music drowns it
FREQUENT = ('jump_', 'land_', 'click', 'coin_collect')  # heard all the time: never above the music


def sine(f, seconds, amp):
    return [amp * sy.SINE[int(f * i / RATE * sy.N) % sy.N] for i in range(int(seconds * RATE))]


def naive_square(f0, f1, seconds):
    """A square wave made the naive way: every harmonic, also those beyond Nyquist."""
    n = int(seconds * RATE)
    ph = 0.0
    out = []
    for i in range(n):
        ph += (f0 + (f1 - f0) * i / n) / RATE
        ph -= int(ph)
        out.append(0.5 if ph < 0.5 else -0.5)
    return out


class TheMeasures(unittest.TestCase):
    def test_a_sine_at_minus_20_dbfs_reads_minus_23_lufs(self):
        # the reference of the loudness standard: a 997 Hz sine of -20 dBFS peak is -23.0 LUFS
        self.assertAlmostEqual(ac.loudness(RATE, sine(997.0, 3.0, 0.1)), -23.0, delta=0.1)

    def test_loudness_ignores_silence_around_a_sound(self):
        tone = sine(997.0, 4.0, 0.1)
        padded = [0.0] * RATE + tone + [0.0] * (3 * RATE)
        self.assertAlmostEqual(ac.loudness(RATE, padded), ac.loudness(RATE, tone), delta=0.5)

    def test_a_click_is_rated_by_how_loud_it_is_while_it_sounds(self):
        short = sine(997.0, 0.05, 0.1)
        self.assertAlmostEqual(ac.loudness(RATE, short), -23.0, delta=0.5)

    def test_folded_harmonics_show_above_10_khz_and_the_band_limited_sweep_has_none(self):
        naive = ac.measure(RATE, naive_square(900.0, 120.0, 0.5))
        ours = ac.measure(RATE, sy.tone('pulse', 900.0, 0.5, 120.0, attack=0.005, decay=1.0, release=0.02))
        self.assertGreater(naive['hf_db'], -30.0)
        self.assertLess(ours['hf_db'], -70.0)

    def test_leading_silence_and_a_cut_ending(self):
        m = ac.measure(RATE, [0.0] * int(0.05 * RATE) + sine(440.0, 0.2006, 0.5))
        self.assertEqual(m['lead_ms'], 50)
        self.assertGreater(m['last_dbfs'], -20.0)  # cut off mid-wave

    def test_a_loop_cut_mid_wave_has_a_step_at_its_seam(self):
        cut = ac.measure(RATE, sine(441.0, 1.013, 0.5), loop=True)
        whole = ac.measure(RATE, sine(441.0, 1.0, 0.5), loop=True)  # 441 whole periods
        self.assertGreater(cut['seam_vs_inside'], 5.0)
        self.assertLessEqual(whole['seam_vs_inside'], 1.05)
        self.assertEqual(whole['seam_silence_ms'], 0)

    def test_silence_at_both_ends_of_a_loop_adds_up_over_the_seam(self):
        xs = [0.0] * int(0.012 * RATE) + sine(441.0, 1.0, 0.5) + [0.0] * int(0.020 * RATE)
        m = ac.measure(RATE, xs, loop=True)
        self.assertEqual(m['seam_silence_ms'], 32)
        self.assertAlmostEqual(m['longest_quiet_ms'], 32, delta=1)  # in whole milliseconds


class TheFinishing(unittest.TestCase):
    """What the content build does to every sound before writing it."""

    def test_an_effect_loses_its_leading_silence_fades_to_zero_and_meets_its_loudness(self):
        raw = [0.0] * int(0.08 * RATE) + sine(660.0, 0.3, 0.9)  # silent start, cut off mid-wave
        done = audio.finish(raw, -20.0)
        m = ac.measure(RATE, done)
        self.assertEqual(m['lead_ms'], 0)
        self.assertEqual(done[-1], 0.0)
        self.assertAlmostEqual(m['lufs'], -20.0, delta=0.3)

    def test_an_effect_too_peaky_for_its_loudness_stops_at_the_ceiling(self):
        done = audio.finish(sine(660.0, 0.3, 0.5), -3.0)
        self.assertLessEqual(max(abs(v) for v in done), audio.PEAK + 1e-12)

    def test_a_loop_is_brought_to_its_loudness_and_its_peaks_dip_under_the_ceiling(self):
        loop = sine(441.0, 2.0, 0.1)
        burst = int(0.7 * RATE)
        swell = sy.envelope(2000, attack=0.04, decay=1.0, release=0.04)  # one loud moment, smoothly
        loop[burst:burst + 2000] = [v * (1.0 + 7.0 * w) for v, w in zip(loop[burst:burst + 2000], swell)]
        done = music.master(loop, -18.0, audio.PEAK)
        m = ac.measure(RATE, done, loop=True)
        self.assertLessEqual(max(abs(v) for v in done), audio.PEAK + 1e-12)
        self.assertAlmostEqual(m['lufs'], -18.0, delta=0.5)
        self.assertLess(m['hf_db'], -70.0)  # turned down, not clipped
        self.assertLessEqual(m['seam_vs_inside'], 1.05)


class TheShippedSounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which('lame') is None:
            raise unittest.SkipTest('lame is not installed (scripts/install-deps.sh installs it)')
        cls.results = ac.measure_all(RES)
        cls.music = [(n, m) for n, _, m in cls.results if ac.is_music(n)]
        cls.effects = [(n, m) for n, _, m in cls.results if not ac.is_music(n)]
        cls.music_lufs = sum(m['lufs'] for _, m in cls.music) / len(cls.music)

    def each(self, rows, check):
        for name, m in rows:
            with self.subTest(sound=name):
                check(name, m)

    def test_every_listed_sound_is_measured(self):
        listed = {n for n, _ in ac.sound_list(RES)}
        self.assertEqual(listed, {n for n, _, _ in self.results} - {'sfx/sfx_collect_coin.mp3'})
        self.assertIn('sfx/sfx_collect_coin.mp3', {n for n, _, _ in self.results})
        self.assertGreaterEqual(len(self.music), 4)  # the menu and a theme per world-map page

    def test_nothing_peaks_into_the_headroom(self):
        self.each(self.music + self.effects, lambda n, m: self.assertLessEqual(m['peak_dbfs'], PEAK_MAX))

    def test_every_sound_starts_at_once(self):
        self.each(self.music + self.effects, lambda n, m: self.assertLessEqual(m['lead_ms'], LEAD_MAX_MS))

    def test_nothing_has_energy_above_10_khz(self):
        self.each(self.music + self.effects, lambda n, m: self.assertLessEqual(m['hf_db'], HF_MAX))

    def test_effects_start_from_silence_and_fade_out(self):
        def check(name, m):
            self.assertLessEqual(m['first_dbfs'], EDGE_MAX)
            self.assertLessEqual(m['last_dbfs'], LAST_MAX)
        self.each(self.effects, check)

    def test_the_themes_are_equally_loud(self):
        self.each(self.music, lambda n, m: self.assertTrue(MUSIC_LUFS[0] <= m['lufs'] <= MUSIC_LUFS[1], m['lufs']))
        spread = max(m['lufs'] for _, m in self.music) - min(m['lufs'] for _, m in self.music)
        self.assertLessEqual(spread, MUSIC_SPREAD)

    def test_effects_sit_with_the_music(self):
        top = self.music_lufs + EFFECT_ABOVE_MUSIC
        bottom = self.music_lufs - EFFECT_BELOW_MUSIC

        def check(name, m):
            self.assertLessEqual(m['lufs'], top)
            self.assertGreaterEqual(m['lufs'], bottom)
            if name.startswith(FREQUENT):
                self.assertLessEqual(m['lufs'], self.music_lufs)
        self.each(self.effects, check)

    def test_the_loops_are_long_and_seamless(self):
        def check(name, m):
            self.assertGreaterEqual(m['seconds'], MUSIC_SECONDS)
            self.assertLessEqual(m['seam_vs_inside'], SEAM_MAX)
            self.assertLessEqual(m['seam_silence_ms'], SEAM_SILENCE_MAX_MS)
            self.assertLessEqual(m['longest_quiet_ms'], HOLE_MAX_MS)
        self.each(self.music, check)

    def test_the_mp3_tells_decoders_where_the_sound_starts(self):
        path = os.path.join(RES, 'sfx', 'sfx_collect_coin.mp3')
        header = ac.mp3_header(path)
        self.assertTrue(header['tagged'])
        self.assertGreater(header['delay'], 0)
        m = dict((n, m) for n, _, m in self.results)['sfx/sfx_collect_coin.mp3']
        self.assertLessEqual(m['untagged_lead_ms'], UNTAGGED_LEAD_MAX_MS)


if __name__ == '__main__':
    unittest.main()
