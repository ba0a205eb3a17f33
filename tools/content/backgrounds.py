"""Level backgrounds: for each theme three parallax layers (sky, far, near), each a strip of
four images "bg/<name>_<k>.png" laid side by side. The game wraps the strips endlessly, so the
layers are drawn on one periodic band and cut into strips: every joint, including the one from
the last strip back to the first, is seamless. Four strips of 640 cover the 1280-wide screen
through the wrap (the game needs the strip total to exceed the screen by one and a half strips).
No outlines here: the backgrounds stay soft so that the world in front reads first."""

from . import detmath as dm
from .raster import Canvas, VGrad, rgba, shade, alpha, mix, circle_pts, ellipse_pts, union

STRIPS = 4
STRIP_W = 640
PERIOD = STRIPS * (STRIP_W - 1)   # consecutive strips overlap by one point
HEIGHTS = {'sky': 1024, 'far': 600, 'near': 500}
# levels stand on about three tiles of ground (216 points): what a layer shows sits above that
GROUND = 230
RATIOS = {'sky': '0.1', 'far': '0.3', 'near': '0.55'}   # the levels' parallax ratios
DEPTHS = {'sky': -3, 'far': -2, 'near': -1}


def bg_name(theme, layer):
    return '%s_%s' % (theme, layer)


class Band:
    """Shapes on the periodic band, cut into strip canvases."""

    def __init__(self, h):
        self.h = h
        self.shapes = []   # (contours in band coordinates, paint)

    def add(self, contours, paint):
        self.shapes.append((union(contours), paint))

    def strips(self, base):
        out = []
        for k in range(STRIPS):
            cv = Canvas(STRIP_W, self.h)
            if base is not None:
                cv.rect(0, 0, STRIP_W, self.h, base)
            x0 = k * (STRIP_W - 1)
            for contours, paint in self.shapes:
                for wrap in (-PERIOD, 0, PERIOD):
                    dx = wrap - x0
                    cv.fill([[(x + dx, y) for x, y in c] for c in contours], paint)
            out.append(cv)
        return out


def profile(seed, base, amps, periods):
    """A periodic height line (pixels from the top) sampled every 8 pixels across the band."""
    rng = dm.Rng(seed)
    phases = [rng.uniform(0, dm.TAU) for _ in amps]
    pts = []
    # a little past both ends: the copies either side of the wrap overlap instead of meeting on
    # one column (two half-covered edges would leave a faint seam)
    for i in range(-16, PERIOD + 17, 8):
        y = base
        for a, p, ph in zip(amps, periods, phases):
            y -= a * (0.5 + 0.5 * dm.sin(dm.TAU * i * p / PERIOD + ph))
        pts.append((float(i), y))
    return pts


def hills(band, line, col):
    band.add([[(line[0][0], band.h + 2)] + line + [(line[-1][0], band.h + 2)]], col)


def cloud(band, cx, cy, s, col, shadow):
    puffs = ((-40, 6, 26), (-10, -8, 34), (26, 0, 28), (50, 10, 18))
    band.add([circle_pts(cx + dx * s, cy + (dy + 7) * s, r * s) for dx, dy, r in puffs], shadow)
    band.add([circle_pts(cx + dx * s, cy + dy * s, r * s) for dx, dy, r in puffs], col)


def tree_round(band, x, ground, s, col, trunk):
    band.add([[(x - 6 * s, ground), (x + 6 * s, ground), (x + 5 * s, ground - 50 * s), (x - 5 * s, ground - 50 * s)]], trunk)
    band.add([circle_pts(x, ground - 70 * s, 34 * s), circle_pts(x - 24 * s, ground - 52 * s, 24 * s),
              circle_pts(x + 24 * s, ground - 54 * s, 26 * s)], col)


def pine(band, x, ground, s, col, snow=None):
    band.add([[(x - 4 * s, ground), (x + 4 * s, ground), (x + 4 * s, ground - 20 * s), (x - 4 * s, ground - 20 * s)]],
             shade(col, 0.8))
    for i, (y, hw) in enumerate(((20, 34), (55, 28), (85, 21), (110, 14))):
        band.add([[(x - hw * s, ground - y * s), (x, ground - (y + 48) * s), (x + hw * s, ground - y * s)]], col)
        if snow is not None:
            band.add([[(x - hw * 0.45 * s, ground - (y + 28) * s), (x, ground - (y + 48) * s),
                       (x + hw * 0.45 * s, ground - (y + 28) * s), (x, ground - (y + 22) * s)]], snow)


def cactus(band, x, ground, s, col):
    band.add([[(x - 9 * s, ground), (x + 9 * s, ground), (x + 9 * s, ground - 90 * s), (x - 9 * s, ground - 90 * s)],
              circle_pts(x, ground - 90 * s, 9 * s),
              [(x - 30 * s, ground - 40 * s), (x - 9 * s, ground - 40 * s), (x - 9 * s, ground - 52 * s), (x - 30 * s, ground - 52 * s)],
              [(x - 30 * s, ground - 40 * s), (x - 18 * s, ground - 40 * s), (x - 18 * s, ground - 70 * s), (x - 30 * s, ground - 70 * s)],
              circle_pts(x - 24 * s, ground - 70 * s, 6 * s),
              [(x + 9 * s, ground - 50 * s), (x + 28 * s, ground - 50 * s), (x + 28 * s, ground - 62 * s), (x + 9 * s, ground - 62 * s)],
              [(x + 16 * s, ground - 50 * s), (x + 28 * s, ground - 50 * s), (x + 28 * s, ground - 80 * s), (x + 16 * s, ground - 80 * s)],
              circle_pts(x + 22 * s, ground - 80 * s, 6 * s)], col)


