"""Enemies, collectibles, bricks, gates, checkpoint flags, the ready-go banner and the
power-up burst: their parts, rigs and animations.

Origins follow where the game puts each node: enemies, gates and flags stand on their origin
(bottom centre); items and bricks are centred on it; the banner and the burst are centred.
Enemies face left at positive scale (the game mirrors them to walk right)."""

from . import detmath as dm
from .font import draw_text, text_width
from .palette import OL, OLW, WHITE, EYE, GOLD, GOLD_DARK, GOLD_LIGHT, SHINE
from .raster import rgba, shade, alpha, bezier, arc_pts, circle_pts, star_pts, ellipse_pts, rrect_pts, transform
from .skeleton import Model
from .sketch import Sketch

PAGE = 'actors'


def _eyes(sk, pts, r, look=(-1.5, 0), angry=True, brow_lift=0.0):
    for i, (ex, ey) in enumerate(pts):
        sk.o_circle(ex, ey, r, WHITE, 2.5)
        sk.circle(ex + look[0] * r * 0.35, ey + look[1], r * 0.5, EYE)
        sk.circle(ex + look[0] * r * 0.35 + r * 0.18, ey + r * 0.2, r * 0.16, WHITE)
        if angry:
            # brows slope down towards the nose (the enemy looks left)
            if i == 0:
                br = [(ex - r, ey + r * 0.9 + brow_lift), (ex + r * 0.9, ey + r * 0.45 + brow_lift)]
            else:
                br = [(ex - r * 0.9, ey + r * 0.45 + brow_lift), (ex + r, ey + r * 0.9 + brow_lift)]
            sk.stroke(br, 3.4, OL)


def _x_eyes(sk, pts, r):
    for ex, ey in pts:
        sk.stroke([(ex - r * 0.6, ey - r * 0.6), (ex + r * 0.6, ey + r * 0.6)], 3, OL)
        sk.stroke([(ex - r * 0.6, ey + r * 0.6), (ex + r * 0.6, ey - r * 0.6)], 3, OL)


# ---- walking enemies ------------------------------------------------------------------------
ENE2 = dict(body=rgba('#9b59d0'), belly=rgba('#d1a8f0'), dark=rgba('#7238a8'), feet=rgba('#4a2a6a'))
ENE1 = dict(body=rgba('#e8553a'), belly=rgba('#ffb08a'), dark=rgba('#b8362a'), spike=rgba('#fff0c0'),
            feet=rgba('#6a2a20'))


