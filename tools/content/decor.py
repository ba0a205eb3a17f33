"""Level decorations: skeletons with one looping animation "show" (a gentle sway, a puff of
smoke, a sparkle). The game puts a decoration's origin at the bottom-left corner of its object,
so each one is drawn inside (0, 0)-(width, height) of its object size."""

from . import detmath as dm
from .palette import OL, OLW, WHITE, GOLD, GOLD_DARK, THEMES
from .raster import rgba, shade, alpha, bezier, arc_pts, circle_pts, star_pts, ellipse_pts, rrect_pts, transform
from .skeleton import Model
from .tileset import object_size

PAGE = 'decor'
LEAF = rgba('#5cc34a')
LEAF_DARK = rgba('#3f9a3a')
LEAF_LIGHT = rgba('#8fe070')
WOOD = rgba('#a8693a')
WOOD_LIGHT = rgba('#d99a5b')


def _blob(sk, circles, fill, light=None):
    """Overlapping circles with one outline around them all."""
    for x, y, r in circles:
        sk.circle(x, y, r + OLW / 2, OL)
    for x, y, r in circles:
        sk.circle(x, y, r - OLW / 2, fill)
    if light is not None:
        for x, y, r in circles:
            sk.circle(x - r * 0.25, y + r * 0.3, r * 0.45, light)


def _sway(m, bone, deg, period):
    a = m.anim('show', period)
    a.rot(bone, [(0, -deg), (period / 2, deg), (period, -deg)])
    return a


def _model(name):
    w, h = object_size(name)
    m = Model(name, PAGE)
    m.bone('root', None, 0, 0)
    return m, w, h


def tree():
    m, w, h = _model('decor_tree')
    cx = w / 2
    m.bone('crown', 'root', cx, 110)
    m.slot('trunk', 'root', 'trunk')
    m.slot('crown', 'crown', 'crown')
    b = (0, 0, w, h)

    def trunk(sk):
        pts = [(cx - 16, 0), (cx + 16, 0), (cx + 11, 130), (cx - 11, 130)]
        sk.o_poly(pts, WOOD)
        sk.poly([(cx + 4, 4), (cx + 13, 4), (cx + 9, 126), (cx + 3, 126)], alpha(OL, 50))
        for p in ([(cx - 6, 30), (cx - 2, 50)], [(cx + 2, 80), (cx - 3, 96)]):
            sk.stroke(p, 2.2, alpha(OL, 110))

    def crown(sk):
        _blob(sk, [(cx - 52, 170, 44), (cx + 50, 168, 44), (cx, 215, 60), (cx - 30, 238, 36), (cx + 34, 236, 36),
                   (cx, 160, 46)], LEAF, alpha(LEAF_LIGHT, 160))
        for ax, ay in ((cx - 40, 190), (cx + 30, 200), (cx + 6, 240), (cx - 10, 172), (cx + 52, 160)):
            sk.o_circle(ax, ay, 5.5, rgba('#ff5a5a'), 2)
            sk.circle(ax - 1.5, ay + 1.5, 1.6, alpha(WHITE, 200))
    m.att('trunk', 'trunk', trunk, b)
    m.att('crown', 'crown', crown, b)
    _sway(m, 'crown', 2.0, 3.0)
    return m


def bush():
    m, w, h = _model('decor_bush')
    m.bone('bush', 'root', w / 2, 0)
    m.slot('bush', 'bush', 'bush')

    def d(sk):
        _blob(sk, [(30, 24, 24), (62, 36, 32), (96, 30, 28), (120, 20, 18), (72, 18, 22)], LEAF, alpha(LEAF_LIGHT, 150))
        for fx, fy in ((44, 44), (88, 52), (110, 30)):
            for k in range(5):
                a = dm.TAU * k / 5
                sk.circle(fx + 4 * dm.cos(a), fy + 4 * dm.sin(a), 3.2, rgba('#ffffff'))
            sk.circle(fx, fy, 2.4, rgba('#ffd23c'))
    m.att('bush', 'bush', d, (0, 0, w, h))
    a = m.anim('show', 2.4)
    a.scale('bush', [(0, 1, 1), (1.2, 1.03, 0.96), (2.4, 1, 1)])
    return m


