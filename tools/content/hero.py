"""The hero: one rig, six skin packs (colours and a hat), the power-up attachments (tail, sword,
cloud) and the animations the game plays. Character space: points, y up, feet at (0, 0), facing
right. The hero stands about 110 points tall, which suits 72-point tiles and its physics boxes."""

from . import detmath as dm
from .palette import OL, OLW, PACKS, SKIN, SKIN_DARK, CHEEK, EYE, WHITE, SHINE, GOLD, GOLD_DARK, GOLD_LIGHT
from .raster import rgba, shade, alpha, bezier, arc_pts, circle_pts, star_pts, transform, rrect_pts
from .skeleton import Model

HEAD = (2.0, 77.0)
HEAD_R = 24.0
TAIL_C = rgba('#a8672f')
TAIL_TIP = rgba('#e6b07a')


# ---- parts ------------------------------------------------------------------------------
def draw_leg(pack, side):
    x = 6.0 if side == 'f' else -6.0
    pants = pack['pants'] if side == 'f' else shade(pack['pants'], 0.85)
    shoes = pack['shoes'] if side == 'f' else shade(pack['shoes'], 0.85)

    def d(sk):
        sk.o_capsule(x, 26, x, 9, 5.5, pants)
        shoe = rrect_pts(x - 6, 0, 19, 11, 5)
        sk.poly(shoe, shoes)
        sk.poly([(x - 5, 1.5), (x + 12, 1.5), (x + 12, 3.5), (x - 5, 3.5)], alpha(WHITE, 230))
        sk.circle(x + 7, 7.5, 1.8, alpha(WHITE, 150))
        sk.outline(shoe)
    return d


def draw_body(pack):
    def d(sk):
        body = [(-16, 23), (16, 23), (15, 44), (11, 52), (-11, 52), (-15, 44)]
        sk.poly(body, pack['shirt'])
        sk.poly([(-16, 23), (-6, 23), (-9, 52), (-11, 52), (-15, 44)], alpha(pack['shirt_dark'], 200))
        sk.poly([(-16, 23), (16, 23), (16, 29), (-16, 29)], pack['accent'] if pack['accent'] != pack['pants'] else shade(pack['pants'], 0.8))
        sk.poly([(-16, 23), (16, 23), (16, 25), (-16, 25)], alpha(OL, 60))
        sk.circle(6, 40, 4.5, alpha(WHITE, 200))
        sk.poly(star_pts(6, 40, 3.6, 1.6, 5, 90), pack['shirt_dark'])
        sk.outline(body)
    return d


def draw_arm(pack, side):
    x0 = 7.0 if side == 'f' else -7.0
    shirt = pack['shirt'] if side == 'f' else shade(pack['shirt'], 0.85)
    skin = SKIN if side == 'f' else shade(SKIN, 0.92)

    def d(sk):
        sk.o_capsule(x0, 48, x0 + 1, 33, 4.6, skin)
        sk.o_capsule(x0, 48, x0 + 0.5, 41, 5.4, shirt)
        sk.o_circle(x0 + 1, 31, 5.6, skin)
    return d


def draw_head(pack):
    hx, hy = HEAD

    def d(sk):
        # ear behind the face
        sk.o_circle(hx - 15, hy - 3, 6.5, SKIN)
        sk.circle(hx - 15, hy - 3, 3.2, SKIN_DARK)
        sk.o_circle(hx, hy, HEAD_R, SKIN)
        sk.ellipse(hx + 20, hy - 9, 5, 3.2, CHEEK)
        sk.ellipse(hx + 1, hy - 10, 5, 3.2, CHEEK)
    return d


