"""User-interface pictures: the frames of the sprite sheet "tiles.plist" (buttons, panels, icons,
stars, the coin, the skin pictures, tutorial pages) and the loose images (splash, menu backdrop,
the world map's path dot). Everything is drawn 1:1 in pixels (y down), in the same outline and
colours as the game world."""

from . import detmath as dm
from .font import draw_text, text_width
from .palette import OL, WHITE, GOLD, GOLD_DARK, GOLD_LIGHT, PACKS, EYE
from .raster import (Canvas, VGrad, rgba, shade, alpha, mix, circle_pts, ellipse_pts, rrect_pts, arc_pts,
                     star_pts, transform, bezier, capsule_pts)
from .sketch import Sketch, resample, place
from . import actors, hero, preview

UOL = 5.0  # outline width of interface pieces

GREEN = rgba('#5cc34a')
ORANGE = rgba('#ff9a2a')
BLUE = rgba('#3f8fe0')
RED = rgba('#e8553a')
PURPLE = rgba('#9a5ad6')
GREY = rgba('#a8a2b8')
CREAM = rgba('#fff4dc')
CREAM_DARK = rgba('#f0d9b0')
FB = rgba('#3b5bb0')


def _circle_btn(size, col, icon, rim=6):
    cv = Canvas(size, size + rim)
    r = size / 2.0 - UOL / 2 - 1
    c = size / 2.0
    cv.circle(c, c + rim, r + UOL / 2, OL)
    cv.circle(c, c + rim, r - UOL / 2, shade(col, 0.72))
    cv.circle(c, c, r + UOL / 2, OL)
    cv.circle(c, c, r - UOL / 2, col)
    cv.ellipse(c, c - r * 0.32, r * 0.72, r * 0.42, alpha(shade(col, 1.35), 200))
    cv.ellipse(c - r * 0.42, c - r * 0.46, r * 0.16, r * 0.1, alpha(WHITE, 200), rot=-35)
    icon(cv, c, c, r * 0.62)
    return cv


def _pill_btn(w, h, col, icon=None, rim=7):
    cv = Canvas(w, h + rim)
    r = h / 2.0 - 1
    cv.rrect(UOL / 2, rim + UOL / 2, w - UOL, h - UOL, r, OL)
    cv.rrect(UOL / 2 + 1, rim, w - UOL - 2, h - UOL - 2, r, shade(col, 0.72))
    cv.rrect(0.5, 0.5, w - 1, h - 1, r, OL)
    cv.rrect(UOL, UOL, w - 2 * UOL, h - 2 * UOL, r - UOL, col)
    cv.rrect(UOL + 10, UOL + 4, w - 2 * UOL - 20, (h - 2 * UOL) * 0.42, (h - 2 * UOL) * 0.2, alpha(shade(col, 1.35), 190))
    if icon is not None:
        icon(cv, h / 2.0 + 6, h / 2.0, h * 0.3)
    return cv


def _icon_stroke(cv, pts, w, closed=False):
    cv.stroke(pts, w + 2 * 4.0, OL, closed)
    cv.stroke(pts, w, WHITE, closed)


def _icon_poly(cv, pts):
    cv.fill([pts], OL)
    cv.stroke(pts, 8, OL, closed=True)
    cv.fill([pts], WHITE)


# ---- icons: drawn white with a dark edge, centred on (cx, cy), about s in radius ----------
def ic_play(cv, cx, cy, s):
    _icon_poly(cv, [(cx - s * 0.55, cy - s * 0.85), (cx + s * 0.9, cy), (cx - s * 0.55, cy + s * 0.85)])


def ic_pause(cv, cx, cy, s):
    for dx in (-0.42, 0.42):
        _icon_poly(cv, rrect_pts(cx + dx * s - s * 0.2, cy - s * 0.8, s * 0.4, s * 1.6, s * 0.12))


