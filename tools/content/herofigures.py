"""How the hero moves, measured in the game: the figures the level checks (playable.py) plan
with. They come from headless runs of the real game on a flat level (tarbo --headless --taps
--trace) and are kept here as numbers so that the checks need no build; re-measure them with

  python3 tools/content/herofigures.py build/release/tarbo

which prints this module's tables from fresh runs (paste them over the ones below when the
hero's physics has changed on purpose).

Units are points and frames of 1/60 s; y is up."""

import json
import os
import subprocess
import sys
import tempfile

# run speed in points a frame for the map property "player_speed" s: the wheel turns at s rad/s
# of physics time, its radius is 10 and the physics world runs 5 times faster than the clock
RUN_PER_SPEED = 5.0 / 6.0
DEFAULT_SPEED = 9.0

# up a 45-degree slope the hero keeps its wheel speed along the slope: x advances this share of
# the run (63.3 of 90 measured); down a slope it runs at full speed
SLOPE_UP_SHARE = 0.703

# after the hero has been stopped by a wall it gets its speed back this fast (points a frame,
# each frame): quickly on the ground (the wheel grips), slowly in the air (a small push)
GROUND_ACCEL = 0.61
AIR_ACCEL = 0.30

# gravity on a falling hero, points a frame each frame
GRAVITY = 0.6806

# a ground jump is still allowed this many frames after running off an edge
GRACE_FRAMES = 12

# the hero's collision shape around its position (the bottom of its wheel): 10 points either
# side, 85 up; the terrain's edges are 10 thick below their line, so walls stand 10 points out
# and ceilings hang 20 points lower than drawn
HALF_WIDTH = 10.0
HEIGHT = 85.0
EDGE = 10.0
# a ledge no higher than this above the hero's feet is rolled over; a higher one is a wall
STEP_UP = 10.0

# the cloud: the climb speed grows by 5 (physics units a second) each frame the touch is held
# and falls by 7 each frame it is not; a point a frame is 12 such units; the flight speed ahead
# is 100 units, 8.33 points a frame
FLY_UP = 5.0
FLY_DOWN = 7.0
FLY_UNITS_PER_POINT = 12.0
FLY_RUN = 100.0 / 12.0

# Height above take-off, frame by frame from the frame of the touch, until the hero is back at
# its take-off height (a jump's frame 1 is the frame in which the touch goes down). FULL: the
# jump every level without "keep_jump_higher" gives, and a held touch in one with it; HELD[h]:
# the touch released after h frames in a level with "keep_jump_higher" (releasing cuts the rise).
FULL = [17.61, 34.54, 50.79, 66.36, 81.25, 95.46, 108.98, 121.83, 133.99, 145.48, 156.28, 166.41, 175.85, 184.62,
        192.7, 200.1, 206.82, 212.86, 218.22, 222.9, 226.9, 230.22, 232.86, 234.82, 236.09, 236.69, 236.61, 235.84,
        234.4, 232.27, 229.47, 225.98, 221.81, 216.96, 211.43, 205.22, 198.34, 190.77, 182.52, 173.58, 163.97, 153.68,
        142.71, 131.05, 118.72, 105.7, 92.01, 77.63, 62.58, 46.84, 30.42, 13.32]