def draw_hair(pack):
    hx, hy = HEAD
    hair = pack['hair']

    def d(sk):
        cap = [(hx - 22, hy - 9), (hx - 27, hy + 4)] + arc_pts(hx, hy + 3, 27, 170, 12, 24)[1:] + \
            [(hx + 26, hy + 8), (hx + 19, hy + 5), (hx + 15, hy + 11), (hx + 9, hy + 5), (hx + 3, hy + 11),
             (hx - 3, hy + 5), (hx - 9, hy + 9), (hx - 13, hy + 1), (hx - 17, hy - 7)]
        # arc_pts runs clockwise on screen; in this y-up space that sweeps over the top
        cap = [(x, y) for x, y in cap]
        tuft = bezier((hx + 1, hy + 27), (hx + 4, hy + 40), (hx + 18, hy + 42), (hx + 15, hy + 33), 10)
        sk.stroke(tuft, 6 + 2 * OLW, OL)
        sk.poly(cap, hair)
        sk.stroke(tuft, 6, hair)
        sk.ellipse(hx - 9, hy + 21, 7, 3.2, alpha(WHITE, 60), rot=25)
        sk.outline(cap)
    return d


def draw_eyes(kind):
    hx, hy = HEAD
    e1 = (hx + 8.5, hy + 1.5)
    e2 = (hx + 19.0, hy + 1.5)

    def d(sk):
        for ex, ey in (e1, e2):
            if kind == 'open':
                sk.ellipse(ex, ey, 3.9, 5.6, EYE)
                sk.circle(ex + 1.2, ey + 2.2, 1.7, WHITE)
            elif kind == 'closed':
                sk.stroke(arc_pts(ex, ey + 1.5, 4.0, 200, 340), 2.4, EYE)
            elif kind == 'happy':
                sk.stroke(arc_pts(ex, ey - 2.0, 4.0, 20, 160), 2.6, EYE)
            elif kind == 'x':
                sk.stroke([(ex - 3.5, ey - 3.5), (ex + 3.5, ey + 3.5)], 2.4, EYE)
                sk.stroke([(ex - 3.5, ey + 3.5), (ex + 3.5, ey - 3.5)], 2.4, EYE)
            elif kind == 'sad':
                sk.ellipse(ex, ey, 3.0, 4.2, EYE)
                sk.circle(ex + 1.0, ey + 1.6, 1.3, WHITE)
                sk.stroke([(ex - 4, ey + 8.5), (ex + 4, ey + 6.5)] if ex < hx + 12 else
                          [(ex - 4, ey + 6.5), (ex + 4, ey + 8.5)], 2.0, EYE)
    return d


def draw_mouth(kind):
    hx, hy = HEAD
    mx, my = hx + 15.0, hy - 12.0

    def d(sk):
        if kind == 'smile':
            sk.stroke(arc_pts(mx, my + 4, 5.5, 210, 330), 2.4, EYE)
        elif kind == 'open':
            pts = [(mx - 6, my + 2), (mx + 6, my + 2)] + arc_pts(mx, my + 2, 6, 360, 180)[1:-1]
            sk.poly(pts, rgba('#7a2a36'))
            sk.ellipse(mx, my - 1.5, 3.5, 2, rgba('#ff7a8a'))
            sk.outline(pts, 2.0)
        elif kind == 'o':
            sk.ellipse(mx, my, 3.2, 4, rgba('#7a2a36'))
            sk.stroke(circle_pts(mx, my, 3.6, 16), 1.8, EYE, closed=True)
        elif kind == 'sad':
            sk.stroke(arc_pts(mx, my - 3, 5, 35, 145), 2.4, EYE)
        elif kind == 'grin':
            pts = [(mx - 7, my + 3), (mx + 7, my + 3)] + arc_pts(mx, my + 3, 7, 360, 180)[1:-1]
            sk.poly(pts, WHITE)
            sk.outline(pts, 2.0)
    return d