def ic_home(cv, cx, cy, s):
    pts = [(cx - s * 0.85, cy - s * 0.05), (cx, cy - s * 0.9), (cx + s * 0.85, cy - s * 0.05), (cx + s * 0.6, cy - s * 0.05),
           (cx + s * 0.6, cy + s * 0.8), (cx + s * 0.18, cy + s * 0.8), (cx + s * 0.18, cy + s * 0.3),
           (cx - s * 0.18, cy + s * 0.3), (cx - s * 0.18, cy + s * 0.8), (cx - s * 0.6, cy + s * 0.8),
           (cx - s * 0.6, cy - s * 0.05)]
    _icon_poly(cv, pts)


def ic_replay(cv, cx, cy, s):
    arc = arc_pts(cx, cy, s * 0.7, -60, 230, 24)
    _icon_stroke(cv, arc, s * 0.32)
    ex, ey = arc[0]
    _icon_poly(cv, [(ex - s * 0.38, ey - s * 0.02), (ex + s * 0.36, ey - s * 0.34), (ex + s * 0.24, ey + s * 0.42)])


def ic_next(cv, cx, cy, s):
    _icon_poly(cv, [(cx - s * 0.85, cy - s * 0.75), (cx + s * 0.15, cy), (cx - s * 0.85, cy + s * 0.75)])
    _icon_poly(cv, [(cx - s * 0.1, cy - s * 0.75), (cx + s * 0.9, cy), (cx - s * 0.1, cy + s * 0.75)])


def ic_close(cv, cx, cy, s):
    _icon_stroke(cv, [(cx - s * 0.6, cy - s * 0.6), (cx + s * 0.6, cy + s * 0.6)], s * 0.36)
    _icon_stroke(cv, [(cx - s * 0.6, cy + s * 0.6), (cx + s * 0.6, cy - s * 0.6)], s * 0.36)


def ic_left(cv, cx, cy, s):
    _icon_stroke(cv, [(cx + s * 0.35, cy - s * 0.75), (cx - s * 0.4, cy), (cx + s * 0.35, cy + s * 0.75)], s * 0.4)


def ic_right(cv, cx, cy, s):
    _icon_stroke(cv, [(cx - s * 0.35, cy - s * 0.75), (cx + s * 0.4, cy), (cx - s * 0.35, cy + s * 0.75)], s * 0.4)


def ic_up(cv, cx, cy, s):
    _icon_stroke(cv, [(cx - s * 0.75, cy + s * 0.35), (cx, cy - s * 0.4), (cx + s * 0.75, cy + s * 0.35)], s * 0.4)


def ic_board(cv, cx, cy, s):
    for dx, hh in ((-0.62, 0.8), (0.0, 1.35), (0.62, 0.55)):
        _icon_poly(cv, rrect_pts(cx + dx * s - s * 0.27, cy + s * 0.8 - hh * s, s * 0.54, hh * s, s * 0.08))
    star = star_pts(cx, cy - s * 0.8, s * 0.28, s * 0.12, 5)
    cv.fill([star], GOLD)


def ic_help(cv, cx, cy, s):
    w = text_width('?', s * 1.6)
    draw_text(cv, '?', cx - w / 2, cy - s * 0.8, s * 1.6, WHITE, OL, weight=0.2, olw=4)


def ic_shirt(cv, cx, cy, s):
    pts = [(cx - s * 0.35, cy - s * 0.8), (cx - s * 0.95, cy - s * 0.45), (cx - s * 0.7, cy), (cx - s * 0.5, cy - s * 0.12),
           (cx - s * 0.5, cy + s * 0.8), (cx + s * 0.5, cy + s * 0.8), (cx + s * 0.5, cy - s * 0.12), (cx + s * 0.7, cy),
           (cx + s * 0.95, cy - s * 0.45), (cx + s * 0.35, cy - s * 0.8), (cx, cy - s * 0.5)]
    _icon_poly(cv, pts)
    cv.fill([star_pts(cx, cy + s * 0.15, s * 0.26, s * 0.11, 5)], ORANGE)