def flower():
    m, w, h = _model('decor_flower')
    m.bone('stem', 'root', 36, 0)
    m.slot('stem', 'stem', 'flower')

    def d(sk):
        stem = bezier((36, 0), (30, 20), (42, 36), (36, 50), 10)
        sk.stroke(stem, 4 + 2 * OLW, OL)
        sk.stroke(stem, 4, LEAF_DARK)
        leaf = bezier((35, 18), (24, 26), (16, 22), (14, 18), 6) + bezier((14, 18), (20, 12), (30, 14), (35, 18), 6)[1:]
        sk.o_poly(leaf, LEAF, 2.5)
        for k in range(6):
            a = dm.TAU * k / 6
            sk.o_circle(36 + 9 * dm.cos(a), 54 + 9 * dm.sin(a), 7, rgba('#ff7ab0'), 2.5)
        sk.o_circle(36, 54, 6, rgba('#ffd23c'), 2.5)
    m.att('stem', 'flower', d, (0, 0, w, h))
    _sway(m, 'stem', 5.0, 2.0)
    return m


def mushroom():
    m, w, h = _model('decor_mushroom')
    m.bone('m', 'root', 36, 0)
    m.slot('m', 'm', 'mushroom')

    def d(sk):
        sk.o_rrect(28, 0, 16, 30, 6, rgba('#fff2dc'))
        cap = [(8, 28)] + arc_pts(36, 28, 28, 180, 360, 24)[1:]
        cap = [(x, 56 - y) for x, y in cap]
        sk.o_poly(cap, rgba('#e8412f'))
        for sx, sy, r in ((24, 40, 5), (44, 46, 4), (50, 34, 3.5)):
            sk.circle(sx, sy, r, rgba('#ffffff'))
        sk.circle(32, 12, 2, OL)
        sk.circle(40, 12, 2, OL)
    m.att('m', 'mushroom', d, (0, 0, w, h))
    a = m.anim('show', 1.8)
    a.scale('m', [(0, 1, 1), (0.9, 1.05, 0.95), (1.8, 1, 1)])
    return m


def _hand(sk, x, y, s=1.0):
    """A pointing finger (tip at (x, y)) for the hint signs."""
    sk.o_capsule(x, y + 4 * s, x, y + 22 * s, 5 * s, rgba('#ffd3a8'), 2.5)
    sk.o_rrect(x - 9 * s, y + 18 * s, 20 * s, 16 * s, 6 * s, rgba('#ffd3a8'), 2.5)


def sign(name, kind):
    m, w, h = _model(name)
    m.bone('sign', 'root', 36, 0)
    m.slot('post', 'root', 'post')
    m.slot('board', 'sign', 'board')
    b = (0, 0, w, h)

    def post(sk):
        sk.o_rrect(31, 0, 10, 100, 3, WOOD)

    def board(sk):
        sk.o_rrect(4, 68, 64, 62, 8, WOOD_LIGHT)
        sk.rrect(8, 72, 56, 8, 4, alpha(WOOD, 150))
        if kind == 'tap':
            _hand(sk, 36, 84, 1.0)
            sk.stroke(circle_pts(36, 84, 9, 20), 2.5, rgba('#ffffff'), closed=True)
            sk.stroke(circle_pts(36, 84, 14, 24), 2, rgba('#ffffff', 160), closed=True)
        elif kind == 'hold':
            _hand(sk, 28, 84, 0.9)
            sk.stroke(circle_pts(28, 84, 9, 20), 2.5, rgba('#ffffff'), closed=True)
            arrow = [(50, 78), (50, 118)]
            sk.stroke(arrow, 4 + 2 * 2.5, OL)
            sk.stroke(arrow, 4, rgba('#7bff6a'))
            head = [(42, 110), (50, 124), (58, 110)]
            sk.o_poly(head, rgba('#7bff6a'), 2.5)
        elif kind == 'stomp':
            sk.o_ellipse(36, 80, 16, 10, rgba('#9b59d0'), 2.5)
            sk.circle(30, 82, 2.4, WHITE)
            sk.circle(40, 82, 2.4, WHITE)
            boot = rrect_pts(24, 100, 26, 14, 5)
            sk.o_poly(boot, rgba('#c0392b'), 2.5)
            sk.stroke([(58, 118), (58, 96)], 3 + 5, OL)
            sk.stroke([(58, 118), (58, 96)], 3, rgba('#ffe14a'))
            sk.o_poly([(52, 100), (58, 90), (64, 100)], rgba('#ffe14a'), 2.5)
        elif kind == 'hands_off':
            # a touch crossed out: the ground ahead plays itself
            _hand(sk, 36, 80, 0.9)
            sk.stroke(circle_pts(36, 99, 22, 32), 5 + 2 * 2.5, OL, closed=True)
            sk.stroke(circle_pts(36, 99, 22, 32), 5, rgba('#ff4f4f'), closed=True)
            sk.stroke([(21, 84), (51, 114)], 5 + 2 * 2.5, OL)
            sk.stroke([(21, 84), (51, 114)], 5, rgba('#ff4f4f'))
        elif kind == 'danger':
            tri = [(36, 122), (62, 76), (10, 76)]
            sk.o_poly(tri, rgba('#ffd23c'), 2.5)
            sk.o_rrect(33, 92, 6, 20, 3, OL, 0.1)
            sk.circle(36, 84, 3.5, OL)
    m.att('post', 'post', post, b)
    m.att('board', 'board', board, b)
    a = m.anim('show', 2.0)
    a.rot('sign', [(0, -1.5), (1.0, 1.5), (2.0, -1.5)])
    return m