def draw_hat(pack):
    hx, hy = HEAD
    kind = pack['hat']
    a = pack['accent']

    def d(sk):
        if kind == 'band':
            band = [(hx - 24, hy + 4), (hx + 23, hy + 10), (hx + 23, hy + 17), (hx - 23, hy + 12)]
            sk.o_poly(band, a)
            for tail in ([(hx - 22, hy + 8), (hx - 38, hy + 2), (hx - 36, hy + 10)],
                         [(hx - 22, hy + 10), (hx - 36, hy + 14), (hx - 30, hy + 18)]):
                sk.o_poly(tail, a)
            sk.circle(hx + 6, hy + 11.5, 3, alpha(WHITE, 200))
        elif kind == 'leaf':
            stem = [(hx + 2, hy + 30), (hx + 4, hy + 44)]
            sk.stroke(stem, 5, OL)
            sk.stroke(stem, 2.2, rgba('#3f8a3a'))
            leaf = bezier((hx + 4, hy + 44), (hx + 14, hy + 54), (hx + 28, hy + 48), (hx + 30, hy + 44), 10) + \
                bezier((hx + 30, hy + 44), (hx + 24, hy + 38), (hx + 12, hy + 38), (hx + 4, hy + 44), 10)[1:-1]
            sk.o_poly(leaf, rgba('#5cc34a'))
            sk.stroke([(hx + 6, hy + 44), (hx + 26, hy + 44)], 1.6, rgba('#2f7a2a'))
        elif kind == 'crown':
            c = [(hx - 14, hy + 24), (hx + 14, hy + 26), (hx + 17, hy + 42), (hx + 9, hy + 34), (hx + 2, hy + 46),
                 (hx - 5, hy + 34), (hx - 14, hy + 42)]
            sk.o_poly(c, GOLD)
            sk.poly([(hx - 13, hy + 25), (hx + 14, hy + 27), (hx + 14, hy + 30), (hx - 13, hy + 28)], GOLD_DARK)
            sk.o_circle(hx + 2, hy + 31, 3, rgba('#e8412f'), 2)
            for px, py in ((hx - 14, hy + 43), (hx + 2, hy + 47), (hx + 17, hy + 43)):
                sk.o_circle(px, py, 2.6, GOLD_LIGHT, 2)
        elif kind == 'cap':
            dome = arc_pts(hx - 1, hy + 12, 25, 180, 360) + [(hx + 24, hy + 12)]
            dome = [(x, 2 * (hy + 12) - y) for x, y in dome]
            sk.o_poly(dome, a)
            bill = [(hx + 10, hy + 12), (hx + 40, hy + 10), (hx + 40, hy + 16), (hx + 14, hy + 19)]
            sk.o_poly(bill, shade(a, 0.8))
            sk.o_circle(hx - 1, hy + 37, 3.5, WHITE, 2)
            sk.circle(hx + 6, hy + 26, 5, alpha(WHITE, 80))
        elif kind == 'beanie':
            dome = arc_pts(hx, hy + 10, 25, 180, 360)
            dome = [(x, 2 * (hy + 10) - y) for x, y in dome]
            sk.o_poly(dome, rgba('#4fa8d6'))
            sk.o_rrect(hx - 26, hy + 6, 52, 11, 5, rgba('#ffffff'))
            sk.o_circle(hx, hy + 37, 7, rgba('#ffffff'))
            for k in range(-2, 3):
                sk.stroke([(hx + k * 8, hy + 19), (hx + k * 7, hy + 31)], 2, alpha(rgba('#2f7aa6'), 160))
    return d


def draw_tail():
    def d(sk):
        path = bezier((-13, 32), (-34, 26), (-46, 44), (-36, 56), 14) + \
            bezier((-36, 56), (-28, 64), (-20, 56), (-26, 50), 8)[1:]
        sk.stroke(path, 7 + 2 * OLW, OL)
        sk.stroke(path, 7, TAIL_C)
        sk.stroke(path[-6:], 7, TAIL_TIP)
    return d


SWORD_GRIP = (8.0, 31.0)
SWORD_ANGLE = -35.0  # leaning forward


def _sw(local):
    gx, gy = SWORD_GRIP
    return [(x + gx, -y + gy) for x, y in transform([(x, -y) for x, y in local], rot=SWORD_ANGLE)]