def ic_fb(cv, cx, cy, s):
    _icon_stroke(cv, [(cx + s * 0.45, cy - s * 0.75), (cx + s * 0.1, cy - s * 0.75), (cx - s * 0.12, cy - s * 0.5),
                      (cx - s * 0.12, cy + s * 0.85)], s * 0.3)
    _icon_stroke(cv, [(cx - s * 0.45, cy - s * 0.05), (cx + s * 0.35, cy - s * 0.05)], s * 0.28)


def ic_star(cv, cx, cy, s):
    _icon_poly(cv, star_pts(cx, cy + s * 0.06, s * 0.95, s * 0.42, 5))


def ic_video(cv, cx, cy, s):
    _icon_poly(cv, rrect_pts(cx - s * 0.9, cy - s * 0.6, s * 1.3, s * 1.2, s * 0.25))
    _icon_poly(cv, [(cx + s * 0.45, cy - s * 0.1), (cx + s * 1.0, cy - s * 0.55), (cx + s * 1.0, cy + s * 0.55),
                    (cx + s * 0.45, cy + s * 0.1)])
    cv.fill([[(cx - s * 0.5, cy - s * 0.32), (cx + s * 0.1, cy), (cx - s * 0.5, cy + s * 0.32)]], ORANGE)


def ic_coin(cv, cx, cy, s):
    sk = Sketch(-s, -s, s, s, 1.0, canvas=cv, ox=cx - s, oy=cy - s)
    actors.draw_coin(sk, 0, 0, s * 0.95)


def ic_sword(cv, cx, cy, s):
    sk = Sketch(-24, -24, 24, 24, s / 20.0, canvas=cv, ox=cx - 24 * s / 20.0, oy=cy - 24 * s / 20.0)
    actors.icon_sword(sk)


# ---- frames -----------------------------------------------------------------------------------
def coin_icon(size=48):
    cv = Canvas(size, size)
    ic_coin(cv, size / 2, size / 2, size / 2 - 2)
    return cv


def bun_icon(size, grey=False):
    cv = Canvas(size, size)
    sk = Sketch(-36, -30, 36, 42, size / 72.0, canvas=cv)
    if grey:
        pts = [(-30, -16)] + bezier((-30, -16), (-34, 14), (-12, 26), (0, 27), 10)[1:] + \
            bezier((0, 27), (12, 26), (34, 14), (30, -16), 10)[1:] + bezier((30, -16), (18, -22), (-18, -22), (-30, -16), 8)[1:-1]
        sk.poly(pts, rgba('#3b2a33', 110))
        sk.stroke(pts, 3, rgba('#ffffff', 110), closed=True)
    else:
        actors.draw_bun(sk, 0, 0, 1.0, True)
    return cv


def small_star(size, on):
    cv = Canvas(size, size)
    pts = star_pts(size / 2, size / 2 + 1, size / 2 - 3, size / 4.6, 5)
    cv.fill([pts], GOLD if on else rgba('#6a6478'))
    cv.stroke(pts, 3, OL, closed=True)
    if on:
        cv.fill([star_pts(size / 2 - 1, size / 2 - 1, size / 5, size / 11, 5)], alpha(GOLD_LIGHT, 230))
    return cv


def panel(w, h, title_band=False):
    cv = Canvas(w, h)
    cv.rrect(2, 8, w - 4, h - 10, 34, alpha(rgba('#2a1a24'), 90))
    cv.rrect(2, 2, w - 4, h - 10, 34, OL)
    cv.rrect(2 + UOL, 2 + UOL, w - 4 - 2 * UOL, h - 10 - 2 * UOL, 30, CREAM)
    cv.rrect(22, 22, w - 44, h - 54, 22, CREAM_DARK)
    cv.rrect(26, 26, w - 52, h - 62, 20, rgba('#fffaf0'))
    return cv