def rock():
    m, w, h = _model('decor_rock')
    m.slot('rock', 'root', 'rock')

    def d(sk):
        pts = [(10, 0), (134, 0), (130, 30), (112, 54), (80, 62), (46, 58), (20, 40)]
        sk.o_poly(pts, rgba('#b7b0c4'))
        sk.poly([(92, 4), (132, 4), (128, 28), (110, 50), (96, 40)], alpha(OL, 45))
        sk.ellipse(44, 46, 22, 8, rgba('#6fc34a'))
        sk.ellipse(60, 40, 12, 5, alpha(WHITE, 120))
        sk.stroke([(70, 20), (78, 34), (72, 46)], 2.4, alpha(OL, 120))
    m.att('rock', 'rock', d, (0, 0, w, h))
    a = m.anim('show', 2.0)
    a.fade('rock', [(0, 255), (2.0, 255)])
    return m


def fence():
    m, w, h = _model('decor_fence')
    m.slot('fence', 'root', 'fence')

    def d(sk):
        for y in (22, 44):
            sk.o_rrect(2, y, 140, 9, 4, WOOD_LIGHT)
        for px in (14, 72, 130):
            sk.o_poly([(px - 8, 0), (px + 8, 0), (px + 8, 58), (px, 66), (px - 8, 58)], WOOD_LIGHT)
    m.att('fence', 'fence', d, (0, 0, w, h))
    m.anim('show', 2.0).fade('fence', [(0, 255), (2.0, 255)])
    return m


def goal():
    """The finish arch at the win point."""
    m, w, h = _model('decor_goal')
    m.bone('banner', 'root', w / 2, 250)
    m.bone('flag_l', 'root', 14, 278)
    m.bone('flag_r', 'root', w - 14, 278)
    m.slot('poles', 'root', 'poles')
    m.slot('banner', 'banner', 'banner')
    m.slot('flag_l', 'flag_l', 'flag')
    m.slot('flag_r', 'flag_r', 'flag')
    b = (0, 0, w, h + 30)

    def poles(sk):
        for px in (14, w - 14):
            sk.o_rrect(px - 6, 0, 12, 280, 5, rgba('#f2f2f2'))
            for y in range(20, 270, 40):
                sk.rect(px - 4.5, y, 9, 16, rgba('#e8412f'))
            sk.o_circle(px, 282, 7, GOLD)

    def banner(sk):
        sk.o_rrect(18, 226, w - 36, 46, 6, rgba('#ffffff'))
        for i in range(9):
            for j in range(2):
                if (i + j) % 2 == 0:
                    sk.rect(22 + i * 11.2, 230 + j * 19, 11.2, 19, rgba('#3b2a33'))
        sk.outline(rrect_pts(18, 226, w - 36, 46, 6))

    def flag(sk):
        pts = [(14, 286), (44, 296), (14, 306)]
        sk.o_poly(pts, rgba('#ffe14a'), 2.5)
    m.att('poles', 'poles', poles, b)
    m.att('banner', 'banner', banner, b)
    m.att('flag_l', 'flag', flag, b, key='decor_goal/flag')
    m.reuse('flag_r', 'flag', 'decor_goal/flag', offset=(w - 28, 0))
    a = m.anim('show', 1.2)
    a.scale('flag_l', [(0, 1, 1), (0.6, 0.8, 1), (1.2, 1, 1)])
    a.scale('flag_r', [(0, 0.8, 1), (0.6, 1, 1), (1.2, 0.8, 1)])
    a.move('banner', [(0, 0, 0), (0.6, 0, -2), (1.2, 0, 0)])
    return m