def draw_sword():
    def d(sk):
        blade = _sw([(-4.5, 11), (4.5, 11), (4.5, 50), (0, 58), (-4.5, 50)])
        sk.poly(blade, rgba('#e9f1f8'))
        sk.poly(_sw([(0.5, 12), (4.5, 12), (4.5, 50), (0.5, 56)]), rgba('#b8c7d8'))
        sk.outline(blade)
        guard = _sw([(-11, 7), (11, 7), (11, 12), (-11, 12)])
        sk.o_poly(guard, GOLD)
        grip = _sw([(-3, -7), (3, -7), (3, 7), (-3, 7)])
        sk.o_poly(grip, rgba('#8a4f2a'))
        sk.o_circle(*_sw([(0, -9)])[0], 3.4, GOLD, 2.5)
    return d


def draw_cloud():
    puffs = [(-30, -3, 13), (-14, 5, 17), (6, 8, 18), (26, 2, 14), (38, -5, 9), (-40, -7, 8)]

    def d(sk):
        for x, y, r in puffs:
            sk.circle(x, y, r + OLW, OL)
        sk.ellipse(0, -9, 46 + OLW, 10 + OLW, OL)
        sk.ellipse(0, -9, 46, 10, rgba('#d8ecff'))
        for x, y, r in puffs:
            sk.circle(x, y, r, rgba('#ffffff'))
        sk.ellipse(0, -11, 40, 6, rgba('#d8ecff'))
        for x, y, r in puffs[1:3]:
            sk.circle(x - r * 0.3, y + r * 0.35, r * 0.3, alpha(rgba('#fffbe0'), 200))
    return d


def draw_zzz():
    def z(sk, x, y, s):
        pts = [(x, y + s), (x + s, y + s), (x, y), (x + s, y)]
        sk.stroke(pts, s * 0.28 + 2 * 2.2, OL)
        sk.stroke(pts, s * 0.28, WHITE)

    def d(sk):
        z(sk, 24, 100, 9)
        z(sk, 36, 110, 13)
    return d


def draw_sweat():
    def d(sk):
        pts = [(30, 96)] + arc_pts(30, 86, 5, -30, 210)
        sk.o_poly(pts, rgba('#9fd8ff'), 2)
        sk.circle(28, 85, 1.6, WHITE)
    return d


def draw_tears():
    def d(sk):
        for x0 in (8.0, 19.0):
            pts = [(x0 + 2, 73), (x0 + 6, 60), (x0 + 4, 52), (x0, 52), (x0 - 1, 60)]
            sk.o_poly(pts, rgba('#8fd0ff'), 2)
    return d