HELD = {
    1: [17.61, 25.39, 33.24, 40.32, 46.66, 52.3, 57.23, 61.48, 65.04, 67.91, 70.1, 71.61, 72.43, 72.58, 72.04, 70.83,
        68.93, 66.36, 63.1, 59.16, 54.54, 49.24, 43.26, 36.6, 29.26, 21.24, 12.54, 3.15],
    2: [17.61, 34.54, 42.0, 49.5, 56.23, 62.24, 67.53, 72.12, 76.03, 79.24, 81.78, 83.63, 84.79, 85.28, 85.09, 84.21,
        82.66, 80.42, 77.5, 73.9, 69.63, 64.67, 59.03, 52.71, 45.71, 38.02, 29.66, 20.62, 10.9, 0.49],
    4: [17.61, 34.54, 50.79, 66.36, 73.18, 79.98, 86.03, 91.34, 95.95, 99.86, 103.08, 105.62, 107.47, 108.64, 109.13,
        108.93, 108.06, 106.5, 104.27, 101.35, 97.75, 93.47, 88.51, 82.87, 76.55, 69.55, 61.87, 53.51, 44.47, 34.74,
        24.34, 13.26, 1.49],
    6: [17.61, 34.54, 50.79, 66.36, 81.25, 95.46, 101.63, 107.74, 113.09, 117.72, 121.65, 124.88, 127.42, 129.27,
        130.44, 130.93, 130.74, 129.86, 128.31, 126.07, 123.15, 119.55, 115.28, 110.32, 104.68, 98.36, 91.36, 83.67,
        75.31, 66.27, 56.55, 46.15, 35.06, 23.3, 10.85],
    10: [17.61, 34.54, 50.79, 66.36, 81.25, 95.46, 108.98, 121.83, 133.99, 145.48, 150.38, 155.09, 159.07, 162.32,
         164.88, 166.74, 167.92, 168.41, 168.22, 167.34, 165.79, 163.55, 160.64, 157.04, 152.76, 147.8, 142.16,
         135.84, 128.84, 121.16, 112.8, 103.76, 94.03, 83.63, 72.54, 60.78, 48.34, 35.21, 21.4, 6.92],
    14: [17.61, 34.54, 50.79, 66.36, 81.25, 95.46, 108.98, 121.83, 133.99, 145.48, 156.28, 166.41, 175.85, 184.62,
         188.24, 191.56, 194.15, 196.03, 197.22, 197.72, 197.53, 196.66, 195.11, 192.87, 189.95, 186.36, 182.08,
         177.12, 171.48, 165.16, 158.16, 150.48, 142.12, 133.07, 123.35, 112.95, 101.86, 90.1, 77.65, 64.53, 50.72,
         36.24, 21.07, 5.22],
    18: [17.61, 34.54, 50.79, 66.36, 81.25, 95.46, 108.98, 121.83, 133.99, 145.48, 156.28, 166.41, 175.85, 184.62,
         192.7, 200.1, 206.82, 212.86, 215.21, 217.13, 218.34, 218.85, 218.67, 217.8, 216.25, 214.02, 211.1, 207.51,
         203.23, 198.27, 192.63, 186.31, 179.31, 171.63, 163.27, 154.22, 144.5, 134.1, 123.02, 111.25, 98.8, 85.68,
         71.87, 57.39, 42.22, 26.37, 9.84],
}


def run_per_frame(speed):
    """Points a frame the hero runs at on flat ground for the level's "player_speed"."""
    return speed * RUN_PER_SPEED


def apex(hold=None):
    """The highest point of a jump above its take-off (hold: frames held in a level with
    "keep_jump_higher", None for the full jump)."""
    return max(FULL if hold is None else HELD[hold])


# ---- re-measuring -------------------------------------------------------------------------
def _flat_level(keep):
    width = 120
    rows = [['.'] * width for _ in range(15)]
    for c in range(width):
        for r in (12, 13, 14):
            rows[r][c] = '#'
    rows[11][2], rows[11][width - 12], rows[11][width - 8] = 'P', 'W', 'D'
    for c in (20, 40, 60):
        rows[2][c] = '*'
    head = 'theme: meadow\nmusic: bg_music_1\nbackground: meadow_sky\n'
    if keep:
        head += 'keep_jump_higher: yes\n'
    return head + 'map:\n' + '\n'.join(''.join(r) for r in rows) + '\n'


def _linked_copy(src, dst, descend):
    """dst mirrors src with symbolic links; folders named in descend are made, not linked, so
    that files can be added inside them."""
    for name in os.listdir(src):
        s, d = os.path.join(src, name), os.path.join(dst, name)
        if name in descend and os.path.isdir(s):
            os.makedirs(d)
            _linked_copy(s, d, descend)
        else:
            os.symlink(s, d)


def measure(tarbo, data):
    """Jump heights from real runs: {hold or 0 (full): [height per frame]}."""
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from content import levels
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        # the data folder as links, with the flat test level beside the real ones
        _linked_copy(data, tmp, ('res', 'map'))
        res = os.path.join(tmp, 'res')
        for hold in [0] + sorted(HELD):
            tmx, _ = levels.compile_level(_flat_level(hold > 0), 'flat')
            path = os.path.join(res, 'map', 'lv_99.tmx')
            if os.path.lexists(path):
                os.remove(path)
            with open(path, 'w') as f:
                f.write(tmx)
            trace = os.path.join(tmp, 'trace.jsonl')
            subprocess.run([tarbo, '--data', tmp, '--save-dir', os.path.join(tmp, 'save'), '--headless', '--mute',
                            '--level', '99', '--frames', '700', '--taps', '300:%d' % max(hold, 1), '--trace', trace],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            frames = {}
            with open(trace) as f:
                for line in f:
                    d = json.loads(line)
                    if d.get('kind') == 'frame':
                        frames[d['frame']] = d
            y0 = frames[299]['y']
            heights, t = [], 300
            while t in frames and (t < 305 or not frames[t]['ground']):
                heights.append(round(frames[t]['y'] - y0, 2))
                t += 1
            out[hold] = heights
    return out


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit('usage: herofigures.py TARBO [DATA]')
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    figures = measure(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, 'data'))
    print('FULL = %r' % figures[0])
    print('HELD = {')
    for h in sorted(k for k in figures if k):
        print('    %d: %r,' % (h, figures[h]))
    print('}')