def ribbon(w, h, col=RED):
    """A title banner: a band with folded tails at both ends."""
    cv = Canvas(w, h)
    tail = h * 0.35
    for side in (-1, 1):
        x0 = 0 if side < 0 else w
        pts = [(x0, h * 0.32), (x0 - side * (tail + 34), h * 0.32), (x0 - side * (tail + 34), h * 0.98),
               (x0, h * 0.98), (x0 - side * tail * 0.55, h * 0.65)]
        cv.fill([pts], shade(col, 0.7))
        cv.stroke(pts, 4, OL, closed=True)
    body = [(tail, 2), (w - tail, 2), (w - tail + 8, h * 0.72), (tail - 8, h * 0.72)]
    cv.fill([body], col)
    cv.rect(tail, 8, w - 2 * tail, h * 0.16, alpha(shade(col, 1.3), 200))
    cv.stroke(body, 4.5, OL, closed=True)
    return cv


def dark_pill(w, h):
    cv = Canvas(w, h)
    cv.rrect(1, 1, w - 2, h - 2, h / 2 - 1, rgba('#2a1a24', 150))
    cv.stroke(rrect_pts(2, 2, w - 4, h - 4, h / 2 - 2), 3, rgba('#ffffff', 120), closed=True)
    return cv


def shadow(w, h):
    cv = Canvas(w, h)
    cv.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, rgba('#2a1a24', 60))
    cv.ellipse(w / 2, h / 2, w / 2 - 14, h / 2 - 5, rgba('#2a1a24', 50))
    return cv


def glow(size):
    cv = Canvas(size, size)
    c = size / 2
    for k in range(16):
        a0, a1 = dm.deg(k * 22.5 - 6), dm.deg(k * 22.5 + 6)
        cv.fill([[(c, c), (c + c * dm.cos(a0), c + c * dm.sin(a0)), (c + c * dm.cos(a1), c + c * dm.sin(a1))]],
                rgba('#fff3a0', 120))
    for r, a in ((c * 0.55, 90), (c * 0.38, 120)):
        cv.circle(c, c, r, rgba('#fffbe0', a))
    return cv


def check_mark(size=52):
    cv = Canvas(size, size)
    cv.circle(size / 2, size / 2, size / 2 - 2, OL)
    cv.circle(size / 2, size / 2, size / 2 - 5, GREEN)
    pts = [(size * 0.27, size * 0.52), (size * 0.44, size * 0.68), (size * 0.74, size * 0.34)]
    cv.stroke(pts, size * 0.14 + 6, OL)
    cv.stroke(pts, size * 0.14, WHITE)
    return cv


def lock_badge(size=104):
    cv = Canvas(size, size + 6)
    c = size / 2
    r = c - 4
    cv.circle(c, c + 6, r + 2.5, OL)
    cv.circle(c, c + 6, r - 2.5, shade(GREY, 0.7))
    cv.circle(c, c, r + 2.5, OL)
    cv.circle(c, c, r - 2.5, GREY)
    cv.ellipse(c, c - r * 0.35, r * 0.7, r * 0.4, alpha(WHITE, 70))
    shackle = arc_pts(c, c - 4, 15, 180, 360, 20)
    cv.stroke(shackle, 7 + 8, OL)
    cv.stroke(shackle, 7, rgba('#e8e4f0'))
    body = rrect_pts(c - 22, c - 6, 44, 34, 7)
    cv.fill([body], GOLD)
    cv.stroke(body, 4, OL, closed=True)
    cv.circle(c, c + 8, 5, OL)
    cv.rect(c - 2, c + 8, 4, 10, OL)
    return cv


def level_badge(size=104):
    cv = Canvas(size, size + 6)
    c = size / 2
    r = c - 4
    cv.circle(c, c + 6, r + 2.5, OL)
    cv.circle(c, c + 6, r - 2.5, shade(ORANGE, 0.72))
    cv.circle(c, c, r + 2.5, OL)
    cv.circle(c, c, r - 2.5, ORANGE)
    cv.circle(c, c + 3, r - 12, shade(ORANGE, 0.85))
    cv.circle(c, c, r - 12, rgba('#ffb85a'))
    cv.ellipse(c - r * 0.4, c - r * 0.5, r * 0.2, r * 0.12, alpha(WHITE, 200), rot=-35)
    return cv