# ---- the rig ------------------------------------------------------------------------------
def hero_model(name, pack_index, page='heroes', root_scale=1.0, dialog=None):
    """A hero skeleton for skin pack pack_index (0-based). dialog: None for the playable hero,
    else 'menu', 'win', 'cry' or 'help' for the screen characters, which share the pack's parts
    and have their own animations."""
    pk = PACKS[pack_index]
    tag = 'hero%d' % (pack_index + 1)
    m = Model(name, page)
    m.bone('root', None, 0, 0, root_scale)
    m.bone('hip', 'root', 0, 28)
    m.bone('body', 'hip', 0, 28)
    m.bone('head', 'body', 0, 54)
    m.bone('arm_f', 'body', 7, 48)
    m.bone('hand_f', 'arm_f', 8, 31)
    m.bone('arm_b', 'body', -7, 48)
    m.bone('tail', 'hip', -13, 32)
    m.bone('leg_f', 'root', 6, 27)
    m.bone('leg_b', 'root', -6, 27)
    m.bone('cloud', 'root', 0, -2)
    m.bone('fx', 'root', 0, 0)

    big = (-60, -20, 60, 130)
    m.slot('tail', 'tail', 'tail')
    m.slot('arm_b', 'arm_b', 'arm')
    m.slot('leg_b', 'leg_b', 'leg')
    m.slot('leg_f', 'leg_f', 'leg')
    m.slot('body', 'body', 'body')
    m.slot('head', 'head', 'head')
    m.slot('hair', 'head', 'hair')
    m.slot('eyes', 'head', 'eyes_open')
    m.slot('mouth', 'head', 'mouth_smile')
    m.slot('hat', 'head', 'hat' if pk['hat'] else None)
    m.slot('fx_face', 'head', None)
    m.slot('sword', 'hand_f', 'sword')
    m.slot('arm_f', 'arm_f', 'arm')
    m.slot('cloud', 'cloud', None)
    m.slot('fx', 'fx', None)

    m.att('arm_b', 'arm', draw_arm(pk, 'b'), big, key=tag + '/arm_b')
    m.att('arm_f', 'arm', draw_arm(pk, 'f'), big, key=tag + '/arm_f')
    m.att('leg_b', 'leg', draw_leg(pk, 'b'), big, key=tag + '/leg_b')
    m.att('leg_f', 'leg', draw_leg(pk, 'f'), big, key=tag + '/leg_f')
    m.att('body', 'body', draw_body(pk), big, key=tag + '/body')
    m.att('head', 'head', draw_head(pk), big, key='hero/head')
    m.att('hair', 'hair', draw_hair(pk), big, key=tag + '/hair')
    if pk['hat']:
        m.att('hat', 'hat', draw_hat(pk), big, key=tag + '/hat')
    for e in ('open', 'closed', 'happy', 'x', 'sad'):
        m.att('eyes', 'eyes_' + e, draw_eyes(e), big, key='hero/eyes_' + e)
    for mo in ('smile', 'open', 'o', 'sad', 'grin'):
        m.att('mouth', 'mouth_' + mo, draw_mouth(mo), big, key='hero/mouth_' + mo)
    m.att('fx_face', 'sweat', draw_sweat(), big, key='hero/sweat')
    m.att('fx_face', 'tears', draw_tears(), big, key='hero/tears')
    m.att('fx', 'zzz', draw_zzz(), big, key='hero/zzz')
    m.att('cloud', 'cloud', draw_cloud(), big, key='hero/cloud')
    # power-up looks: the tail and the sword belong to skins; "default" carries neither
    for skin, tail, sword in (('average', False, False), ('tail', True, False), ('sword', False, True),
                              ('tail_sword', True, True)):
        if tail:
            m.att('tail', 'tail', draw_tail(), big, skin=skin, key='hero/tail')
        if sword:
            m.att('sword', 'sword', draw_sword(), big, skin=skin, key='hero/sword')
        m.skins.setdefault(skin, {})
    if dialog is None:
        _play_anims(m)
    else:
        _dialog_anims(m, dialog)
    return m