def ene2_model():
    c = ENE2
    m = Model('ene2', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('body', 'root', 0, 6)
    m.bone('foot_f', 'root', -15, 6)
    m.bone('foot_b', 'root', 15, 6)
    m.slot('foot_b', 'foot_b', 'foot')
    m.slot('body', 'body', 'body')
    m.slot('face', 'body', 'face')
    m.slot('foot_f', 'foot_f', 'foot')
    b = (-50, -10, 50, 90)

    def body(sk):
        pts = ellipse_pts(0, 36, 34, 31)
        sk.o_poly(pts, c['body'])
        sk.ellipse(6, 52, 22, 12, alpha(c['dark'], 90))
        sk.ellipse(-4, 26, 22, 15, c['belly'])
        for hx in (-18, 16):  # little horns
            horn = [(hx - 6, 60), (hx + 1, 76), (hx + 6, 59)]
            sk.o_poly(horn, rgba('#fff0c0'), 2.5)
        sk.ellipse(-14, 54, 8, 4, alpha(WHITE, 90), rot=20)

    def face(sk):
        _eyes(sk, [(-17, 43), (1, 43)], 8.5)
        mouth = [(-18, 26), (-2, 26)] + arc_pts(-10, 26, 8, 360, 180, 8)[1:-1]
        sk.o_poly(mouth, rgba('#5a1a3a'), 2.5)
        sk.poly([(-15, 26), (-11, 26), (-13, 21)], WHITE)

    def face_x(sk):
        _x_eyes(sk, [(-17, 43), (1, 43)], 8.5)
        sk.stroke(arc_pts(-10, 22, 6, 210, 330), 3, OL)

    def foot(sk):
        sk.o_ellipse(0, 6, 11, 6.5, c['feet'])
    m.att('body', 'body', body, b)
    m.att('face', 'face', face, b)
    m.att('face', 'face_x', face_x, b)
    m.att('foot_f', 'foot', foot, b, key='ene2/foot', offset=(-15, 0))
    m.reuse('foot_b', 'foot', 'ene2/foot', offset=(15, 0))
    _walker_anims(m, 'face_x')
    return m


def ene1_model():
    c = ENE1
    m = Model('ene1', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('body', 'root', 0, 8)
    m.bone('foot_f', 'root', -13, 6)
    m.bone('foot_b', 'root', 13, 6)
    m.slot('spikes', 'body', 'spikes')
    m.slot('foot_b', 'foot_b', 'foot')
    m.slot('body', 'body', 'body')
    m.slot('face', 'body', 'face')
    m.slot('foot_f', 'foot_f', 'foot')
    b = (-60, -10, 60, 130)

    def spikes(sk):
        # a crown of spikes over the head and back: the creature cannot be stomped
        for k in range(9):
            ang = 20 + k * 17.5
            a = dm.deg(ang)
            base_r = 30
            cx, cy = 0 + dm.cos(a) * 24, 52 + dm.sin(a) * 34
            tip = (0 + dm.cos(a) * (base_r + 26), 52 + dm.sin(a) * (base_r + 34))
            side = dm.deg(ang + 90)
            w = 8.5
            pts = [(cx + dm.cos(side) * w, cy + dm.sin(side) * w), tip, (cx - dm.cos(side) * w, cy - dm.sin(side) * w)]
            sk.o_poly(pts, c['spike'], 2.6)

    def body(sk):
        pts = ellipse_pts(0, 44, 30, 40)
        sk.o_poly(pts, c['body'])
        sk.ellipse(8, 62, 16, 16, alpha(c['dark'], 80))
        sk.ellipse(-4, 30, 20, 20, c['belly'])
        sk.ellipse(-14, 66, 7, 4, alpha(WHITE, 100), rot=30)

    def face(sk):
        _eyes(sk, [(-15, 54), (3, 54)], 8)
        sk.stroke([(-20, 34), (-14, 38), (-9, 34), (-4, 38)], 3, OL)

    def face_x(sk):
        _x_eyes(sk, [(-15, 54), (3, 54)], 8)
        sk.stroke(arc_pts(-11, 31, 6, 210, 330), 3, OL)

    def foot(sk):
        sk.o_ellipse(0, 6, 11, 6.5, c['feet'])
    m.att('spikes', 'spikes', spikes, b)
    m.att('body', 'body', body, b)
    m.att('face', 'face', face, b)
    m.att('face', 'face_x', face_x, b)
    m.att('foot_f', 'foot', foot, b, key='ene1/foot', offset=(-13, 0))
    m.reuse('foot_b', 'foot', 'ene1/foot', offset=(13, 0))
    _walker_anims(m, 'face_x')
    return m


def _walker_anims(m, dead_face):
    a = m.anim('idle', 1.0)
    a.scale('body', [(0, 1, 1), (0.5, 1.04, 0.96), (1.0, 1, 1)])
    a = m.anim('walk', 0.5)
    a.move('foot_f', [(0, 0, 0), (0.125, -3, 6), (0.25, 0, 0), (0.5, 0, 0)])
    a.move('foot_b', [(0, 0, 0), (0.25, 0, 0), (0.375, -3, 6), (0.5, 0, 0)])
    a.move('body', [(0, 0, 0), (0.125, 0, 3), (0.25, 0, 0), (0.375, 0, 3), (0.5, 0, 0)])
    a.rot('body', [(0, -3), (0.25, 3), (0.5, -3)])
    a = m.anim('dead_jump', 0.5)
    a.show('face', [(0, dead_face)])
    a.scale('body', [(0, 1.3, 0.35), (0.1, 1.4, 0.3), (0.5, 1.4, 0.3)])
    a.move('foot_f', [(0, -6, 0), (0.5, -6, 0)])
    a.move('foot_b', [(0, 6, 0), (0.5, 6, 0)])
    for s in ('body', 'face', 'foot_f', 'foot_b', 'spikes'):
        if any(n == s for n, _, _, _ in m.slots):
            a.fade(s, [(0, 255), (0.25, 255), (0.5, 0)])
    a = m.anim('dead', 0.7)
    a.show('face', [(0, dead_face)])
    a.move('root', [(0, 0, 0), (0.25, 10, 50), (0.7, 30, -120)])
    a.rot('root', [(0, 0), (0.7, 300)])
    for s in ('body', 'face', 'foot_f', 'foot_b', 'spikes'):
        if any(n == s for n, _, _, _ in m.slots):
            a.fade(s, [(0, 255), (0.4, 255), (0.7, 0)])


# ---- the flying enemy -------------------------------------------------------------------------
def ene_fly_model():
    m = Model('ene_fly', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('body', 'root', -4, 16)
    m.bone('wing_b', 'body', 2, 32)
    m.bone('wing_f', 'body', -8, 32)
    m.slot('wing_b', 'wing_b', 'wing')
    m.slot('body', 'body', 'body')
    m.slot('face', 'body', 'face')
    m.slot('wing_f', 'wing_f', 'wing')
    b = (-70, -30, 70, 80)
    yellow, stripe = rgba('#ffcc33'), rgba('#3b2a33')

    def body(sk):
        sting = [(30, 14), (48, 8), (30, 4)]
        sk.o_poly(sting, rgba('#cfd6e0'), 2.5)
        pts = ellipse_pts(6, 14, 28, 19)
        sk.poly(pts, yellow)
        for sx in (2, 16):
            band = [(sx - 4, -6), (sx + 4, -6), (sx + 4, 34), (sx - 4, 34)]
            sk.poly([(x, y) for x, y in band], stripe)
        sk.outline(pts)
        head = circle_pts(-26, 18, 16)
        sk.o_poly(head, yellow)
        sk.ellipse(-30, 26, 5, 3, alpha(WHITE, 120), rot=20)
        for ax, ay in ((-34, 44), (-22, 46)):
            sk.stroke(bezier((-28 + (ax + 28) * 0.2, 32), (ax, 38), (ax - 2, ay), (ax - 4, ay), 6), 2.5, OL)
            sk.o_circle(ax - 4, ay, 3, stripe, 2)
        # little legs
        for lx in (-4, 8):
            sk.stroke([(lx, -4), (lx - 3, -12)], 2.5, OL)

    def face(sk):
        _eyes(sk, [(-32, 20), (-19, 20)], 6.5, angry=True, brow_lift=0.5)
        sk.stroke(arc_pts(-27, 8, 4, 210, 330), 2.5, OL)

    def face_x(sk):
        _x_eyes(sk, [(-32, 20), (-19, 20)], 6.5)

    def wing(sk):
        w = ellipse_pts(-4, 58, 13, 22, -25)
        sk.poly(w, rgba('#e8f6ff', 210))
        sk.ellipse(-6, 62, 6, 11, alpha(WHITE, 160), rot=25)
        sk.outline(w, 2.5)
    m.att('body', 'body', body, b)
    m.att('face', 'face', face, b)
    m.att('face', 'face_x', face_x, b)
    m.att('wing_f', 'wing', wing, b)
    m.reuse('wing_b', 'wing', 'ene_fly/wing', offset=(10, 0))
    a = m.anim('fly', 0.24)
    a.rot('wing_f', [(0, 0), (0.06, -40), (0.12, 0), (0.18, -40), (0.24, 0)])
    a.rot('wing_b', [(0, 10), (0.06, -30), (0.12, 10), (0.18, -30), (0.24, 10)])
    a.move('body', [(0, 0, 0), (0.12, 0, 2), (0.24, 0, 0)])
    a = m.anim('dead_jump', 0.55)
    a.show('face', [(0, 'face_x')])
    a.scale('body', [(0, 1.2, 0.6), (0.1, 1.25, 0.55), (0.55, 1.25, 0.55)])
    a.move('root', [(0, 0, 0), (0.55, 0, -90)])
    for s in ('body', 'face', 'wing_f', 'wing_b'):
        a.fade(s, [(0, 255), (0.3, 255), (0.55, 0)])
    a = m.anim('dead', 0.7)
    a.show('face', [(0, 'face_x')])
    a.move('root', [(0, 0, 0), (0.2, 0, 30), (0.7, 20, -140)])
    a.rot('root', [(0, 0), (0.7, -320)])
    for s in ('body', 'face', 'wing_f', 'wing_b'):
        a.fade(s, [(0, 255), (0.4, 255), (0.7, 0)])
    return m


# ---- collectibles -----------------------------------------------------------------------------
def draw_coin(sk, cx=0.0, cy=0.0, r=20.0):
    sk.o_circle(cx, cy, r, GOLD_DARK)
    sk.circle(cx, cy + 1.5, r - 3.5, GOLD)
    sk.circle(cx, cy + 1.5, r - 8.5, GOLD_DARK)
    sk.circle(cx, cy + 2.5, r - 9.5, GOLD)
    sk.poly(star_pts(cx, cy + 2.0, r * 0.36, r * 0.16, 5, 90), GOLD_DARK)
    sk.ellipse(cx - r * 0.45, cy + r * 0.45, r * 0.22, r * 0.12, alpha(WHITE, 200), rot=40)


def draw_bun(sk, cx=0.0, cy=0.0, s=1.0, face=True):
    dough, dough_dark = rgba('#fff6e6'), rgba('#f0d9b8')
    pts = [(cx - 30 * s, cy - 16 * s)] + [(cx + x * s, cy + y * s) for x, y in
                                         bezier((-30, -16), (-34, 14), (-12, 26), (0, 27), 10)[1:]] + \
        [(cx + x * s, cy + y * s) for x, y in bezier((0, 27), (12, 26), (34, 14), (30, -16), 10)[1:]] + \
        [(cx + x * s, cy + y * s) for x, y in bezier((30, -16), (18, -22), (-18, -22), (-30, -16), 8)[1:-1]]
    sk.poly(pts, dough)
    sk.poly([(cx + x * s, cy + y * s) for x, y in bezier((-30, -16), (-20, -23), (20, -23), (30, -16), 8)] +
            [(cx + 26 * s, cy - 8 * s), (cx - 26 * s, cy - 8 * s)], dough_dark)
    for k in (-2, -1, 0, 1, 2):  # pleats gathered at the top
        sk.stroke([(cx + k * 7 * s, cy + 14 * s), (cx + k * 2.5 * s, cy + 25 * s)], 2.2 * s, alpha(rgba('#d9b48a'), 230))
    sk.o_circle(cx, cy + 25 * s, 4 * s, rgba('#ff6b6b'), 2.0)
    sk.outline(pts)
    if face:
        for ex in (-10, 10):
            sk.ellipse(cx + ex * s, cy + 2 * s, 2.8 * s, 3.6 * s, EYE)
            sk.circle(cx + (ex + 0.9) * s, cy + 3.5 * s, 1.0 * s, WHITE)
        sk.stroke(arc_pts(cx, cy - 3 * s, 4 * s, 210, 330), 2.0 * s, EYE)
        sk.ellipse(cx - 17 * s, cy - 4 * s, 5 * s, 3 * s, alpha(rgba('#ff8f8f'), 150))
        sk.ellipse(cx + 17 * s, cy - 4 * s, 5 * s, 3 * s, alpha(rgba('#ff8f8f'), 150))
    sk.ellipse(cx - 16 * s, cy + 16 * s, 6 * s, 3 * s, alpha(WHITE, 200), rot=30)


def draw_glow(sk, cx=0.0, cy=0.0, r=46.0, color=None):
    color = color or rgba('#fff3a0', 150)
    for k in range(8):
        a0 = dm.deg(k * 45 - 9)
        a1 = dm.deg(k * 45 + 9)
        sk.poly([(cx, cy), (cx + r * dm.cos(a0), cy + r * dm.sin(a0)), (cx + r * dm.cos(a1), cy + r * dm.sin(a1))], color)
    sk.circle(cx, cy, r * 0.45, alpha(color, 110))


def draw_bubble(sk, inner, r=28.0):
    sk.circle(0, 0, r + OLW / 2, OL)
    sk.circle(0, 0, r - OLW / 2, rgba('#c8f0ff', 235))
    sk.circle(2, -3, r - 7, rgba('#e8fbff', 230))
    inner(sk)
    sk.ellipse(-r * 0.45, r * 0.45, r * 0.28, r * 0.14, alpha(WHITE, 230), rot=40)
    sk.circle(r * 0.55, -r * 0.5, 2.5, alpha(WHITE, 220))


def icon_tail(sk):
    path = bezier((-12, -12), (-20, 8), (0, 20), (8, 10), 10) + bezier((8, 10), (14, 2), (4, -4), (0, 4), 6)[1:]
    sk.stroke(path, 6 + 2 * OLW, OL)
    sk.stroke(path, 6, rgba('#a8672f'))
    sk.stroke(path[-5:], 6, rgba('#e6b07a'))


def icon_sword(sk):
    blade = transform([(-3.5, -8), (3.5, -8), (3.5, 14), (0, 20), (-3.5, 14)], rot=-40)
    sk.o_poly(blade, rgba('#e9f1f8'), 2.5)
    guard = transform([(-9, -12), (9, -12), (9, -8), (-9, -8)], rot=-40)
    sk.o_poly(guard, GOLD, 2.5)
    grip = transform([(-2.5, -20), (2.5, -20), (2.5, -12), (-2.5, -12)], rot=-40)
    sk.o_poly(grip, rgba('#8a4f2a'), 2.5)


def icon_cloud(sk):
    for x, y, r in ((-9, -2, 8), (0, 4, 10), (10, 0, 8)):
        sk.circle(x, y, r + 2.5, OL)
    for x, y, r in ((-9, -2, 8), (0, 4, 10), (10, 0, 8)):
        sk.circle(x, y, r, WHITE)
    sk.ellipse(0, -6, 15, 4, rgba('#d8ecff'))


def coin_model():
    m = Model('tien', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('coin', 'root', 0, 0)
    m.slot('coin', 'coin', 'coin')
    m.att('coin', 'coin', lambda sk: draw_coin(sk), (-26, -26, 26, 26), key='item/coin')
    a = m.anim('show', 1.0)
    a.scale('coin', [(0, 1, 1), (0.25, 0.15, 1), (0.5, 1, 1), (1.0, 1, 1)])
    a = m.anim('blink', 0.3)
    a.scale('coin', [(0, 1, 1), (0.3, 1.6, 1.6)])
    a.move('coin', [(0, 0, 0), (0.3, 0, 20)])
    a.fade('coin', [(0, 255), (0.3, 0)])
    a = m.anim('whatever', 1.0)
    a.fade('coin', [(0, 120), (1.0, 120)])
    return m


def bun_model():
    m = Model('bao_cake', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('glow', 'root', 0, 2)
    m.bone('bun', 'root', 0, 0)
    m.slot('glow', 'glow', 'glow')
    m.slot('bun', 'bun', 'bun')
    m.att('glow', 'glow', lambda sk: draw_glow(sk, 0, 2, 50), (-60, -60, 60, 60), key='item/glow')
    m.att('bun', 'bun', lambda sk: draw_bun(sk), (-40, -30, 40, 36), key='item/bun')
    a = m.anim('show', 1.6)
    a.move('bun', [(0, 0, 0), (0.8, 0, 5), (1.6, 0, 0)])
    a.rot('glow', [(0, 0), (1.6, 90)])
    a.scale('glow', [(0, 1, 1), (0.8, 1.1, 1.1), (1.6, 1, 1)])
    a = m.anim('blink', 0.6)
    a.scale('bun', [(0, 1, 1), (0.15, 1.3, 1.3), (0.6, 0.2, 0.2)])
    a.move('bun', [(0, 0, 0), (0.6, 0, 40)])
    a.fade('bun', [(0, 255), (0.3, 255), (0.6, 0)])
    a.scale('glow', [(0, 1, 1), (0.6, 2, 2)])
    a.fade('glow', [(0, 255), (0.6, 0)])
    # the look of a star collected in an earlier attempt: a pale ghost of itself
    a = m.anim('whatever', 1.6)
    a.move('bun', [(0, 0, 0), (0.8, 0, 5), (1.6, 0, 0)])
    a.fade('bun', [(0, 110), (1.6, 110)])
    a.show('glow', [(0, None)])
    return m


def power_model(name, inner):
    m = Model(name, PAGE)
    m.bone('root', None, 0, 0)
    m.bone('bubble', 'root', 0, 0)
    m.slot('bubble', 'bubble', 'bubble')
    m.att('bubble', 'bubble', lambda sk: draw_bubble(sk, inner), (-34, -34, 34, 34))
    a = m.anim('show', 1.2)
    a.move('bubble', [(0, 0, 0), (0.6, 0, 6), (1.2, 0, 0)])
    a.scale('bubble', [(0, 1, 1), (0.3, 1.05, 0.95), (0.6, 1, 1), (0.9, 0.95, 1.05), (1.2, 1, 1)])
    a = m.anim('blink', 0.3)
    a.scale('bubble', [(0, 1, 1), (0.3, 1.7, 1.7)])
    a.fade('bubble', [(0, 255), (0.3, 0)])
    a = m.anim('whatever', 1.2)
    a.move('bubble', [(0, 0, 0), (0.6, 0, 6), (1.2, 0, 0)])
    return m


# ---- bricks -----------------------------------------------------------------------------------
def draw_crate(sk, used=False):
    if not used:
        sk.o_rrect(-35, -35, 70, 70, 9, rgba('#f2a93b'))
        sk.rrect(-31, -31, 62, 8, 4, alpha(rgba('#c8781c'), 200))
        sk.rrect(-31, 22, 62, 6, 3, alpha(WHITE, 120))
        sk.poly(star_pts(0, 0, 19, 8.5, 5, 90), OL)
        sk.poly(star_pts(0, 1.5, 15.5, 6.5, 5, 90), rgba('#fff3b0'))
        for bx, by in ((-25, -25), (25, -25), (-25, 25), (25, 25)):
            sk.o_circle(bx, by, 3.2, rgba('#fff0c8'), 2)
    else:
        sk.o_rrect(-35, -35, 70, 70, 9, rgba('#a8a2b8'))
        sk.rrect(-31, -31, 62, 8, 4, alpha(rgba('#77718a'), 200))
        sk.rrect(-31, 22, 62, 6, 3, alpha(WHITE, 90))
        sk.stroke([(-14, 30), (-6, 12), (-14, -2)], 2.5, alpha(OL, 160))
        sk.stroke([(12, -30), (18, -14), (10, -4)], 2.5, alpha(OL, 160))
        for bx, by in ((-25, -25), (25, -25), (-25, 25), (25, 25)):
            sk.o_circle(bx, by, 3.2, rgba('#d8d4e4'), 2)


def brick_model():
    m = Model('brick', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('crate', 'root', 0, 0)
    pieces = [(-18, 18), (18, 18), (-18, -18), (18, -18)]
    for i, (px, py) in enumerate(pieces):
        m.bone('piece%d' % i, 'root', px, py)
    m.slot('crate', 'crate', 'brick_normal')
    for i in range(4):
        m.slot('piece%d' % i, 'piece%d' % i, None)
    m.slot('flash', 'crate', None)
    b = (-40, -40, 40, 40)
    m.att('crate', 'brick_normal', lambda sk: draw_crate(sk, False), b)
    m.att('crate', 'brick_block', lambda sk: draw_crate(sk, True), b)
    for i, (px, py) in enumerate(pieces):
        def piece(sk, px=px, py=py):
            pts = [(px - 15, py - 15), (px + 15, py - 13), (px + 13, py + 15), (px - 14, py + 14)]
            sk.o_poly(pts, rgba('#f2a93b'))
            sk.poly(star_pts(px, py, 5, 2.2, 5, 90), alpha(rgba('#fff3b0'), 220))
        m.att('piece%d' % i, 'piece', piece, b, key='brick/piece%d' % i)
    m.att('flash', 'flash', lambda sk: sk.rrect(-36, -36, 72, 72, 10, rgba('#ffffff', 230)), b)
    m.anim('normal', 0.1).show('crate', [(0, 'brick_normal')])
    a = m.anim('transform', 0.35)
    a.move('crate', [(0, 0, 0), (0.12, 0, 14), (0.3, 0, 0), (0.35, 0, 0)])
    a.show('crate', [(0, 'brick_normal'), (0.12, 'brick_block')])
    a = m.anim('explose', 0.6)
    a.show('crate', [(0, None)])
    dirs = [(-60, 60), (60, 70), (-50, -30), (55, -20)]
    for i, (dx, dy) in enumerate(dirs):
        s = 'piece%d' % i
        a.show(s, [(0, 'piece')])
        a.move(s, [(0, 0, 0), (0.3, dx * 0.7, dy + 20), (0.6, dx, dy - 80)])
        a.rot(s, [(0, 0), (0.6, 200 if dx > 0 else -200)])
        a.fade(s, [(0, 255), (0.35, 255), (0.6, 0)])
    a = m.anim('blink', 0.3)
    a.show('flash', [(0, 'flash')])
    a.fade('flash', [(0, 0), (0.1, 200), (0.3, 0)])
    return m


# ---- gate and checkpoint flag -----------------------------------------------------------
def gate_model():
    m = Model('gate', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('curtain', 'root', 0, 0)
    m.bone('gem', 'root', 0, 196)
    for i in range(3):
        m.bone('spark%d' % i, 'root', (-18, 4, 20)[i], 20)
    m.slot('curtain', 'curtain', 'curtain', (255, 255, 255, 200))
    for i in range(3):
        m.slot('spark%d' % i, 'spark%d' % i, 'spark')
    m.slot('frame', 'root', 'frame')
    m.slot('gem', 'gem', 'gem')
    b = (-70, -10, 70, 230)
    stone, stone_dark = rgba('#b9b0d6'), rgba('#8a80b0')

    def curtain(sk):
        for k in range(8):
            y = k * 23.0
            col = rgba('#c890ff', int(150 - k * 12))
            sk.poly([(-31, y), (31, y), (31, y + 24), (-31, y + 24)], col)
        for xx in (-16, 0, 16):
            sk.poly([(xx - 2, 0), (xx + 2, 0), (xx + 1, 170), (xx - 1, 170)], rgba('#ffffff', 90))

    def frame(sk):
        for px in (-40, 40):
            sk.o_rrect(px - 10, 0, 20, 184, 6, stone)
            sk.rect(px - 6 if px < 0 else px + 1, 6, 5, 170, alpha(stone_dark, 170))
            for yy in (40, 90, 140):
                sk.stroke([(px - 8, yy), (px + 8, yy)], 2.2, alpha(OL, 120))
        arch = [(-52, 180), (52, 180), (52, 194), (30, 206), (-30, 206), (-52, 194)]
        sk.o_poly(arch, stone)
        sk.o_rrect(-56, -4, 32, 12, 4, stone_dark)
        sk.o_rrect(24, -4, 32, 12, 4, stone_dark)

    def gem(sk):
        pts = [(0, 184), (11, 196), (0, 210), (-11, 196)]
        sk.o_poly(pts, rgba('#ff6bd0'))
        sk.poly([(0, 186), (5, 196), (0, 206)], alpha(WHITE, 140))

    def spark(sk):
        sk.poly(star_pts(0, 20, 7, 2.5, 4, 0), rgba('#ffffff', 240))
    m.att('curtain', 'curtain', curtain, b)
    m.att('frame', 'frame', frame, b)
    m.att('gem', 'gem', gem, b)
    m.att('spark0', 'spark', spark, b, key='gate/spark')
    m.reuse('spark1', 'spark', 'gate/spark')
    m.reuse('spark2', 'spark', 'gate/spark')
    a = m.anim('show', 1.2)
    a.color('curtain', [(0, (255, 255, 255, 170)), (0.6, (255, 255, 255, 235)), (1.2, (255, 255, 255, 170))])
    a.scale('gem', [(0, 1, 1), (0.6, 1.15, 1.15), (1.2, 1, 1)])
    rise = 150.0
    for i, phase in enumerate((0.0, 0.35, 0.7)):
        # each spark rises through the gate once a cycle, starting at its own height
        s = 'spark%d' % i
        if phase == 0.0:
            a.move(s, [(0, 0, 0), (1.2, 0, rise)])
        else:
            wrap = 1.2 * (1.0 - phase)
            a.move(s, [(0, 0, rise * phase), (wrap, 0, rise), (wrap + 0.001, 0, 0), (1.2, 0, rise * phase)])
    return m


def flag_model():
    m = Model('flag', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('cloth', 'root', 4, 150)
    m.slot('pole', 'root', 'pole')
    m.slot('cloth', 'cloth', 'cloth')
    b = (-30, -10, 80, 190)

    def pole(sk):
        sk.o_rrect(-3.5, 0, 7, 172, 3, rgba('#d8dde6'))
        sk.rect(-1.5, 4, 2, 164, alpha(WHITE, 150))
        sk.o_circle(0, 176, 6.5, GOLD)
        sk.o_rrect(-18, -4, 36, 14, 5, rgba('#9a94ac'))

    def cloth(sk):
        pts = [(4, 168)] + bezier((4, 168), (22, 174), (40, 162), (60, 168), 10)[1:] + \
            bezier((60, 168), (54, 156), (56, 146), (62, 134), 8)[1:] + \
            bezier((62, 134), (42, 128), (24, 140), (4, 134), 10)[1:]
        sk.o_poly(pts, rgba('#ff4f6a'))
        sk.poly(star_pts(30, 151, 9, 4, 5, 90), rgba('#fff3b0'))
        sk.outline(star_pts(30, 151, 9, 4, 5, 90), 2)
    m.att('pole', 'pole', pole, b)
    m.att('cloth', 'cloth', cloth, b)
    lowered = (0, -128)
    a = m.anim('below', 1.0)
    a.move('cloth', [(0, lowered[0], lowered[1]), (1.0, lowered[0], lowered[1])])
    a.rot('cloth', [(0, 8), (0.5, 10), (1.0, 8)])
    a.color('cloth', [(0, (170, 160, 170, 255)), (1.0, (170, 160, 170, 255))])
    a = m.anim('drag', 0.6)
    a.move('cloth', [(0, lowered[0], lowered[1]), (0.5, 0, 4), (0.6, 0, 0)])
    a.rot('cloth', [(0, 8), (0.6, 0)])
    a.color('cloth', [(0, (170, 160, 170, 255)), (0.4, (255, 255, 255, 255))])
    a = m.anim('above', 0.8)
    a.scale('cloth', [(0, 1, 1), (0.4, 0.9, 1.04), (0.8, 1, 1)])
    a.rot('cloth', [(0, -2), (0.4, 3), (0.8, -2)])
    return m


# ---- the ready-go banner and the transformation burst --------------------------------------
def _word_sketch(text, size, fill, cy=0.0):
    w = text_width(text, size)

    def d(sk):
        # lettering is drawn in pixels straight onto the canvas, centred on (0, cy)
        cv = sk.cv
        ox, oy = sk.px(0, cy)
        draw_text(cv, text, ox - w * sk.s / 2.0, oy - size * sk.s / 2.0, size * sk.s, fill, OL,
                  olw=size * sk.s * 0.09, shadow=rgba('#000000', 70))
    return d, w


def ready_model():
    m = Model('ready', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('ready', 'root', 0, 20)
    m.bone('go', 'root', 0, 20)
    m.bone('burst', 'root', 0, 20)
    m.slot('burst', 'burst', None)
    m.slot('ready', 'ready', 'ready')
    m.slot('go', 'go', None)
    rd, rw = _word_sketch('READY?', 96, rgba('#ffe14a'), 20)
    gd, gw = _word_sketch('GO!', 140, rgba('#7bff6a'), 20)
    m.att('ready', 'ready', rd, (-rw / 2 - 30, -60 + 20, rw / 2 + 30, 80), key='ready/ready')
    m.att('go', 'go', gd, (-gw / 2 - 40, -90 + 20, gw / 2 + 40, 110), key='ready/go')
    m.att('burst', 'burst', lambda sk: draw_glow(sk, 0, 20, 190, rgba('#ffffff', 150)), (-200, -180, 200, 220),
          key='ready/burst')
    a = m.anim('animation', 2.0)
    a.scale('ready', [(0, 0, 0), (0.25, 1.15, 1.15), (0.35, 1, 1), (0.95, 1, 1), (1.1, 1.4, 1.4)])
    a.fade('ready', [(0, 255), (0.95, 255), (1.1, 0)])
    a.show('go', [(0, None), (1.12, 'go')])
    a.scale('go', [(0, 0, 0), (1.12, 0, 0), (1.3, 1.3, 1.3), (1.4, 1, 1), (1.75, 1, 1), (1.95, 1.5, 1.5)])
    a.fade('go', [(0, 255), (1.75, 255), (1.95, 0)])
    a.show('burst', [(0, None), (1.12, 'burst')])
    a.scale('burst', [(0, 0.3, 0.3), (1.12, 0.3, 0.3), (1.5, 1.1, 1.1)])
    a.rot('burst', [(1.12, 0), (1.95, 40)])
    a.fade('burst', [(0, 200), (1.12, 200), (1.6, 0)])
    a.event(1.12, 'go')
    a.event(1.8, 'done')
    return m


def transform_model():
    m = Model('transform', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('ring', 'root', 0, 0)
    n = 8
    for i in range(n):
        m.bone('spark%d' % i, 'root', 0, 0)
    m.slot('ring', 'ring', 'ring')
    for i in range(n):
        m.slot('spark%d' % i, 'spark%d' % i, 'spark')
    b = (-80, -80, 80, 80)

    def ring(sk):
        sk.polys([circle_pts(0, 0, 60, 64), list(reversed(circle_pts(0, 0, 48, 64)))], rgba('#fff6b0', 230))
        sk.circle(0, 0, 44, rgba('#ffffff', 110))

    def spark(sk):
        sk.poly(star_pts(0, 0, 13, 5, 4, 0), OL)
        sk.poly(star_pts(0, 0, 10, 3.6, 4, 0), rgba('#fff3a0'))
    m.att('ring', 'ring', ring, b)
    m.att('spark0', 'spark', spark, b, key='transform/spark')
    for i in range(1, n):
        m.reuse('spark%d' % i, 'spark', 'transform/spark')
    a = m.anim('transform', 0.7)
    a.scale('ring', [(0, 0.2, 0.2), (0.35, 1.3, 1.3), (0.7, 1.6, 1.6)])
    a.fade('ring', [(0, 255), (0.3, 255), (0.7, 0)])
    for i in range(n):
        ang = dm.deg(i * 360.0 / n + 22.5)
        dx, dy = dm.cos(ang) * 90, dm.sin(ang) * 90
        s = 'spark%d' % i
        a.move(s, [(0, 0, 0), (0.5, dx, dy), (0.7, dx * 1.1, dy * 1.1)])
        a.rot(s, [(0, 0), (0.7, 180)])
        a.scale(s, [(0, 0.5, 0.5), (0.2, 1.3, 1.3), (0.7, 0.6, 0.6)])
        a.fade(s, [(0, 255), (0.45, 255), (0.7, 0)])
    return m


def models():
    return [ene1_model(), ene2_model(), ene_fly_model(), coin_model(), bun_model(),
            power_model('item_tail', icon_tail), power_model('item_sword', icon_sword),
            power_model('item_cloud', icon_cloud), brick_model(), gate_model(), flag_model(),
            ready_model(), transform_model()]
