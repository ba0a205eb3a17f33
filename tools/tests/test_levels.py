"""The level compiler on small maps: which polylines and tiles a drawing gives, and the
mistakes it refuses. Run: python3 -m unittest discover tools/tests"""

import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from content import levels, tileset as ts  # noqa: E402

T = ts.TILE
HEAD = 'theme: meadow\nmusic: bg_music_1\nbackground: meadow_sky meadow_far\n'


def level(rows, head=HEAD):
    """A 15-row map whose last rows are the given ones, with the markers and stars it needs."""
    width = max(len(r) for r in rows)
    body = ['.' * width] * (15 - len(rows) - 1) + ['P*W*D*'.ljust(width, '.')] + [r.ljust(width, '.') for r in rows]
    return head + 'map:\n' + '\n'.join(body) + '\n'


def polylines(info, name):
    return [pts for n, pts in info['polylines'] if n == name]


class Outlines(unittest.TestCase):
    def test_a_step_on_flat_ground_is_one_open_line_over_the_top(self):
        _, info = levels.compile_level(level(['....##....', '##########']))
        lines = polylines(info, 'ground')
        self.assertEqual(len(lines), 1)
        y = 14 * T  # the top of the bottom row
        # map borders are not outlined: the line runs from the left edge to the right edge
        self.assertEqual(lines[0], [(0, y), (4 * T, y), (4 * T, y - T), (6 * T, y - T), (6 * T, y), (10 * T, y)])

    def test_a_floating_block_is_a_closed_loop(self):
        _, info = levels.compile_level(level(['...##.....', '..........', '##########']))
        loops = [p for p in polylines(info, 'ground') if p[0] == p[-1]]
        self.assertEqual(len(loops), 1)
        xs = sorted({x for x, _ in loops[0]})
        self.assertEqual(xs, [3 * T, 5 * T])

    def test_a_plank_run_is_one_way_along_its_top(self):
        _, info = levels.compile_level(level(['..===.....', '..........', '##########']))
        self.assertEqual(polylines(info, 'ow'), [[(2 * T, 12 * T), (5 * T, 12 * T)]])

    def test_spikes_on_the_ground_are_deadly_on_top_and_sides_only(self):
        _, info = levels.compile_level(level(['...^^.....', '##########']))
        die = polylines(info, 'die')
        self.assertEqual(len(die), 1)
        top = 13 * T + levels.SPIKE_DEPTH
        self.assertEqual(die[0], [(3 * T, 14 * T), (3 * T, top), (5 * T, top), (5 * T, 14 * T)])

    def test_a_slope_is_a_diagonal_of_the_ground_line(self):
        _, info = levels.compile_level(level(['.../#\\....', '##########']))
        y = 14 * T
        self.assertEqual(polylines(info, 'ground'),
                         [[(0, y), (3 * T, y), (4 * T, y - T), (5 * T, y - T), (6 * T, y), (10 * T, y)]])

    def test_a_hot_floor_is_cut_out_of_the_ground_line_and_kills_on_its_top(self):
        _, info = levels.compile_level(level(['..__......', '##########']))
        top = 13 * T
        self.assertEqual(polylines(info, 'die_bot'), [[(2 * T, top), (4 * T, top)]])
        for line in polylines(info, 'ground'):
            self.assertFalse(any(top == y and 2 * T < x < 4 * T for x, y in line), line)

    def test_wall_spikes_kill_in_front_of_their_wall_and_at_their_ends(self):
        _, info = levels.compile_level(level(['....<#....', '##########']))
        face = 5 * T - (T - levels.SPIKE_DEPTH)
        self.assertEqual(polylines(info, 'die_right'), [[(face, 14 * T), (face, 13 * T)]])
        self.assertEqual(polylines(info, 'die'), [[(face, 13 * T), (5 * T, 13 * T)]])

    def test_ceiling_spikes_kill_the_head_below_them_and_anything_at_their_ends(self):
        _, info = levels.compile_level(level(['....vv....', '..........', '##########']))
        tips = 13 * T - levels.SPIKE_DEPTH
        self.assertEqual(polylines(info, 'die_top'), [[(6 * T, tips), (4 * T, tips)]])
        ends = polylines(info, 'die')
        self.assertEqual(len(ends), 1)
        self.assertEqual((ends[0][0], ends[0][-1]), ((4 * T, tips), (6 * T, tips)))

    def test_a_pool_is_deadly_at_its_surface(self):
        _, info = levels.compile_level(level(['##~~~##', '##~~~##']))
        die = polylines(info, 'die')
        self.assertEqual(len(die), 1)
        self.assertEqual(min(y for _, y in die[0]), 13 * T + levels.LIQUID_SURFACE)


