"""The world map: three pages (meadow, desert, snow), each a strip 3840 points wide holding ten
level locations joined by dotted curves, and the skeletons that make its scenery.

A page file "layermap/N.xml" has the sections "attributes" (the strip size and the page's first
level), "background" (skeletons by name with depth, position and looped animation) and
"locations" (each location's position and the two inner control points of the curve to the
next one). Points are written AxB in the 1280 x 720 design space, y up."""

from . import detmath as dm
from .palette import OL, OLW, WHITE, GOLD, THEMES
from .raster import rgba, shade, alpha, mix, bezier, arc_pts, circle_pts, star_pts, ellipse_pts, rrect_pts, VGrad
from .skeleton import Model

STRIP_W = 3840
LAND_PIECES = 4
PIECE_W = STRIP_W // LAND_PIECES
START_LEVELS = {1: 1, 2: 11, 3: 21}
THEME_OF = {1: 'meadow', 2: 'desert', 3: 'snow'}
SKY = {1: ('#5fb6ef', '#d8f1ff'), 2: ('#7cc6ee', '#ffe7bd'), 3: ('#8fb8e6', '#eef6ff')}
FIELD = {1: ('#8fd36a', '#6cbf52', '#5aae46'), 2: ('#f6d28e', '#eebd6e', '#e0a85a'),
         3: ('#eef6ff', '#d6e8f8', '#c4dcf2')}
HORIZON = 560   # the field's top edge in the design band (y up); the sky shows above it
LAND_BOTTOM = -150  # the field reaches this far below the band, enough for 4:3 screens


def locations(page):
    """Ten level positions winding along the strip (y up, design space)."""
    pts = []
    for i in range(10):
        x = 300 + i * 360
        y = (250, 430, 300, 470, 230, 400, 260, 460, 300, 420)[i]
        if page == 2:
            y = 680 - y
        if page == 3:
            y = (300, 440, 250, 430, 300, 470, 240, 420, 280, 430)[i]
        pts.append((x, y))
    return pts


def controls(pts):
    """Inner control points of the curve from each location to the next: it leaves and
    arrives bending a little up or down, so the dotted road swings."""
    out = []
    for i, (x, y) in enumerate(pts):
        if i + 1 < len(pts):
            nx, ny = pts[i + 1]
            dx = nx - x
            bend = 90 if i % 2 == 0 else -90
            out.append(((x + dx * 0.35, y + bend), (nx - dx * 0.35, ny + bend)))
        else:
            out.append(((x + 120, y), (x + 240, y)))
    return out


# ---- scenery skeletons -----------------------------------------------------------------------
def _model(name, page):
    m = Model(name, 'map_%d' % page)
    m.density = 1.0
    m.bone('root', None, 0, 0)
    return m


def sky(page):
    m = _model('map_sky_%d' % page, page)
    m.density = 0.125  # a vertical gradient: a few texels stretched over the whole strip are enough
    top, bottom = SKY[page]
    m.slot('sky', 'root', 'sky')

    def d(sk):
        sk.rect(0, -300, 16, 1300, VGrad(0, rgba(top), 1300 * 0.55, rgba(bottom)))
    key = m.att('sky', 'sky', d, (0, -300, 16, 1000), offset=(STRIP_W / 2 + 40 - 12, 0))
    m.sizes[key] = (STRIP_W + 160, 1308)
    m.anim('animation', 1.0).fade('sky', [(0, 255), (1.0, 255)])
    return m


