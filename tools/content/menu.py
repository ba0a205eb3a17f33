"""Screen characters: the main menu's title board, dragon and waving hero (all three share the
menu layout's "spineNode", so each is drawn where it stands around that point), and the hero of
the result and continue dialogs."""

from . import detmath as dm
from .font import draw_text, text_width
from .hero import hero_model
from .palette import OL, OLW, WHITE, GOLD, GOLD_DARK, GOLD_LIGHT, EYE
from .raster import rgba, shade, alpha, bezier, arc_pts, circle_pts, star_pts, ellipse_pts, rrect_pts
from .skeleton import Model
from .actors import draw_bun, draw_coin

PAGE = 'menu'
BOARD_Y = 150     # the board's centre above the menu's spine node
DRAGON_POS = (-420, -60)
HERO_POS = (400, -260)


def menu_board():
    m = Model('menu_board', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('board', 'root', 0, BOARD_Y + 150)   # pivot at the ropes' top
    m.slot('board', 'board', 'board')
    m.slot('stars', 'board', 'stars')
    bw, bh = 660, 240
    y0 = BOARD_Y - bh / 2
    title = 'TARBO'
    size = 128
    tw = text_width(title, size)

    def board(sk):
        for rx in (-220, 220):
            sk.stroke([(rx, y0 + bh - 10), (rx * 0.9, BOARD_Y + 200)], 6 + 2 * OLW, OL)
            sk.stroke([(rx, y0 + bh - 10), (rx * 0.9, BOARD_Y + 200)], 6, rgba('#d9b48a'))
        sk.o_rrect(-bw / 2, y0, bw, bh, 30, rgba('#c98a4b'), 5)
        sk.rrect(-bw / 2 + 14, y0 + 14, bw - 28, bh - 28, 20, rgba('#e2ad70'))
        for gy in (y0 + 60, y0 + 120, y0 + 180):
            sk.stroke([(-bw / 2 + 30, gy), (bw / 2 - 30, gy)], 3, alpha(rgba('#b07a45'), 160))
        for nx, ny in ((-bw / 2 + 30, y0 + bh - 30), (bw / 2 - 30, y0 + bh - 30), (-bw / 2 + 30, y0 + 30),
                       (bw / 2 - 30, y0 + 30)):
            sk.o_circle(nx, ny, 7, rgba('#fff0c8'), 2.5)
        ox, oy = sk.px(0, BOARD_Y + 8)
        draw_text(sk.cv, title, ox - tw * sk.s / 2, oy - size * sk.s / 2, size * sk.s, GOLD, OL,
                  olw=size * sk.s * 0.07, shadow=rgba('#5a3a1c', 120))

    def stars(sk):
        draw_bun(sk, -bw / 2 + 10, y0 + 20, 1.1, True)
        for sx, sy, r in ((bw / 2 - 10, y0 + bh - 6, 26), (bw / 2 - 40, y0 + bh + 26, 14)):
            sk.o_poly(star_pts(sx, sy, r, r * 0.45, 5, 90), rgba('#ffe14a'))
    m.att('board', 'board', board, (-bw / 2 - 20, y0 - 20, bw / 2 + 20, BOARD_Y + 210))
    m.att('stars', 'stars', stars, (-bw / 2 - 50, y0 - 30, bw / 2 + 50, y0 + bh + 60))
    a = m.anim('stand', 3.0)
    a.rot('board', [(0, -1.5), (1.5, 1.5), (3.0, -1.5)])
    a.scale('board', [(0, 1, 1), (0.75, 1.01, 1.01), (1.5, 1, 1), (2.25, 1.01, 1.01), (3.0, 1, 1)])
    return m


def dragon_menu():
    dx, dy = DRAGON_POS
    m = Model('dragon_menu', PAGE)
    m.bone('root', None, 0, 0)
    m.bone('body', 'root', dx, dy)
    m.bone('wing_b', 'body', dx + 10, dy + 70)
    m.bone('wing_f', 'body', dx - 10, dy + 66)
    m.bone('tail', 'body', dx + 60, dy + 10)
    m.bone('head', 'body', dx - 30, dy + 110)
    m.slot('wing_b', 'wing_b', 'wing')
    m.slot('tail', 'tail', 'tail')
    m.slot('body', 'body', 'body')
    m.slot('head', 'head', 'head')
    m.slot('wing_f', 'wing_f', 'wing')
    g, belly, dark = rgba('#5ccf6a'), rgba('#fff0b8'), rgba('#3a9a4a')
    b = (dx - 180, dy - 100, dx + 200, dy + 260)

    def body(sk):
        sk.o_ellipse(dx, dy + 50, 62, 72, g, 4)
        sk.ellipse(dx - 14, dy + 40, 36, 52, belly)
        for y in range(-4, 90, 18):
            sk.stroke([(dx - 40, dy + 40 + y * 0.6 - 10), (dx + 12, dy + 40 + y * 0.6 - 10)], 2, alpha(rgba('#e0c070'), 200))
        for fx in (-30, 22):
            sk.o_ellipse(dx + fx, dy - 18, 20, 12, g, 4)
            for cx in (-10, 0, 10):
                sk.circle(dx + fx + cx - 4, dy - 24, 3, WHITE)

    def tail(sk):
        path = bezier((dx + 40, dy + 10), (dx + 110, dy - 10), (dx + 140, dy + 40), (dx + 120, dy + 80), 12)
        sk.stroke(path, 26 + 8, OL)
        sk.stroke(path, 26, g)
        tip = [(dx + 112, dy + 78), (dx + 140, dy + 112), (dx + 132, dy + 70)]
        sk.o_poly(tip, rgba('#ff8a4a'), 4)

    def head(sk):
        hx, hy = dx - 30, dy + 140
        for hornx in (-26, 12):
            sk.o_poly([(hx + hornx - 8, hy + 36), (hx + hornx - 4, hy + 70), (hx + hornx + 8, hy + 38)],
                      rgba('#fff0c8'), 3.5)
        sk.o_ellipse(hx, hy, 58, 48, g, 4)
        sk.o_ellipse(hx - 44, hy - 14, 30, 24, shade(g, 1.12), 4)
        sk.circle(hx - 58, hy - 8, 3.5, OL)
        sk.circle(hx - 44, hy - 6, 3.5, OL)
        for ex in (-22, 8):
            sk.o_ellipse(hx + ex, hy + 16, 11, 14, WHITE, 3)
            sk.ellipse(hx + ex - 3, hy + 14, 6, 8, EYE)
            sk.circle(hx + ex - 1, hy + 18, 2.4, WHITE)
        sk.stroke(arc_pts(hx - 40, hy - 22, 12, 200, 320), 3.5, OL)
        sk.ellipse(hx + 26, hy - 8, 10, 6, rgba('#ff8f8f', 150))
        for sx, sy in ((hx + 30, hy + 40), (hx + 46, hy + 26), (hx + 54, hy + 8)):
            sk.o_poly([(sx - 7, sy - 4), (sx + 6, sy + 10), (sx + 8, sy - 6)], rgba('#ff8a4a'), 3)

    def wing(sk):
        pts = [(dx - 10, dy + 66), (dx + 20, dy + 170), (dx + 50, dy + 130), (dx + 90, dy + 150), (dx + 80, dy + 100),
               (dx + 110, dy + 90), (dx + 40, dy + 60)]
        sk.o_poly(pts, rgba('#8fe0a0'), 4)
        for p in ((dx + 20, dy + 165), (dx + 88, dy + 146), (dx + 106, dy + 92)):
            sk.stroke([(dx, dy + 70), p], 3, alpha(dark, 200))
    m.att('body', 'body', body, b)
    m.att('tail', 'tail', tail, b)
    m.att('head', 'head', head, b)
    m.att('wing_f', 'wing', wing, b, key='dragon/wing')
    m.reuse('wing_b', 'wing', 'dragon/wing', offset=(24, 8))
    a = m.anim('stand', 1.2)
    a.rot('wing_f', [(0, 0), (0.3, -25), (0.6, 0), (0.9, -25), (1.2, 0)])
    a.rot('wing_b', [(0, -10), (0.3, -35), (0.6, -10), (0.9, -35), (1.2, -10)])
    a.move('body', [(0, 0, 0), (0.6, 0, 10), (1.2, 0, 0)])
    a.rot('tail', [(0, 0), (0.6, 8), (1.2, 0)])
    a.rot('head', [(0, -2), (0.6, 3), (1.2, -2)])
    return m


def models():
    menu_hero = hero_model('gohan_menu', 0, page='heroes', root_scale=2.0, dialog='menu')
    menu_hero.root_pos = HERO_POS
    return [menu_board(), dragon_menu(), menu_hero,
            hero_model('gohan_win', 0, page='heroes', root_scale=1.7, dialog='win'),
            hero_model('gohan_cry', 0, page='heroes', root_scale=1.7, dialog='cry'),
            hero_model('gohan_help', 0, page='heroes', root_scale=1.7, dialog='help')]