def page_dot(size, on):
    cv = Canvas(size, size)
    cv.circle(size / 2, size / 2, size / 2 - 1, OL)
    cv.circle(size / 2, size / 2, size / 2 - 4, GOLD if on else rgba('#d8d0c0'))
    return cv


def bar(w, h, col, frame=True):
    cv = Canvas(w, h)
    if frame:
        cv.rrect(0.5, 0.5, w - 1, h - 1, h / 2 - 0.5, OL)
        cv.rrect(UOL, UOL, w - 2 * UOL, h - 2 * UOL, h / 2 - UOL, rgba('#5a4a52'))
    else:
        cv.rrect(0, 0, w, h, h / 2, col)
        cv.rrect(6, 3, w - 12, h * 0.35, h * 0.17, alpha(WHITE, 120))
    return cv


def hud_panel(w, h):
    cv = Canvas(w, h)
    cv.rrect(1, 1, w - 2, h - 2, h / 2 - 1, OL)
    cv.rrect(4, 4, w - 8, h - 8, h / 2 - 4, rgba('#fff4dc'))
    return cv


def skin_picture(idx, size=128):
    m = hero.hero_model('pic', idx)
    cv = Canvas(size, size)
    col = PACKS[idx]['shirt']
    cv.circle(size / 2, size / 2, size / 2 - 2, OL)
    cv.circle(size / 2, size / 2, size / 2 - 5, mix(col, WHITE, 0.65))
    cv.circle(size / 2, size / 2 + 8, size / 2 - 14, alpha(mix(col, WHITE, 0.4), 160))
    sk = Sketch(-58, 4, 62, 124, size / 120.0, canvas=cv)
    preview.draw_pose(m, 'idle2', 0.5, sk)
    # keep the figure inside the round frame
    ring = Canvas(size, size)
    ring.circle(size / 2, size / 2, size / 2 - 4, (0, 0, 0, 255))
    for i in range(3, len(cv.buf), 4):
        cv.buf[i] = min(cv.buf[i], ring.buf[i])
    cv.stroke(circle_pts(size / 2, size / 2, size / 2 - 3), 5, OL, closed=True)
    return cv


def app_icon(size=128):
    """The game's icon (the desktop window's): the hero waving on a rounded tile of sky and meadow."""
    cv = Canvas(size, size)
    r = size * 0.22
    cv.rrect(2, 2, size - 4, size - 4, r, OL)
    cv.rrect(6, 6, size - 12, size - 12, r - 4, VGrad(6, rgba('#5fb8f0'), size * 0.7, rgba('#cdeeff')))
    cv.ellipse(size * 0.5, size * 1.02, size * 0.62, size * 0.34, rgba('#7cc85e'))
    cloud(cv, size * 0.24, size * 0.2, size / 260.0)
    sk = Sketch(-58, 4, 62, 124, size / 124.0, canvas=cv)
    preview.draw_pose(hero.hero_model('icon', 0), 'idle2', 0.5, sk)
    # nothing spills over the tile's rounded edge
    tile = Canvas(size, size)
    tile.rrect(4, 4, size - 8, size - 8, r - 2, (0, 0, 0, 255))
    for i in range(3, len(cv.buf), 4):
        cv.buf[i] = min(cv.buf[i], tile.buf[i])
    cv.stroke(rrect_pts(4, 4, size - 8, size - 8, r - 2), 5, OL, closed=True)
    return cv


def controller_btn(kind):
    icons = {'left': ic_left, 'right': ic_right, 'jump': ic_up, 'fire': ic_sword}
    return _circle_btn(112, alpha(BLUE, 200), icons[kind])