def layer(theme, which):
    h = HEIGHTS[which]
    band = Band(h)
    rng = dm.Rng(hash_seed(theme, which))
    base = None
    if which == 'sky':
        top, bottom = {'meadow': ('#5fb6ef', '#d8f1ff'), 'desert': ('#7cc6ee', '#ffe7bd'),
                       'snow': ('#8fb8e6', '#eef6ff')}[theme]
        base = VGrad(0, rgba(top), h - 120, rgba(bottom))
        if theme == 'desert':
            band.add([circle_pts(PERIOD * 0.37, 430, 90)], rgba('#fff3c0', 160))
            band.add([circle_pts(PERIOD * 0.37, 430, 62)], rgba('#fff8dc'))
        if theme == 'snow':
            for _ in range(120):
                x, y = rng.uniform(0, PERIOD), rng.uniform(260, 980)
                band.add([circle_pts(x, y, rng.uniform(2.0, 4.0), 10)], rgba('#ffffff', 200))
        for _ in range(9):
            x = rng.uniform(0, PERIOD)
            y = rng.uniform(330, 620)
            s = rng.uniform(0.7, 1.4)
            if theme == 'desert':
                s *= 0.7
            cloud(band, x, y, s, rgba('#ffffff'), rgba('#d6ecff') if theme != 'desert' else rgba('#ffeccc'))
        # the lowest part of the sky: a soft far horizon line
        hor = {'meadow': '#bfe6d0', 'desert': '#ffd9a8', 'snow': '#d6e6f6'}[theme]
        hills(band, profile(hash_seed(theme, 'hz'), h - GROUND - 220, [40, 20], [3, 7]), rgba(hor))
    elif which == 'far':
        top = h - GROUND - 90   # the far layer's hills rise from here
        if theme == 'meadow':
            hills(band, profile(11, top, [150, 60], [2, 5]), rgba('#a9dbb8'))
            hills(band, profile(12, top + 70, [100, 40], [3, 7]), rgba('#93d0a0'))
        elif theme == 'desert':
            hills(band, profile(21, top, [130, 40], [2, 6]), rgba('#f4cf94'))
            for k in range(3):
                x = PERIOD * (0.15 + k * 0.33)
                band.add([[(x - 150, top + 80), (x, top - 100), (x + 150, top + 80)]], rgba('#e9bb7a'))
                band.add([[(x, top - 100), (x + 150, top + 80), (x + 40, top + 80)]], rgba('#dba96a'))
            hills(band, profile(22, top + 90, [60, 30], [3, 8]), rgba('#f0c27e'))
        else:
            line = []
            n = 7
            for i in range(-16, PERIOD + 17, 8):
                u = (i / PERIOD * n) % 1.0
                k = int((i % PERIOD) / PERIOD * n)
                y = h - GROUND - 20 - 260 * (1 - abs(u - 0.5) * 2) + (k % 3) * 30
                line.append((float(i), y))
            hills(band, line, rgba('#b4c9e4'))
            for k in range(n):
                cx = (k + 0.5) * PERIOD / n
                top = h - GROUND - 280 + (k % 3) * 30
                band.add([[(cx - 60, top + 78), (cx, top), (cx + 60, top + 78), (cx + 30, top + 64), (cx, top + 84),
                           (cx - 26, top + 66)]], rgba('#f4f9ff'))
            hills(band, profile(32, h - GROUND, [50, 20], [4, 9]), rgba('#c9dcf0'))
    else:
        if theme == 'meadow':
            for k in range(22):
                x = (k + rng.uniform(0.1, 0.9)) * PERIOD / 22
                tree_round(band, x, h - GROUND + 30, rng.uniform(1.0, 1.6), rgba('#6cbf6a'), rgba('#8a6a4a'))
            hills(band, profile(41, h - GROUND + 40, [40, 16], [5, 11]), rgba('#7acb62'))
        elif theme == 'desert':
            hills(band, profile(51, h - GROUND - 20, [120, 40], [3, 9]), rgba('#e9a868'))
            for k in range(12):
                x = (k + rng.uniform(0.1, 0.9)) * PERIOD / 12
                cactus(band, x, h - GROUND + 30, rng.uniform(1.0, 1.4), rgba('#5fa86a'))
            hills(band, profile(52, h - GROUND + 40, [36, 14], [6, 13]), rgba('#f0b878'))
        else:
            for k in range(26):
                x = (k + rng.uniform(0.1, 0.9)) * PERIOD / 26
                pine(band, x, h - GROUND + 30, rng.uniform(1.0, 1.7), rgba('#5f8fb6'), rgba('#eef6ff'))
            hills(band, profile(61, h - GROUND + 40, [36, 14], [5, 12]), rgba('#eef6ff'))
    return band.strips(base)


def hash_seed(*parts):
    s = 7
    for p in parts:
        for ch in p:
            s = (s * 131 + ord(ch)) & 0xFFFFFF
    return s


THEMES = ('meadow', 'desert', 'snow')
LAYERS = ('sky', 'far', 'near')


def all_layers():
    """{name: [strip canvases]} for every theme and layer."""
    return {bg_name(t, l): layer(t, l) for t in THEMES for l in LAYERS}