def _play_anims(m):
    # sleep: curled down, eyes shut, Zzz drifting up and fading
    a = m.anim('sleep', 2.0)
    a.move('hip', [(0, 0, -3), (1.0, 0, -5), (2.0, 0, -3)])
    a.rot('head', [(0, 12), (1.0, 15), (2.0, 12)])
    a.rot('arm_f', [(0, 10), (2.0, 10)])
    a.rot('arm_b', [(0, -10), (2.0, -10)])
    a.show('eyes', [(0, 'eyes_closed')])
    a.show('mouth', [(0, 'mouth_o')])
    a.show('fx', [(0, 'zzz')])
    a.move('fx', [(0, 0, -6), (2.0, 4, 8)])
    a.fade('fx', [(0, 0), (0.4, 255), (1.5, 255), (2.0, 0)])
    # wakeup: eyes open, a big stretch, a little hop (1 s; the level starts when it ends)
    a = m.anim('wakeup', 1.0)
    a.show('eyes', [(0, 'eyes_closed'), (0.35, 'eyes_open')])
    a.show('mouth', [(0, 'mouth_o'), (0.35, 'mouth_open'), (0.8, 'mouth_smile')])
    a.rot('head', [(0, 12), (0.35, -6), (0.7, 0), (1.0, 0)])
    a.move('hip', [(0, 0, -3), (0.35, 0, 2), (0.6, 0, 6), (0.8, 0, 0), (1.0, 0, 0)])
    a.rot('arm_f', [(0, 10), (0.35, -160), (0.7, -150), (1.0, 0)])
    a.rot('arm_b', [(0, -10), (0.35, 160), (0.7, 150), (1.0, 0)])
    a.move('root', [(0, 0, 0), (0.6, 0, 0), (0.75, 0, 12), (0.9, 0, 0), (1.0, 0, 0)])
    # idle: breathing
    a = m.anim('idle', 1.2)
    a.scale('body', [(0, 1, 1), (0.6, 1.02, 1.04), (1.2, 1, 1)])
    a.move('head', [(0, 0, 0), (0.6, 0, 1.2), (1.2, 0, 0)])
    a.rot('arm_f', [(0, 0), (0.6, -4), (1.2, 0)])
    a.rot('arm_b', [(0, 0), (0.6, 4), (1.2, 0)])
    a.show('eyes', [(0, 'eyes_open'), (0.9, 'eyes_closed'), (1.0, 'eyes_open')])
    # idle2: a wave and a blink
    a = m.anim('idle2', 1.6)
    a.rot('arm_f', [(0, 0), (0.25, -150), (0.45, -120), (0.65, -150), (0.85, -120), (1.05, -150), (1.4, 0), (1.6, 0)])
    a.rot('head', [(0, 0), (0.3, -8), (1.2, -8), (1.6, 0)])
    a.show('mouth', [(0, 'mouth_smile'), (0.25, 'mouth_grin'), (1.3, 'mouth_smile')])
    a.show('eyes', [(0, 'eyes_open'), (0.25, 'eyes_happy'), (1.3, 'eyes_open')])
    # move: run cycle (0.5 s per two steps)
    a = m.anim('move', 0.5)
    a.rot('leg_f', [(0, -38), (0.25, 32), (0.5, -38)])
    a.rot('leg_b', [(0, 32), (0.25, -38), (0.5, 32)])
    a.rot('arm_f', [(0, 40), (0.25, -45), (0.5, 40)])
    a.rot('arm_b', [(0, -45), (0.25, 40), (0.5, -45)])
    a.move('hip', [(0, 0, 0), (0.125, 0, 4), (0.25, 0, 0), (0.375, 0, 4), (0.5, 0, 0)])
    a.rot('body', [(0, -6), (0.5, -6)])
    a.rot('head', [(0, 3), (0.125, 5), (0.25, 3), (0.375, 5), (0.5, 3)])
    a.rot('tail', [(0, 0), (0.25, -12), (0.5, 0)])
    # jump: tucked legs, arms up
    a = m.anim('jump', 0.4)
    a.rot('leg_f', [(0, -50), (0.4, -50)])
    a.rot('leg_b', [(0, 25), (0.4, 25)])
    a.move('leg_f', [(0, 0, 6), (0.4, 0, 6)])
    a.move('leg_b', [(0, 0, 4), (0.4, 0, 4)])
    a.rot('arm_f', [(0, -140), (0.2, -150), (0.4, -140)])
    a.rot('arm_b', [(0, 130), (0.2, 140), (0.4, 130)])
    a.show('mouth', [(0, 'mouth_open')])
    a.rot('tail', [(0, 20), (0.4, 20)])
    # jump2: the air jump, a forward flip
    a = m.anim('jump2', 0.45)
    a.rot('hip', [(0, 0), (0.45, 360)])
    a.move('hip', [(0, 0, 0), (0.22, 0, 20), (0.45, 0, 0)])
    a.rot('leg_f', [(0, -70), (0.45, -70)])
    a.rot('leg_b', [(0, -50), (0.45, -50)])
    a.move('leg_f', [(0, 0, 16), (0.45, 0, 16)])
    a.move('leg_b', [(0, 0, 14), (0.45, 0, 14)])
    a.rot('arm_f', [(0, -60), (0.45, -60)])
    a.rot('arm_b', [(0, -60), (0.45, -60)])
    a.show('eyes', [(0, 'eyes_happy')])
    a.show('mouth', [(0, 'mouth_grin')])
    # fall: arms flapping, legs dangling
    a = m.anim('fall', 0.5)
    a.rot('arm_f', [(0, -110), (0.25, -130), (0.5, -110)])
    a.rot('arm_b', [(0, 110), (0.25, 130), (0.5, 110)])
    a.rot('leg_f', [(0, -15), (0.25, -5), (0.5, -15)])
    a.rot('leg_b', [(0, 15), (0.25, 5), (0.5, 15)])
    a.show('mouth', [(0, 'mouth_o')])
    a.rot('tail', [(0, -20), (0.25, -30), (0.5, -20)])
    # drive: riding the cloud
    a = m.anim('drive', 0.8)
    a.show('cloud', [(0, 'cloud')])
    a.move('root', [(0, 0, 0), (0.4, 0, 3), (0.8, 0, 0)])
    a.move('hip', [(0, 0, -6), (0.8, 0, -6)])
    a.rot('leg_f', [(0, -70), (0.8, -70)])
    a.rot('leg_b', [(0, -60), (0.8, -60)])
    a.move('leg_f', [(0, 2, 0), (0.8, 2, 0)])
    a.move('leg_b', [(0, 2, 0), (0.8, 2, 0)])
    a.rot('arm_f', [(0, -70), (0.4, -80), (0.8, -70)])
    a.rot('arm_b', [(0, 40), (0.8, 40)])
    a.move('cloud', [(0, 0, 0), (0.4, 0, -2), (0.8, 0, 0)])
    a.scale('cloud', [(0, 1, 1), (0.4, 1.04, 0.96), (0.8, 1, 1)])
    a.show('mouth', [(0, 'mouth_grin')])
    # slide: leaning back, feet first
    a = m.anim('slide', 0.4)
    a.rot('hip', [(0, -25), (0.4, -25)])
    a.move('hip', [(0, 0, -10), (0.4, 0, -10)])
    a.rot('leg_f', [(0, -80), (0.4, -80)])
    a.rot('leg_b', [(0, -70), (0.4, -70)])
    a.rot('arm_f', [(0, 60), (0.2, 70), (0.4, 60)])
    a.rot('arm_b', [(0, 70), (0.4, 70)])
    a.show('mouth', [(0, 'mouth_open')])
    # dead: a surprised hop, then down and out of sight
    a = m.anim('dead', 1.2)
    a.show('eyes', [(0, 'eyes_x')])
    a.show('mouth', [(0, 'mouth_o')])
    a.move('root', [(0, 0, 0), (0.35, 0, 70), (1.2, 0, -260)])
    a.rot('root', [(0, 0), (1.2, -40)])
    a.rot('arm_f', [(0, -150), (1.2, -170)])
    a.rot('arm_b', [(0, 150), (1.2, 170)])
    a.rot('leg_f', [(0, -20), (1.2, -30)])
    a.rot('leg_b', [(0, 20), (1.2, 30)])
    # win: two cheering hops; "win" plays the cheer and stops the music, "music" the jingle
    a = m.anim('win', 1.8)
    a.show('eyes', [(0, 'eyes_happy')])
    a.show('mouth', [(0, 'mouth_grin')])
    a.move('root', [(0, 0, 0), (0.2, 0, 0), (0.45, 0, 40), (0.7, 0, 0), (0.95, 0, 40), (1.2, 0, 0), (1.8, 0, 0)])
    a.rot('arm_f', [(0, 0), (0.2, -125), (0.45, -140), (0.7, -125), (0.95, -140), (1.2, -125), (1.8, -125)])
    a.rot('arm_b', [(0, 0), (0.2, 125), (0.45, 140), (0.7, 125), (0.95, 140), (1.2, 125), (1.8, 125)])
    a.rot('leg_f', [(0, 0), (0.45, -30), (0.7, 0), (0.95, -30), (1.2, 0)])
    a.rot('leg_b', [(0, 0), (0.45, 20), (0.7, 0), (0.95, 20), (1.2, 0)])
    a.event(0.05, 'win')
    a.event(0.5, 'music')
    # attack_row: the sword swing; "damge" opens the hit window
    a = m.anim('attack_row', 0.4)
    a.rot('arm_f', [(0, 0), (0.08, 150), (0.2, -90), (0.3, -80), (0.4, 0)])
    a.rot('body', [(0, 0), (0.08, 8), (0.2, -12), (0.4, 0)])
    a.show('mouth', [(0, 'mouth_open'), (0.35, 'mouth_smile')])
    a.event(0.12, 'damge')