def tutorial_page(k, w=440, h=250):
    """Pictures of the tutorial pages: a little scene for each rule."""
    cv = Canvas(w, h)
    cv.rrect(0, 0, w, h, 24, VGrad(0, rgba('#9fe0ff'), h, rgba('#e8f8ff')))
    sk = Sketch(0, 0, w, h, 1.0, canvas=cv)
    ground = 50
    sk.rect(0, 0, w, ground, rgba('#c98a4b'))
    sk.rect(0, ground - 14, w, 14, rgba('#7bd44a'))
    sk.stroke([(0, ground), (w, ground)], 3, OL)
    m = hero.hero_model('tut', 0)
    gy = h - ground  # pixel row of the ground line
    if k == 0:    # tap to jump
        arc = [(60 + i * 22, gy - 100 * dm.sin(dm.PI * i / 12)) for i in range(13)]
        cv.stroke(arc, 4, rgba('#ffffff', 200))
        preview.draw_pose(m, 'jump', 0.1, place(cv, 126, gy - 66, 0.8))
        _tap(cv, 370, 90)
    elif k == 1:  # hold to jump higher
        for hh, a in ((60, 120), (105, 230)):
            arc = [(50 + i * 24, gy - hh * dm.sin(dm.PI * i / 12)) for i in range(13)]
            cv.stroke(arc, 4, rgba('#ffffff', a))
        preview.draw_pose(m, 'jump', 0.1, place(cv, 194, gy - 96, 0.8))
        _tap(cv, 370, 90, hold=True)
    elif k == 2:  # stomp, but not the spiky one
        preview.draw_pose(actors.ene2_model(), 'idle', 0, place(cv, 120, gy))
        preview.draw_pose(actors.ene1_model(), 'idle', 0, place(cv, 330, gy))
        preview.draw_pose(m, 'fall', 0.1, place(cv, 118, gy - 70, 0.85))
        _badge(cv, 190, 60, True)
        _badge(cv, 400, 60, False)
    elif k == 3:  # power-ups, and the gate that takes them away
        for mk, x in ((actors.power_model('a', actors.icon_tail), 60),
                      (actors.power_model('b', actors.icon_sword), 130),
                      (actors.power_model('c', actors.icon_cloud), 200)):
            preview.draw_pose(mk, None, 0, place(cv, x, 80))
        preview.draw_pose(actors.gate_model(), 'show', 0.3, place(cv, 360, gy, 0.85))
        preview.draw_pose(m, 'move', 0.1, place(cv, 280, gy), skin='tail_sword')
    cv.stroke(rrect_pts(2, 2, w - 4, h - 4, 22), 4, OL, closed=True)
    return cv


def _tap(cv, x, y, hold=False):
    for r, a in ((22, 220), (34, 140)) if not hold else ((22, 220), (34, 160), (46, 100)):
        cv.stroke(circle_pts(x, y, r, 32), 4, rgba('#ffffff', a), closed=True)
    sk = Sketch(0, 0, cv.w, cv.h, 1.0, canvas=cv)
    sk.o_capsule(x, cv.h - y - 6, x, cv.h - y - 40, 9, rgba('#ffd3a8'), 4)
    sk.o_rrect(x - 16, cv.h - y - 70, 34, 34, 10, rgba('#ffd3a8'), 4)


def _badge(cv, x, y, ok):
    cv.circle(x, y, 20, OL)
    cv.circle(x, y, 16, GREEN if ok else RED)
    if ok:
        cv.stroke([(x - 8, y), (x - 2, y + 7), (x + 9, y - 7)], 5, WHITE)
    else:
        cv.stroke([(x - 7, y - 7), (x + 7, y + 7)], 5, WHITE)
        cv.stroke([(x - 7, y + 7), (x + 7, y - 7)], 5, WHITE)