def land(page):
    """The field, in four pieces side by side (one picture each)."""
    m = _model('map_land_%d' % page, page)
    c0, c1, c2 = (rgba(c) for c in FIELD[page])
    rng = dm.Rng(page * 17)
    patches = [(rng.uniform(0, STRIP_W), rng.uniform(-140, 480), rng.uniform(90, 220), rng.uniform(40, 90))
               for _ in range(26)]
    tufts = [(rng.uniform(0, STRIP_W), rng.uniform(-140, 520)) for _ in range(90)]

    def horizon(x):
        return HORIZON + 30 * dm.sin(dm.TAU * x / 1280.0 * 3) + 18 * dm.sin(dm.TAU * x / 1280.0 * 7 + 1)

    for k in range(LAND_PIECES):
        x0 = k * PIECE_W
        m.slot('land%d' % k, 'root', 'land%d' % k)

        def d(sk, x0=x0):
            xs = [x0 - 2 + i * 8 for i in range(PIECE_W // 8 + 2)]
            top = [(x, horizon(x)) for x in xs]
            sk.poly(top + [(xs[-1], LAND_BOTTOM), (xs[0], LAND_BOTTOM)], c0)
            # far strip along the horizon, a little darker
            sk.poly(top + [(x, horizon(x) - 40) for x in reversed(xs)], alpha(c1, 170))
            for px, py, rx, ry in patches:
                if x0 - rx - 4 < px < x0 + PIECE_W + rx + 4:
                    sk.ellipse(px, py, rx, ry, alpha(c1, 150))
            for tx, ty in tufts:
                if x0 - 10 < tx < x0 + PIECE_W + 10:
                    col = c2 if page != 3 else rgba('#b4cde6')
                    sk.poly([(tx - 6, ty), (tx - 2, ty + 12), (tx, ty), (tx + 3, ty + 14), (tx + 6, ty)], col)
            sk.stroke(top, 4, alpha(OL, 120))
        m.att('land%d' % k, 'land%d' % k, d, (x0 - 1, LAND_BOTTOM, x0 + PIECE_W + 1, 680))
    m.anim('animation', 1.0).fade('land0', [(0, 255), (1.0, 255)])
    return m


def _simple(name, page, draw, bounds, anim):
    m = _model(name, page)
    m.bone('part', 'root', 0, 0)
    m.slot('part', 'part', 'part')
    m.att('part', 'part', draw, bounds)
    a = m.anim('animation', anim[0])
    kind = anim[1]
    if kind == 'sway':
        a.rot('part', [(0, -2), (anim[0] / 2, 2), (anim[0], -2)])
    elif kind == 'float':
        a.move('part', [(0, 0, 0), (anim[0] / 2, 40, 6), (anim[0], 0, 0)])
    elif kind == 'bob':
        a.scale('part', [(0, 1, 1), (anim[0] / 2, 1.03, 0.97), (anim[0], 1, 1)])
    return m


def map_tree(page):
    def d(sk):
        sk.o_rrect(-8, 0, 16, 40, 4, rgba('#a8693a'))
        if page == 3:
            for i, (y, hw) in enumerate(((26, 38), (56, 30), (82, 22))):
                sk.o_poly([(-hw, y), (0, y + 50), (hw, y)], rgba('#3f8a6a'))
                sk.poly([(-hw * 0.4, y + 30), (0, y + 50), (hw * 0.4, y + 30), (0, y + 24)], rgba('#f5fbff'))
        elif page == 2:
            path = bezier((0, 0), (6, 40), (-4, 80), (6, 110), 10)
            sk.stroke(path, 12 + 2 * OLW, OL)
            sk.stroke(path, 12, rgba('#c98a4b'))
            for ang in (200, 150, 100, 60, 20, -20):
                a = dm.deg(ang)
                tip = (6 + dm.cos(a) * 50, 110 + dm.sin(a) * 28)
                sk.o_poly([(6, 112), (tip[0] - dm.sin(a) * 8, tip[1] + 6), tip, (6, 104)], rgba('#5cc34a'), 2.5)
        else:
            for x, y, r in ((-22, 56, 24), (22, 56, 24), (0, 80, 32), (0, 50, 26)):
                sk.circle(x, y, r + OLW / 2, OL)
            for x, y, r in ((-22, 56, 24), (22, 56, 24), (0, 80, 32), (0, 50, 26)):
                sk.circle(x, y, r - OLW / 2, rgba('#5cc34a'))
            sk.circle(-10, 88, 12, alpha(rgba('#8fe070'), 170))
    return _simple('map_tree_%d' % page, page, d, (-60, -5, 60, 140), (3.0, 'sway'))


def map_cloud(page):
    def d(sk):
        for dx, dy, r in ((-40, 6, 26), (-10, -8 + 14, 34), (26, 0 + 6, 28), (50, 10, 18)):
            sk.circle(dx, dy - 8, r, rgba('#dcefff'))
        for dx, dy, r in ((-40, 6, 26), (-10, 6, 34), (26, 6, 28), (50, 10, 18)):
            sk.circle(dx, dy, r, rgba('#ffffff'))
    return _simple('map_cloud_%d' % page, page, d, (-80, -40, 90, 50), (8.0, 'float'))


def map_house(page):
    def d(sk):
        if page == 1:
            sk.o_rrect(-40, 0, 80, 56, 4, rgba('#fff0d2'))
            sk.o_poly([(-52, 50), (0, 92), (52, 50)], rgba('#e8553a'))
            sk.o_rrect(-10, 0, 20, 32, 8, rgba('#a8693a'))
            sk.o_rrect(18, 24, 14, 14, 3, rgba('#9fe0ff'), 2.5)
        elif page == 2:
            sk.o_poly([(-80, 0), (0, 100), (80, 0)], rgba('#f0c27e'))
            sk.poly([(0, 100), (80, 0), (20, 0)], alpha(rgba('#c98a4b'), 150))
            for k in range(1, 5):
                sk.stroke([(-80 + k * 16, k * 20), (80 - k * 16, k * 20)], 2, alpha(OL, 80))
        else:
            dome = [(x, y) for x, y in arc_pts(0, 0, 50, 180, 360, 24)]
            dome = [(x, -y) for x, y in dome]
            sk.o_poly(dome, rgba('#f5fbff'))
            for k in (14, 30):
                sk.stroke([(-50 + 6, k), (50 - 6, k)] if k < 20 else [(-38, k), (38, k)], 2, alpha(OL, 90))
            sk.o_rrect(-14, 0, 28, 26, 12, rgba('#5f7fa6'))
    return _simple('map_house_%d' % page, page, d, (-90, -5, 90, 110), (2.0, 'bob'))


def map_castle(page):
    """The page's last stop: a little castle with a waving flag."""
    col = {1: rgba('#d8d0e8'), 2: rgba('#f0d4a0'), 3: rgba('#e4f0fc')}[page]
    m = _model('map_castle_%d' % page, page)
    m.bone('flag', 'root', 0, 150)
    m.slot('castle', 'root', 'castle')
    m.slot('flag', 'flag', 'flag')

    def d(sk):
        for tx in (-60, 60):
            sk.o_rrect(tx - 22, 0, 44, 120, 4, shade(col, 0.92))
            for k in range(3):
                sk.o_rrect(tx - 22 + k * 16, 118, 12, 14, 2, shade(col, 0.92), 2.5)
            sk.o_poly([(tx - 26, 132), (tx, 172), (tx + 26, 132)], rgba('#4f7fd0'))
        sk.o_rrect(-44, 0, 88, 100, 4, col)
        for k in range(4):
            sk.o_rrect(-44 + k * 24, 98, 16, 14, 2, col, 2.5)
        sk.o_rrect(-18, 0, 36, 56, 16, rgba('#8a5428'))
        sk.o_rrect(-40, 60, 16, 20, 6, rgba('#3b2a33'), 2)
        sk.o_rrect(24, 60, 16, 20, 6, rgba('#3b2a33'), 2)
        sk.o_rrect(-2, 110, 4, 44, 2, rgba('#d8dde6'), 2)

    def flag(sk):
        sk.o_poly([(2, 152), (36, 144), (2, 134)], rgba('#ff4f6a'), 2.5)
    m.att('castle', 'castle', d, (-100, -5, 100, 180))
    m.att('flag', 'flag', flag, (0, 130, 40, 156))
    a = m.anim('animation', 1.0)
    a.scale('flag', [(0, 1, 1), (0.5, 0.8, 1), (1.0, 1, 1)])
    return m


def map_hill(page):
    c = {1: rgba('#6cbf52'), 2: rgba('#e0a85a'), 3: rgba('#b8cde6')}[page]

    def d(sk):
        arc = bezier((-170, 0), (-90, 130), (90, 130), (170, 0), 24)
        sk.poly(arc + [(170, -30), (-170, -30)], c)
        sk.stroke(arc, OLW, alpha(OL, 150))
        if page == 3:
            sk.poly([(-60, 84), (0, 98), (60, 84), (30, 74), (0, 84), (-30, 74)], rgba('#ffffff'))
        else:
            sk.ellipse(-40, 60, 40, 14, alpha(WHITE, 60), rot=15)
    return _simple('map_hill_%d' % page, page, d, (-180, -35, 180, 110), (4.0, 'bob'))


def models():
    out = []
    for p in (1, 2, 3):
        out += [sky(p), land(p), map_tree(p), map_cloud(p), map_house(p), map_castle(p), map_hill(p)]
    return out


def background_items(page):
    """(skeleton, z, position, animation) in drawing order."""
    # the horizon hills stand behind the field, which cuts their feet
    items = [('map_sky_%d' % page, -20, (0, 0)), ('map_land_%d' % page, -18, (0, 0))]
    rng = dm.Rng(100 + page)
    # hills on the horizon, clouds in the sky, trees and houses on the field away from the road
    for k in range(6):
        items.append(('map_hill_%d' % page, -19, (int(200 + k * 640 + rng.uniform(-80, 80)), HORIZON - 40)))
    for k in range(7):
        items.append(('map_cloud_%d' % page, -17, (int(150 + k * 560 + rng.uniform(-100, 100)), int(640 + rng.uniform(0, 60)))))
    road = locations(page)
    spots = []
    for k in range(40):
        x = rng.uniform(60, STRIP_W - 100)
        y = rng.uniform(60, HORIZON - 90)
        if all(abs(x - lx) > 130 or abs(y - ly) > 150 for lx, ly in road):
            spots.append((int(x), int(y)))
    for i, (x, y) in enumerate(sorted(spots, key=lambda p: -p[1])):
        kind = 'map_house_%d' % page if i % 5 == 2 else 'map_tree_%d' % page
        items.append((kind, -10 + (0 if y > 300 else 1), (x, y)))
    lx, ly = road[-1]
    items.append(('map_castle_%d' % page, -5, (lx + 170, ly - 40)))
    return [(n, z, p, 'animation') for n, z, p in items]


def page_xml(page):
    pts = locations(page)
    ctl = controls(pts)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- world map page %d: levels %d to %d -->' % (page, START_LEVELS[page], START_LEVELS[page] + 9),
             '<map>', ' <attributes>',
             '  <item size="%dx720" start_level="%d"/>' % (STRIP_W, START_LEVELS[page]),
             ' </attributes>', ' <background>']
    for name, z, (x, y), anim in background_items(page):
        lines.append('  <item image="%s" z="%d" pos="%dx%d" animation="%s"/>' % (name, z, x, y, anim))
    lines.append(' </background>')
    lines.append(' <locations>')
    for (x, y), (a, b) in zip(pts, ctl):
        lines.append('  <item pos="%dx%d" controlA="%dx%d" controlB="%dx%d"/>' % (x, y, a[0], a[1], b[0], b[1]))
    lines.append(' </locations>')
    lines.append('</map>')
    return '\n'.join(lines) + '\n'