class Tiles(unittest.TestCase):
    def test_ground_tiles_follow_their_open_sides(self):
        tmx, info = levels.compile_level(level(['.#.', '###']))
        terrain = info['layers']['terrain']
        W = info['width']
        lone_top = terrain[13 * W + 1] - 1
        self.assertEqual(lone_top, ts.ground_id('meadow', True, False, True, True))
        # the bottom row touches the map's bottom, which counts as closed
        self.assertEqual(terrain[14 * W + 0] - 1, ts.ground_id('meadow', True, False, False, False))

    def test_the_output_is_a_tiled_map_with_csv_layers_and_tile_objects(self):
        tmx, _ = levels.compile_level(level(['..2..K..t', '#########']))
        root = ET.fromstring(tmx)
        self.assertEqual((root.get('orientation'), root.get('tilewidth'), root.get('tileheight')), ('orthogonal', '72', '72'))
        self.assertTrue(all(d.get('encoding') == 'csv' for d in root.iter('data')))
        groups = {g.get('name'): g for g in root.iter('objectgroup')}
        enemy = groups['enemies'].find('object')
        # a tile object's y is its bottom edge: the ground's top
        self.assertEqual((enemy.get('gid'), enemy.get('y')), (str(ts.object_id('ene2') + 1), str(14 * T)))
        self.assertEqual(groups['save_point'].find('object').get('height'), str(ts.object_size('flag')[1]))
        props = {p.get('name'): p.get('value') for p in root.find('properties')}
        self.assertEqual(props['bg_1'], '["meadow_sky",-3,"0.1"]')
        self.assertEqual(props['bg_2'], '["meadow_far",-2,"0.3"]')


class Header(unittest.TestCase):
    def test_the_rules_of_a_level_become_typed_map_properties(self):
        head = HEAD + 'player_speed: 10.5\nspeed_scroll_map: 2.5\nkeep_jump_higher: yes\n'
        tmx, _ = levels.compile_level(level(['##########'], head))
        props = {p.get('name'): (p.get('type'), p.get('value')) for p in ET.fromstring(tmx).find('properties')}
        self.assertEqual(props['player_speed'], ('float', '10.5'))
        self.assertEqual(props['speed_scroll_map'], ('float', '2.5'))
        self.assertEqual(props['keep_jump_higher'], ('bool', 'true'))
        self.assertEqual(props['music'], (None, 'bg_music_1'))

    def test_a_hands_off_stretch_is_two_points_at_its_columns(self):
        _, info = levels.compile_level(level(['##########'], HEAD + 'no_touch: 3-7\n'))
        points = {m[1]: m[2] for m in info['markers']}
        self.assertEqual((points['disable_touch_start'], points['disable_touch_end']), (3 * T, 7 * T))

    def test_a_flyer_takes_its_path_from_its_character(self):
        tmx, _ = levels.compile_level(level(['..F..A....', '##########'], HEAD + 'fly A: 288x0\n'))
        groups = {g.get('name'): g for g in ET.fromstring(tmx).iter('objectgroup')}
        paths = [(o.get('name'), o.get('type')) for o in groups['enemies'].findall('object')]
        self.assertEqual(paths, [('ene_fly', '0x144'), ('ene_fly', '288x0')])


class Mistakes(unittest.TestCase):
    def expect(self, text, fragment):
        with self.assertRaises(levels.LevelError) as cm:
            levels.compile_level(text, 'lv_test.txt')
        self.assertIn('lv_test.txt', str(cm.exception))
        self.assertIn(fragment, str(cm.exception))

    def test_a_level_needs_three_stars(self):
        self.expect(level(['*.........', '##########']), 'three dumpling stars')

    def test_a_level_must_be_taller_than_the_tallest_screen(self):
        self.expect(HEAD + 'map:\nP*W*D*\n######\n', 'rows')

    def test_unknown_characters_are_named_with_their_place(self):
        self.expect(level(['....Q.....', '##########']), "'Q'")

    def test_shapes_that_cannot_stand_are_refused(self):
        for rows, fragment in ((['....../...', '..........', '##########'], 'ground under it'),
                               (['..#.......', '.._.......', '##########'], 'hot floor'),
                               (['....<.....', '##########'], 'wall to their right'),
                               (['.....>....', '##########'], 'wall to their left')):
            with self.subTest(fragment=fragment):
                self.expect(level(rows), fragment)

    def test_the_markers_appear_once(self):
        self.expect(level(['P.........', '##########']), "'P'")


if __name__ == '__main__':
    unittest.main()