# The sheet's second page: the big pictures that only the dialogs show (results, pause, continue,
# skins, tutorial, reward). The screens (menu, world map, loading, the level's heads-up display)
# draw from the small first page alone, so a window uploads the panels only once a dialog opens.
DIALOG_PAGE = 'tiles_dialogs.png'


def on_dialog_page(name):
    """Whether frame `name` goes on DIALOG_PAGE rather than on tiles.png."""
    return name.startswith(('panel_', 'tut_', 'skin_', 'btn_video', 'btn_invite', 'btn_wide_')) or name in (
        'glow.png', 'row_bg.png', 'toast.png', 'ribbon_green.png', 'ribbon_red.png', 'btn_select.png',
        'btn_coins.png')


def frames():
    """{frame name: canvas} of everything in the sprite sheet."""
    f = {}
    f['image_coin.png'] = coin_icon(48)
    for i in range(6):
        f['skin_%d.png' % (i + 1)] = skin_picture(i)
    # round buttons
    f['btn_play.png'] = _circle_btn(176, GREEN, ic_play, rim=9)
    for name, col, icon in (('btn_pause.png', ORANGE, ic_pause), ('btn_resume.png', GREEN, ic_play),
                            ('btn_home.png', BLUE, ic_home), ('btn_replay.png', ORANGE, ic_replay),
                            ('btn_next.png', GREEN, ic_next), ('btn_board.png', PURPLE, ic_board),
                            ('btn_help.png', BLUE, ic_help), ('btn_skin.png', ORANGE, ic_shirt),
                            ('btn_facebook.png', FB, ic_fb), ('btn_rate.png', rgba('#f2b92a'), ic_star)):
        f[name] = _circle_btn(100, col, icon)
    f['btn_pause_small.png'] = _circle_btn(84, ORANGE, ic_pause, rim=5)
    f['btn_close.png'] = _circle_btn(76, RED, ic_close, rim=5)
    f['btn_prev_page.png'] = _circle_btn(96, GREEN, ic_left)
    f['btn_next_page.png'] = _circle_btn(96, GREEN, ic_right)
    # wide buttons
    f['btn_wide_green.png'] = _pill_btn(300, 88, GREEN)
    f['btn_wide_orange.png'] = _pill_btn(300, 88, ORANGE)
    f['btn_video.png'] = _pill_btn(300, 88, ORANGE, ic_video)
    f['btn_video_off.png'] = _pill_btn(300, 88, GREY, ic_video)
    f['btn_video_green.png'] = _pill_btn(300, 88, GREEN, ic_video)
    f['btn_coins.png'] = _pill_btn(300, 88, GREEN, ic_coin)
    f['btn_invite.png'] = _pill_btn(300, 88, FB, ic_fb)
    f['btn_invite_off.png'] = _pill_btn(300, 88, GREY, ic_fb)
    f['btn_select.png'] = _pill_btn(190, 76, GREEN)
    # panels and ribbons
    f['panel_big.png'] = panel(760, 560)
    f['panel_small.png'] = panel(600, 440)
    f['panel_list.png'] = panel(820, 600)
    f['ribbon_red.png'] = ribbon(560, 110, RED)
    f['ribbon_green.png'] = ribbon(560, 110, GREEN)
    f['ribbon_blue.png'] = ribbon(560, 110, BLUE)
    f['toast.png'] = dark_pill(560, 84)
    f['score_pill.png'] = dark_pill(96, 50)
    f['tip_pill.png'] = dark_pill(820, 80)
    f['shadow.png'] = shadow(120, 26)
    f['hud_panel.png'] = hud_panel(220, 64)
    f['row_bg.png'] = _row(740, 130)
    f['glow.png'] = glow(560)
    f['check.png'] = check_mark(52)
    # stars (dumplings)
    f['ui_banh_bao_end.png'] = bun_icon(128)
    f['ui_banh_bao_slot.png'] = bun_icon(128, grey=True)
    f['hud_star_full.png'] = bun_icon(60)
    f['hud_star_empty.png'] = bun_icon(60, grey=True)
    f['star_on.png'] = small_star(32, True)
    f['star_off.png'] = small_star(32, False)
    # world map
    f['level_btn.png'] = level_badge()
    f['level_lock.png'] = lock_badge()
    f['ui_page_circle.png'] = page_dot(26, False)
    f['ui_page_marker.png'] = page_dot(30, True)
    # loading bar, controller, tutorial
    f['bar_bg.png'] = bar(520, 40, None, True)
    f['bar_fill.png'] = bar(506, 26, GREEN, False)
    for k in ('left', 'right', 'jump', 'fire'):
        f['ctl_%s.png' % k] = controller_btn(k)
    for k in range(4):
        f['tut_%d.png' % (k + 1)] = tutorial_page(k)
    return f