def house():
    """The cottage whose door ends a level."""
    m, w, h = _model('decor_house')
    for i in range(3):
        m.bone('smoke%d' % i, 'root', 206, 250)
    m.slot('house', 'root', 'house')
    for i in range(3):
        m.slot('smoke%d' % i, 'smoke%d' % i, 'smoke', (255, 255, 255, 0))
    b = (0, 0, w, h)

    def d(sk):
        sk.o_rrect(196, 180, 24, 60, 4, rgba('#b7b0c4'))
        sk.o_rrect(36, 0, 216, 150, 6, rgba('#fff0d2'))
        sk.rect(40, 4, 208, 18, alpha(rgba('#d9b48a'), 160))
        roof = [(14, 140), (144, 240), (274, 140)]
        sk.o_poly(roof, rgba('#e8553a'))
        sk.poly([(36, 146), (144, 228), (252, 146), (252, 140), (36, 140)], alpha(shade(rgba('#e8553a'), 0.8), 200))
        sk.outline(roof)
        sk.o_rrect(116, 0, 56, 96, 24, rgba('#a8693a'))
        sk.rect(140, 4, 3, 84, alpha(OL, 90))
        sk.o_circle(160, 46, 4, GOLD, 2)
        for wx in (58, 196):
            sk.o_rrect(wx, 60, 40, 40, 6, rgba('#9fe0ff'))
            sk.stroke([(wx + 20, 62), (wx + 20, 98)], 3, OL)
            sk.stroke([(wx + 2, 80), (wx + 38, 80)], 3, OL)
        sk.o_circle(144, 180, 16, rgba('#9fe0ff'))
        sk.poly(star_pts(144, 180, 9, 4, 5, 90), rgba('#ffe14a'))

    def smoke(sk):
        sk.circle(206, 252, 12, rgba('#ffffff', 220))
        sk.circle(214, 258, 9, rgba('#ffffff', 220))
    m.att('house', 'house', d, b)
    m.att('smoke0', 'smoke', smoke, (180, 230, 240, 280), key='decor_house/smoke')
    m.reuse('smoke1', 'smoke', 'decor_house/smoke')
    m.reuse('smoke2', 'smoke', 'decor_house/smoke')
    a = m.anim('show', 2.4)
    for i, ph in enumerate((0.0, 0.8, 1.6)):
        s = 'smoke%d' % i
        t0, t1 = ph, ph + 1.6
        if t1 <= 2.4:
            a.move(s, [(0, 0, 0), (t0, 0, 0), (t1, 16, 60), (2.4, 16, 60)])
            a.fade(s, [(0, 0), (t0, 0), (t0 + 0.2, 230), (t1, 0), (2.4, 0)])
            a.scale(s, [(0, 0.6, 0.6), (t0, 0.6, 0.6), (t1, 1.4, 1.4)])
        else:
            mid = 2.4 - t0
            frac = mid / 1.6
            a.move(s, [(0, 16 * frac, 60 * frac), (t1 - 2.4, 16, 60), (t1 - 2.4 + 0.001, 0, 0), (t0, 0, 0),
                       (2.4, 16 * frac, 60 * frac)])
            a.fade(s, [(0, int(230 * (1 - frac))), (t1 - 2.4, 0), (t0, 0), (t0 + 0.2, 230),
                       (2.4, int(230 * (1 - frac)))])
    return m