def _dialog_anims(m, kind):
    if kind == 'menu':
        a = m.anim('animation', 1.6)
        a.rot('arm_f', [(0, -140), (0.2, -110), (0.4, -140), (0.6, -110), (0.8, -140), (1.2, -130), (1.6, -140)])
        a.rot('arm_b', [(0, 10), (0.8, 14), (1.6, 10)])
        a.rot('head', [(0, -4), (0.8, -8), (1.6, -4)])
        a.move('root', [(0, 0, 0), (0.4, 0, 4), (0.8, 0, 0), (1.2, 0, 4), (1.6, 0, 0)])
        a.show('eyes', [(0, 'eyes_open'), (1.2, 'eyes_closed'), (1.3, 'eyes_open')])
        a.show('mouth', [(0, 'mouth_grin')])
    elif kind == 'win':
        a = m.anim('show', 1.0)
        a.show('eyes', [(0, 'eyes_happy')])
        a.show('mouth', [(0, 'mouth_grin')])
        a.move('root', [(0, 0, 0), (0.25, 0, 30), (0.5, 0, 0), (1.0, 0, 0)])
        a.scale('root', [(0, 1, 1), (0.5, 1.08, 0.92), (0.6, 1, 1), (1.0, 1, 1)])
        a.rot('arm_f', [(0, -125), (0.25, -140), (0.5, -125), (1.0, -125)])
        a.rot('arm_b', [(0, 125), (0.25, 140), (0.5, 125), (1.0, 125)])
        a.rot('leg_f', [(0, 0), (0.25, -25), (0.5, 0)])
    elif kind == 'cry':
        a = m.anim('show', 1.2)
        a.show('eyes', [(0, 'eyes_closed')])
        a.show('mouth', [(0, 'mouth_sad')])
        a.show('fx_face', [(0, 'tears')])
        a.fade('fx_face', [(0, 255), (0.6, 150), (1.2, 255)])
        a.rot('head', [(0, 8), (0.3, 12), (0.6, 8), (0.9, 12), (1.2, 8)])
        a.rot('arm_f', [(0, -115), (0.3, -125), (0.6, -115), (0.9, -125), (1.2, -115)])
        a.rot('arm_b', [(0, 40), (1.2, 40)])
        a.move('hip', [(0, 0, 0), (0.3, 0, -2), (0.6, 0, 0), (0.9, 0, -2), (1.2, 0, 0)])
    elif kind == 'help':
        a = m.anim('show', 1.0)
        a.show('eyes', [(0, 'eyes_sad')])
        a.show('mouth', [(0, 'mouth_o')])
        a.show('fx_face', [(0, 'sweat')])
        a.fade('fx_face', [(0, 255), (0.5, 170), (1.0, 255)])
        a.rot('arm_f', [(0, -100), (0.25, -115), (0.5, -100), (0.75, -115), (1.0, -100)])
        a.rot('arm_b', [(0, 100), (0.25, 115), (0.5, 100), (0.75, 115), (1.0, 100)])
        a.rot('head', [(0, -6), (0.5, 6), (1.0, -6)])