def _row(w, h):
    cv = Canvas(w, h)
    cv.rrect(1, 1, w - 2, h - 2, 22, OL)
    cv.rrect(5, 5, w - 10, h - 10, 18, rgba('#fffaf0'))
    cv.rrect(12, h - 22, w - 24, 8, 4, alpha(CREAM_DARK, 200))
    return cv


# ---- loose images -----------------------------------------------------------------------------
def point_png():
    cv = Canvas(18, 18)
    cv.circle(9, 9, 7.5, OL)
    cv.circle(9, 9, 5, rgba('#fff4dc'))
    return cv


def splash():
    w, h = 1000, 560
    cv = Canvas(w, h)
    size = 150
    tw = text_width('TARBO', size)
    draw_text(cv, 'TARBO', (w - tw) / 2 + 80, 70, size, GOLD, OL, olw=11, shadow=rgba('#5a3a1c', 90))
    preview.draw_pose(hero.hero_model('splash', 0), 'idle2', 0.45, place(cv, 170, 520, 3.6))
    actors.draw_bun(place(cv, 560, 430), 0, 0, 2.4, True)
    actors.draw_coin(place(cv, 780, 460), 0, 0, 36)
    actors.draw_coin(place(cv, 860, 400), 0, 0, 28)
    actors.draw_coin(place(cv, 920, 470), 0, 0, 22)
    return cv


def cloud(cv, cx, cy, s, col=None, shadow=None):
    """A flat cartoon cloud of overlapping puffs, opaque so the puffs merge."""
    col = col or rgba('#ffffff')
    shadow = shadow or rgba('#dcefff')
    puffs = ((-40, 6, 26), (-10, -8, 34), (26, 0, 28), (50, 10, 18))
    for dx, dy, r in puffs:
        cv.circle(cx + dx * s, cy + (dy + 6) * s, r * s, shadow)
    for dx, dy, r in puffs:
        cv.circle(cx + dx * s, cy + dy * s, r * s, col)


def menu_backdrop(w=1280, h=1000):
    """The sky and meadow behind the menu and the loading screen (covers screens up to 4:3)."""
    cv = Canvas(w, h)
    cv.rect(0, 0, w, h, VGrad(0, rgba('#5fb8f0'), h * 0.7, rgba('#cdeeff')))
    rng = dm.Rng(5)
    for k in range(6):
        cx, cy = rng.uniform(60, w - 60), rng.uniform(80, h * 0.45)
        cloud(cv, cx, cy, rng.uniform(0.7, 1.3))
    def hills(base, amp, col, seed, period):
        pts = [(0, h)]
        for i in range(0, w + 8, 8):
            y = base - amp * (0.5 + 0.5 * dm.sin(dm.TAU * i / period + seed)) - amp * 0.3 * dm.sin(dm.TAU * i / (period * 0.37) + seed * 2)
            pts.append((i, y))
        pts.append((w, h))
        cv.fill([pts], col)
    hills(h * 0.66, 70, rgba('#9fd88a'), 1.0, 700)
    hills(h * 0.74, 50, rgba('#7bc86a'), 2.3, 520)
    hills(h * 0.82, 36, rgba('#5cb84e'), 4.1, 430)
    return cv