def cactus():
    m, w, h = _model('decor_cactus')
    m.bone('c', 'root', 36, 0)
    m.slot('c', 'c', 'cactus')
    green = rgba('#4fb86a')

    def d(sk):
        sk.o_capsule(16, 60, 16, 84, 8, green)
        sk.o_capsule(16, 62, 30, 62, 8, green)
        sk.o_capsule(56, 50, 56, 100, 8, green)
        sk.o_capsule(56, 52, 42, 52, 8, green)
        sk.o_capsule(36, 6, 36, 124, 14, green)
        sk.capsule(32, 14, 32, 118, 3, alpha(rgba('#8fe0a0'), 200))
        for y in range(24, 120, 18):
            sk.stroke([(22, y), (18, y + 2)], 2, OL)
            sk.stroke([(50, y + 8), (54, y + 10)], 2, OL)
        sk.o_rrect(22, 0, 28, 10, 4, rgba('#e0a070'))
        for k in range(5):
            a = dm.TAU * k / 5
            sk.circle(36 + 5 * dm.cos(a), 138 + 5 * dm.sin(a), 4, rgba('#ff7ab0'))
        sk.circle(36, 138, 3, rgba('#ffd23c'))
    m.att('c', 'cactus', d, (0, 0, w, h))
    a = m.anim('show', 2.6)
    a.scale('c', [(0, 1, 1), (1.3, 0.98, 1.02), (2.6, 1, 1)])
    return m


def palm():
    m, w, h = _model('decor_palm')
    m.bone('top', 'root', 120, 240)
    m.slot('trunk', 'root', 'trunk')
    m.slot('leaves', 'top', 'leaves')
    b = (0, 0, w, h)

    def trunk(sk):
        path = bezier((90, 0), (100, 90), (96, 170), (120, 240), 14)
        sk.stroke(path, 22 + 2 * OLW, OL)
        sk.stroke(path, 22, rgba('#c98a4b'))
        for i in range(1, 13):
            x, y = path[i]
            sk.stroke([(x - 10, y), (x + 10, y + 4)], 2.2, alpha(OL, 150))

    def leaves(sk):
        for ang, ln in ((200, 90), (160, 96), (120, 70), (60, 70), (20, 96), (-20, 88)):
            a = dm.deg(ang)
            tip = (120 + dm.cos(a) * ln, 240 + dm.sin(a) * ln * 0.6 - 20)
            mid = (120 + dm.cos(a) * ln * 0.5, 250 + dm.sin(a) * ln * 0.3 + 12)
            up = bezier((120, 240), mid, mid, tip, 8)
            nrm = dm.deg(ang + 90)
            side = [(x + dm.cos(nrm) * 12 * dm.sin(dm.PI * k / 8), y + dm.sin(nrm) * 12 * dm.sin(dm.PI * k / 8))
                    for k, (x, y) in enumerate(up)]
            other = [(x - dm.cos(nrm) * 6 * dm.sin(dm.PI * k / 8), y - dm.sin(nrm) * 6 * dm.sin(dm.PI * k / 8))
                     for k, (x, y) in enumerate(up)]
            leaf = side + list(reversed(other))[1:-1]
            sk.o_poly(leaf, LEAF)
        for cx, cy in ((110, 232), (128, 230)):
            sk.o_circle(cx, cy, 8, rgba('#8a5428'))
    m.att('trunk', 'trunk', trunk, b)
    m.att('leaves', 'leaves', leaves, (0, 100, w, h))
    _sway(m, 'top', 3.0, 3.0)
    return m


