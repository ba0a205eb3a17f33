"""The playability check (content/playable.py) on small courses built to fail one way each, and
every shipped level through it: the door reached from the start and from every checkpoint,
each star on a run that goes on to the door, checkpoints at most 30 s of play apart.
Run: python3 -m unittest discover tools/tests"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from content import herofigures as hf, levels, playable, tileset as ts  # noqa: E402

T = ts.TILE
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(HERE, 'levels')
DATA_MAP = os.path.join(os.path.dirname(HERE), 'data', 'res', 'map')
SHIPPED = 30   # three pages of ten on the world map
PAGES = {1: ('meadow', 'bg_music_1'), 2: ('desert', 'bg_music_2'), 3: ('snow', 'bg_music_3')}


def course(middle, head='', height=15):
    """A flat run with the hero's start on the left, three stars on the ground just after it
    and the door on the right; middle: {row offset above the ground (0 = the ground row, 1 =
    the row the hero runs in): text} drawn from column 12 on."""
    width = 12 + max(len(t) for t in middle.values()) + 14
    rows = [['.'] * width for _ in range(height)]
    ground = height - 3
    for r in range(ground, height):
        for c in range(width):
            rows[r][c] = '#'
    run = ground - 1
    rows[run][2] = 'P'
    for c in (5, 6, 7):
        rows[run][c] = '*'
    rows[run][width - 8], rows[run][width - 4] = 'W', 'D'
    for up, text in middle.items():
        for k, ch in enumerate(text):
            if ch != ' ':
                r = ground - up
                rows[r][12 + k] = ch
                if up == 0 and ch == '.':
                    # a gap goes all the way down
                    for rr in range(ground, height):
                        rows[rr][12 + k] = '.'
    text = 'theme: meadow\nmusic: bg_music_1\nbackground: meadow_sky\n' + head + 'map:\n'
    return text + '\n'.join(''.join(r) for r in rows) + '\n'


def report(text):
    _, info = levels.compile_level(text, 'lv_test.txt')
    return playable.check(info, 'lv_test.txt')


class TheCheck(unittest.TestCase):
    def test_a_flat_run_is_playable(self):
        rep = report(course({0: '#' * 20}))
        self.assertTrue(rep.ok(), str(rep))
        self.assertEqual(rep.stars, [True] * 3)

    def test_a_gap_is_cleared_only_at_a_speed_that_carries_the_jump_over_it(self):
        # four tiles (288 points): a full jump covers 52 frames, 390 points at the usual run
        gap = {0: '##########....##########'}
        self.assertTrue(report(course(gap)).door)
        slow = report(course(gap, 'player_speed: 5\n'))
        self.assertFalse(slow.door)
        self.assertIn('gap', ' '.join(slow.problems))
        self.assertGreater(4 * T, hf.run_per_frame(5) * len(hf.FULL))

    def test_a_wall_higher_than_a_jump_leaves_the_hero_stuck(self):
        for tiles, passes in ((2, True), (4, False)):
            with self.subTest(tiles=tiles):
                wall = {k: '          ' + '#' * 30 for k in range(1, tiles + 1)}
                rep = report(course({**wall, 0: '#' * 40}))
                self.assertEqual(rep.door, passes, str(rep))
                if not passes:
                    self.assertIn('stuck at its foot', ' '.join(rep.problems))

    def test_a_roof_over_a_gap_that_stops_every_jump_blocks_the_way(self):
        # a gap of four tiles, two tiles of room under a roof too thick to jump onto: the head
        # meets it 39 points up
        gap = {0: '##########....##########'}
        self.assertTrue(report(course(gap)).door)
        roofed = {**gap, 3: '#' * 24, 4: '#' * 24, 5: '#' * 24}
        rep = report(course(roofed))
        self.assertFalse(rep.door, str(rep))

    def test_deadly_ground_is_jumped_and_a_field_too_long_to_jump_is_not(self):
        self.assertTrue(report(course({1: '          ^^          '})).door)
        self.assertFalse(report(course({1: '     ' + '^' * 12 + '     '})).door)

    def test_checkpoints_are_at_most_thirty_seconds_of_play_apart(self):
        # 280 columns of flat run: about 2600 frames from the start to the door
        long_run = {0: '#' * 280}
        rep = report(course(long_run))
        self.assertTrue(rep.door)
        self.assertTrue(any('checkpoints are at most' in p for p in rep.problems), str(rep))
        flagged = report(course({0: '#' * 280, 1: ' ' * 140 + 'K'}))
        self.assertTrue(flagged.ok(), str(flagged))
        self.assertLessEqual(flagged.longest, playable.CHECKPOINT_FRAMES)

    def test_a_star_out_of_reach_is_named(self):
        text = course({0: '#' * 20})
        # the three stars moved: one far up in the sky, out of any jump's reach
        lines = text.split('\n')
        m = lines.index('map:') + 1
        run = m + 11
        lines[run] = lines[run].replace('*', '.', 1)
        lines[m + 1] = lines[m + 1][:30] + '*' + lines[m + 1][31:]
        rep = report('\n'.join(lines))
        self.assertEqual(sorted(rep.stars), [False, True, True])
        self.assertIn('cannot be taken', ' '.join(rep.problems))


class ShippedLevels(unittest.TestCase):
    """The levels of the game: lv_1 to lv_30, each compiled as data/ holds it, playable by the
    check, with the music and scenery of its page of the world map."""

    @classmethod
    def setUpClass(cls):
        cls.compiled = {}
        for n in range(1, SHIPPED + 1):
            name = 'lv_%d.txt' % n
            with open(os.path.join(LEVELS, name)) as f:
                cls.compiled[n] = levels.compile_level(f.read(), name)

    def test_there_are_thirty_levels_and_no_others(self):
        names = sorted(n for n in os.listdir(LEVELS) if n.endswith('.txt'))
        self.assertEqual(names, sorted('lv_%d.txt' % n for n in range(1, SHIPPED + 1)))

    def test_data_holds_each_level_as_compiled(self):
        for n, (tmx, _) in self.compiled.items():
            with self.subTest(level=n):
                with open(os.path.join(DATA_MAP, 'lv_%d.tmx' % n)) as f:
                    self.assertEqual(f.read(), tmx, 'run python3 tools/make_content.py')

    def test_each_level_has_its_pages_music_scenery_and_terrain(self):
        for n, (_, info) in self.compiled.items():
            theme, music = PAGES[(n - 1) // 10 + 1]
            with self.subTest(level=n):
                head = info['head']
                self.assertEqual(head['theme'], theme)
                self.assertEqual(head['music'], music)
                self.assertTrue(all(b.startswith(theme + '_') for b in head['background'].split()))

    def test_each_level_has_a_checkpoint_a_door_and_three_stars(self):
        for n, (_, info) in self.compiled.items():
            with self.subTest(level=n):
                self.assertGreaterEqual(len(info['saves']), 1)
                self.assertEqual(sum(1 for m in info['markers'] if m[1] == 'door'), 1)
                self.assertEqual(sum(row.count('*') for row in info['rows']), 3)

    def test_each_level_passes_the_check(self):
        for n, (_, info) in self.compiled.items():
            with self.subTest(level=n):
                rep = playable.check(info, 'lv_%d.txt' % n)
                self.assertTrue(rep.ok(), str(rep))
                self.assertTrue(rep.door)
                self.assertEqual(rep.stars, [True] * 3)
                self.assertLessEqual(rep.longest, playable.CHECKPOINT_FRAMES)


if __name__ == '__main__':
    unittest.main()