def pine():
    m, w, h = _model('decor_pine')
    cx = w / 2
    m.bone('top', 'root', cx, 40)
    m.slot('trunk', 'root', 'trunk')
    m.slot('tree', 'top', 'tree')
    b = (0, 0, w, h)

    def trunk(sk):
        sk.o_rrect(cx - 10, 0, 20, 50, 3, WOOD)

    def tree(sk):
        dark = rgba('#2f8a5a')
        for i, (y, hw) in enumerate(((40, 66), (110, 54), (170, 42), (220, 30))):
            pts = [(cx - hw, y), (cx, y + 90 - i * 8), (cx + hw, y)]
            sk.o_poly(pts, dark)
            snow = [(cx - hw * 0.55, y + 30 - i * 2), (cx, y + 90 - i * 8), (cx + hw * 0.55, y + 30 - i * 2),
                    (cx + hw * 0.25, y + 36 - i * 2), (cx, y + 28), (cx - hw * 0.25, y + 36 - i * 2)]
            sk.o_poly(snow, rgba('#f5fbff'), 2.5)
    m.att('trunk', 'trunk', trunk, b)
    m.att('tree', 'tree', tree, b)
    _sway(m, 'top', 1.5, 3.2)
    return m


def snowman():
    m, w, h = _model('decor_snowman')
    m.bone('head', 'root', 36, 84)
    m.slot('body', 'root', 'body')
    m.slot('head', 'head', 'head')
    b = (0, 0, w, h)

    def body(sk):
        sk.o_circle(36, 30, 30, rgba('#f5fbff'))
        sk.o_circle(36, 76, 22, rgba('#f5fbff'))
        for y in (66, 78):
            sk.circle(36, y, 3, OL)
        sk.stroke([(16, 80), (-2, 96)], 3.5, WOOD)
        sk.stroke([(56, 80), (72, 98)], 3.5, WOOD)

    def head(sk):
        sk.o_circle(36, 112, 17, rgba('#f5fbff'))
        sk.circle(30, 116, 2.4, OL)
        sk.circle(42, 116, 2.4, OL)
        sk.o_poly([(36, 110), (52, 106), (36, 104)], rgba('#ff9a3c'), 2)
        sk.o_rrect(18, 124, 36, 6, 2, rgba('#3b2a33'))
        sk.o_rrect(24, 128, 24, 16, 3, rgba('#3b2a33'))
        sk.rect(24, 130, 24, 4, rgba('#e8412f'))
        sk.o_rrect(14, 92, 44, 8, 4, rgba('#e8412f'))
    m.att('body', 'body', body, b)
    m.att('head', 'head', head, b)
    a = m.anim('show', 2.0)
    a.rot('head', [(0, -4), (1.0, 4), (2.0, -4)])
    return m


def crystal():
    m, w, h = _model('decor_crystal')
    m.bone('spark', 'root', 44, 110)
    m.slot('crystal', 'root', 'crystal')
    m.slot('spark', 'spark', 'spark')
    b = (0, 0, w, h)

    def d(sk):
        for pts, col in (([(6, 0), (14, 70), (26, 84), (30, 0)], rgba('#9fd0ff')),
                         ([(40, 0), (46, 96), (56, 108), (66, 0)], rgba('#9fd0ff')),
                         ([(20, 0), (28, 110), (38, 128), (48, 0)], rgba('#c8ecff'))):
            sk.o_poly(pts, col)
        sk.poly([(29, 6), (31, 108), (36, 118), (38, 6)], alpha(WHITE, 150))

    def spark(sk):
        sk.poly(star_pts(44, 110, 9, 2.6, 4, 0), rgba('#ffffff'))
    m.att('crystal', 'crystal', d, b)
    m.att('spark', 'spark', spark, (30, 96, 58, 124))
    a = m.anim('show', 1.6)
    a.scale('spark', [(0, 0.2, 0.2), (0.4, 1.2, 1.2), (0.8, 0.2, 0.2), (1.6, 0.2, 0.2)])
    a.rot('spark', [(0, 0), (0.8, 90), (1.6, 90)])
    return m


def models():
    return [tree(), bush(), flower(), mushroom(), sign('decor_sign', 'tap'), sign('decor_sign_hold', 'hold'),
            sign('decor_sign_stomp', 'stomp'), sign('decor_sign_hands_off', 'hands_off'),
            sign('decor_sign_danger', 'danger'), rock(), fence(), goal(), house(), cactus(), palm(), pine(),
            snowman(), crystal()]
