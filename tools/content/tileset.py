"""The level tile set: one 72 x 72 grid image shared by every level, and the registry of its
tiles (local ids, what each one is, its properties in the tile-gid table).

Layout of the grid (8 columns):
  ids   0- 95  three terrain themes of 32 tiles each (meadow, desert, snow):
        +0..15 ground, indexed by which sides are open: top*8 + bottom*4 + left*2 + right
        +16..19 one-way plank: left end, middle, right end, single
        +20 spikes (pointing up), +21 ceiling spikes, +22 liquid surface, +23 liquid
        +24 back wall, +25 back wall top, +26..31 small static decorations
  ids  96-127  objects: items, bricks, enemies, gates, flags, decorations (their icons are what
        the map editor shows; the game draws them with skeletons)
  ids 128-151  more terrain, 8 tiles per theme (meadow, desert, snow):
        +0 slope rising to the right, +1 slope falling to the right, +2 the deadly top of a hot
        floor (drawn on the decor layer over its ground tile), +3 wall spikes pointing left,
        +4 wall spikes pointing right, +5..7 free
"""

from . import detmath as dm
from .palette import OL, OLW, THEMES, SHINE, SHADOW
from .raster import Canvas, VGrad, rgba, shade, alpha, mix, arc_pts, circle_pts, ellipse_pts, star_pts

TILE = 72
COLUMNS = 8
MARGIN = 1   # the image's border and the gap between tiles hold copies of each tile's edge,
SPACING = 2  # so that smooth filtering never picks up a neighbouring tile
THEME_ORDER = ['meadow', 'desert', 'snow']
THEME_SIZE = 32

PLANK_L, PLANK_M, PLANK_R, PLANK_1 = 16, 17, 18, 19
SPIKES, CEIL_SPIKES, LIQUID_TOP, LIQUID = 20, 21, 22, 23
WALL, WALL_TOP = 24, 25
DECO_TILES = 26  # six small static decorations per theme

OBJECT_BASE = 96
EXTRA_BASE = 128  # the second terrain block, after the objects so that their gids stay put
EXTRA_SIZE = 8
SLOPE_UP, SLOPE_DOWN, HOT_TOP, WALL_SPIKES_LEFT, WALL_SPIKES_RIGHT = range(5)


def theme_base(theme):
    return THEME_ORDER.index(theme) * THEME_SIZE


def extra_id(theme, kind):
    """A tile of the second terrain block: kind is SLOPE_UP, SLOPE_DOWN, HOT_TOP, ..."""
    return EXTRA_BASE + THEME_ORDER.index(theme) * EXTRA_SIZE + kind


def ground_id(theme, top, bottom, left, right):
    return theme_base(theme) + (8 if top else 0) + (4 if bottom else 0) + (2 if left else 0) + (1 if right else 0)


# ---- objects: (local id, name, tile-gid properties, object size in points) ---------------
# Enemy speeds: a walker's wheel turns at `speed` rad/s of physics time (world speed 5), a
# flyer moves at most `speed` points a frame.
OBJECTS = [
    # items
    (96, 'tien', {'kind': 'coin'}, (72, 72)),
    (97, 'bao_cake', {'kind': 'star'}, (72, 72)),
    (98, 'item_tail', {'kind': 'power_up', 'ability': 'jump_the_air'}, (72, 72)),
    (99, 'item_sword', {'kind': 'power_up', 'ability': 'sword'}, (72, 72)),
    (100, 'item_cloud', {'kind': 'power_up', 'ability': 'cloud'}, (72, 72)),
    # bricks: a used block is the next gid of its normal brick
    (101, 'brick', {'kind': 'brick', 'state': 'normal'}, (72, 72)),
    (102, 'brick', {'kind': 'brick', 'state': 'block'}, (72, 72)),
    # enemies
    (104, 'ene1', {'kind': 'enemy', 'speed': '1.6', 'sound_dead_jump': 'enemy_stomp',
                   'sound_dead_slice': 'enemy_slice'}, (72, 72)),
    (105, 'ene2', {'kind': 'enemy', 'speed': '1.1', 'sound_dead_jump': 'enemy_stomp',
                   'sound_dead_slice': 'enemy_slice'}, (72, 72)),
    (106, 'ene_fly', {'kind': 'enemy', 'speed': '2.5', 'sound_dead_jump': 'enemy_fly_pop',
                      'sound_dead_slice': 'enemy_slice'}, (72, 72)),
    # markers shown by skeletons
    (107, 'gate', {'kind': 'gate'}, (72, 72)),
    (108, 'flag', {'kind': 'checkpoint'}, (72, 432)),
    (109, 'decor_sign_hands_off', {'kind': 'decor'}, (72, 144)),
    (110, 'decor_sign_danger', {'kind': 'decor'}, (72, 144)),
    # decorations (skeletons with the animation "show"); sizes are their true size
    (112, 'decor_tree', {'kind': 'decor'}, (216, 288)),
    (113, 'decor_bush', {'kind': 'decor'}, (144, 72)),
    (114, 'decor_flower', {'kind': 'decor'}, (72, 72)),
    (115, 'decor_mushroom', {'kind': 'decor'}, (72, 72)),
    (116, 'decor_sign', {'kind': 'decor'}, (72, 144)),
    (117, 'decor_rock', {'kind': 'decor'}, (144, 72)),
    (118, 'decor_fence', {'kind': 'decor'}, (144, 72)),
    (119, 'decor_goal', {'kind': 'decor'}, (144, 288)),
    (120, 'decor_house', {'kind': 'decor'}, (288, 288)),
    (121, 'decor_cactus', {'kind': 'decor'}, (72, 144)),
    (122, 'decor_palm', {'kind': 'decor'}, (216, 288)),
    (123, 'decor_pine', {'kind': 'decor'}, (144, 288)),
    (124, 'decor_snowman', {'kind': 'decor'}, (72, 144)),
    (125, 'decor_crystal', {'kind': 'decor'}, (72, 144)),
    (126, 'decor_sign_hold', {'kind': 'decor'}, (72, 144)),
    (127, 'decor_sign_stomp', {'kind': 'decor'}, (72, 144)),
]
TILE_COUNT = EXTRA_BASE + len(THEME_ORDER) * EXTRA_SIZE


def object_id(name, state=None):
    for tid, n, props, _ in OBJECTS:
        if n == name and (state is None or props.get('state') == state):
            return tid
    raise KeyError('tileset: no object %r' % name)


def object_size(name):
    for tid, n, props, size in OBJECTS:
        if n == name:
            return size
    raise KeyError(name)


def decor_names():
    return [n for _, n, p, _ in OBJECTS if p.get('kind') == 'decor']


def tile_properties():
    """Every tile's properties for the tile-gid table and the tile set: {local id: {...}}.
    Scenery tiles are named after what they are and their theme; the game reads the table only
    for the tiles it makes actors of (items, bricks, enemies, decorations)."""
    out = {}
    for theme in THEME_ORDER:
        b = theme_base(theme)
        kinds = [(range(16), 'ground'), (range(16, 20), 'one_way'), ((SPIKES,), 'spikes'),
                 ((CEIL_SPIKES,), 'ceiling_spikes'), ((LIQUID_TOP, LIQUID), 'liquid'), ((WALL, WALL_TOP), 'wall'),
                 (range(DECO_TILES, 32), 'scenery')]
        for ids, kind in kinds:
            for k in ids:
                out[b + k] = {'name': '%s_%s' % (kind, theme), 'kind': kind, 'theme': theme}
        extra = ((SLOPE_UP, 'slope'), (SLOPE_DOWN, 'slope'), (HOT_TOP, 'hot_floor'),
                 (WALL_SPIKES_LEFT, 'wall_spikes'), (WALL_SPIKES_RIGHT, 'wall_spikes'))
        for k, kind in extra:
            out[extra_id(theme, k)] = {'name': '%s_%s' % (kind, theme), 'kind': kind, 'theme': theme}
    for tid, name, props, _ in OBJECTS:
        d = {'name': name}
        d.update(props)
        out[tid] = d
    return out


# ---- drawing helpers ----------------------------------------------------------------
def rrect4(x, y, w, h, rtl, rtr, rbr, rbl):
    """A rectangle with its own radius at each corner (top-left, top-right, bottom-right,
    bottom-left)."""
    pts = []
    pts += arc_pts(x + w - rtr, y + rtr, rtr, -90, 0) if rtr > 0 else [(x + w, y)]
    pts += arc_pts(x + w - rbr, y + h - rbr, rbr, 0, 90) if rbr > 0 else [(x + w, y + h)]
    pts += arc_pts(x + rbl, y + h - rbl, rbl, 90, 180) if rbl > 0 else [(x, y + h)]
    pts += arc_pts(x + rtl, y + rtl, rtl, 180, 270) if rtl > 0 else [(x, y)]
    return pts


def _area(pts):
    a = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        a += x0 * y1 - x1 * y0
    return a


def cut_outside(cv, shape):
    """Clears everything outside a shape."""
    big = [(-10, -10), (-10, cv.h + 10), (cv.w + 10, cv.h + 10), (cv.w + 10, -10)]
    # the frame must run the other way round from the shape, so that non-zero filling leaves
    # the shape as a hole
    if (_area(shape) > 0) == (_area(big) > 0):
        shape = list(reversed(shape))
    cv.fill([big, shape], (0, 0, 0, 0), erase=True)


def _open_shape(top, bottom, left, right, r=14.0, pad=24.0, y0=0.0, y1=TILE):
    """The solid area of a tile whose open sides get an edge; closed sides run past the tile so
    that their outline falls outside it."""
    x = 0.0 if left else -pad
    y = y0 if top else -pad
    x2 = TILE if right else TILE + pad
    yb = y1 if bottom else TILE + pad
    return rrect4(x, y, x2 - x, yb - y, r if (top and left) else 0, r if (top and right) else 0,
                  r if (bottom and right) else 0, r if (bottom and left) else 0)


def _specks(cv, th, rng, y_from, count, avoid_edges=7):
    for _ in range(count):
        x = rng.uniform(avoid_edges + 4, TILE - avoid_edges - 4)
        y = rng.uniform(y_from + 6, TILE - avoid_edges - 3)
        rx = rng.uniform(3.0, 6.0)
        ry = rx * rng.uniform(0.6, 0.85)
        cv.ellipse(x, y, rx, ry, th['speck'])
        cv.ellipse(x - rx * 0.3, y - ry * 0.35, rx * 0.45, ry * 0.35, alpha(th['speck_light'], 200))


def draw_ground(theme, top, bottom, left, right):
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    cv.rect(-1, -1, TILE + 2, TILE + 2, VGrad(0, th['ground'], TILE, shade(th['ground'], 0.93)))
    rng = dm.Rng(1000 + ground_id(theme, top, bottom, left, right))
    # ground texture: strata for the desert, specks otherwise; kept off the edges so tiles join
    if theme == 'desert':
        for yy in (30, 52):
            cv.fill([[(-2, yy), (TILE + 2, yy), (TILE + 2, yy + 3), (-2, yy + 3)]], th['ground_dark'])
        _specks(cv, th, rng, 24 if top else 0, 2)
    else:
        _specks(cv, th, rng, 24 if top else 0, 3)
    if top:
        if theme == 'meadow':
            wave = lambda x: 15.0 + 5.5 * abs(dm.sin(dm.PI * x / 18.0))
        elif theme == 'desert':
            wave = lambda x: 14.0 + 3.0 * dm.sin(dm.TAU * x / 36.0)
        else:
            wave = lambda x: 16.0 + 6.0 * abs(dm.sin(dm.PI * x / 24.0)) ** 2
        xs = [i * 1.5 for i in range(-2, int(TILE / 1.5) + 3)]
        under = [(-4, -4), (TILE + 4, -4)] + [(x, wave(x) + 4.0) for x in reversed(xs)]
        cv.poly(under, th['top_dark'])
        band = [(-4, -4), (TILE + 4, -4)] + [(x, wave(x)) for x in reversed(xs)]
        cv.poly(band, th['top'])
        cv.rect(-4, 3.5, TILE + 8, 3.5, alpha(th['top_light'], 220))
        if theme == 'meadow':
            for gx in (14, 40, 62):
                cv.ellipse(gx, 10, 2.2, 1.5, alpha(th['top_dark'], 140))
    shape = _open_shape(top, bottom, left, right)
    cut_outside(cv, shape)
    cv.stroke(shape, OLW * 2, OL, closed=True)
    cut_outside(cv, shape)
    return cv


def draw_plank(theme, kind):
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    left = kind in (PLANK_L, PLANK_1)
    right = kind in (PLANK_R, PLANK_1)
    h = 26.0
    shape = _open_shape(True, True, left, right, r=10.0, pad=24.0, y0=0.0, y1=h)
    cv.fill([shape], VGrad(0, th['plank'], h, shade(th['plank'], 0.85)))
    cv.rect(-2, h - 8, TILE + 4, 8, alpha(th['plank_dark'], 160))
    cv.rect(-2, 4, TILE + 4, 3, alpha(rgba('#ffffff'), 90))
    if theme != 'snow':
        for gx in (20, 52):
            cv.rect(gx, 9, 18, 2, alpha(th['plank_dark'], 200))
        for nx in ((10,) if left else ()) + ((TILE - 10,) if right else ()) + ((36,) if kind == PLANK_M else ()):
            cv.circle(nx, 13, 2.6, OL)
    else:
        cv.capsule(14, 10, 30, 10, 2, alpha(rgba('#ffffff'), 200))
    cut_outside(cv, shape)
    cv.stroke(shape, OLW * 2, OL, closed=True)
    cut_outside(cv, shape)
    return cv


def _spike(cv, cx, base_y, tip_y, half):
    pts = [(cx - half, base_y), (cx, tip_y), (cx + half, base_y)]
    cv.poly(pts, rgba('#c9d2de'))
    cv.poly([(cx - half * 0.2, base_y), (cx, tip_y + 3), (cx + half, base_y)], rgba('#8d99ab'))
    cv.stroke(pts, OLW, OL)
    cv.stroke([(cx - half, base_y), (cx + half, base_y)], OLW, OL)


def draw_spikes(theme, ceiling):
    cv = Canvas(TILE, TILE)
    base = TILE if not ceiling else 0.0
    tip = TILE - 38 if not ceiling else 38.0
    for cx in (12, 36, 60):
        _spike(cv, cx, base - (1.5 if not ceiling else -1.5), tip, 12)
    return cv


def draw_liquid(theme, surface):
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    top = 22.0 if surface else -2.0
    cv.rect(-1, top, TILE + 2, TILE + 2 - top, VGrad(top, th['liquid'], TILE, th['liquid_dark']))
    if surface:
        xs = [i * 1.5 for i in range(-2, 51)]
        wave = [(x, top - 3.0 * dm.sin(dm.TAU * x / 36.0) - 1) for x in xs]
        cv.poly([(-4, top + 8)] + wave + [(TILE + 4, top + 8)], th['liquid'])
        cv.stroke(wave, OLW, OL)
        cv.stroke([(x, y + 7) for x, y in wave[8:20]], 3, alpha(th['liquid_light'], 200))
        cv.stroke([(x, y + 7) for x, y in wave[32:44]], 3, alpha(th['liquid_light'], 200))
    rng = dm.Rng(77 if surface else 78)
    for _ in range(3):
        x = rng.uniform(12, 60)
        y = rng.uniform(max(top, 0) + 18, 62)
        cv.circle(x, y, rng.uniform(2.0, 3.5), alpha(th['liquid_light'], 150))
    return cv


def draw_wall(theme, top_edge):
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    base = th['wall']
    cv.rect(-1, -1, TILE + 2, TILE + 2, base)
    # stone blocks in a running bond that repeats every tile
    for row in range(3):
        y = row * 24
        off = 0 if row % 2 == 0 else 18
        for k in range(-1, 3):
            x = off + k * 36
            cv.rrect(x + 2, y + 2, 32, 20, 5, shade(base, 1.08))
            cv.rrect(x + 2, y + 16, 32, 6, 3, shade(base, 0.9))
    if top_edge:
        cv.rect(-1, -1, TILE + 2, 10, shade(base, 0.8))
        cv.rect(-1, 7, TILE + 2, 3, OL)
    return cv


def draw_deco_tile(theme, k):
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    g = TILE  # everything stands on the tile's bottom edge
    if k == 0:  # tuft
        col = th['top'] if theme != 'snow' else rgba('#e8f4ff')
        for dx, hh, lean in ((-12, 22, -8), (0, 30, 0), (12, 22, 8)):
            pts = [(36 + dx - 6, g), (36 + dx + lean, g - hh), (36 + dx + 6, g)]
            cv.poly(pts, col)
            cv.stroke(pts, OLW, OL)
    elif k == 1:  # flower patch / dry flowers / snow flowers
        petal = {'meadow': rgba('#ff6b9a'), 'desert': rgba('#ff9a3c'), 'snow': rgba('#9fd0ff')}[theme]
        for fx, fh in ((22, 30), (48, 22)):
            cv.capsule(fx, g, fx, g - fh, 2, rgba('#3f8a3a'))
            for a in range(5):
                ang = dm.TAU * a / 5
                cv.circle(fx + 6 * dm.cos(ang), g - fh + 6 * dm.sin(ang), 5, petal)
            cv.circle(fx, g - fh, 4, rgba('#ffd23c'))
            cv.stroke(circle_pts(fx, g - fh, 11, 20), 2, alpha(OL, 120), closed=True)
    elif k == 2:  # pebbles
        for px, pr in ((24, 9), (44, 6), (56, 4)):
            pts = ellipse_pts(px, g - pr * 0.7, pr * 1.2, pr * 0.8)
            cv.poly(pts, shade(th['ground'], 0.95))
            cv.ellipse(px - pr * 0.3, g - pr * 1.0, pr * 0.5, pr * 0.25, alpha(rgba('#ffffff'), 110))
            cv.stroke(pts, OLW, OL, closed=True)
    elif k == 3:  # small mushroom / bone / ice shard
        if theme == 'meadow':
            cv.rrect(31, g - 22, 10, 22, 4, rgba('#fff2dc'))
            cv.stroke(rrect4(31, g - 22, 10, 22, 4, 4, 0, 0), OLW, OL, closed=True)
            cap = arc_pts(36, g - 20, 16, 180, 360) + [(52, g - 18), (20, g - 18)]
            cv.poly(cap, rgba('#e8412f'))
            cv.circle(30, g - 28, 3, rgba('#ffffff'))
            cv.circle(41, g - 31, 2.5, rgba('#ffffff'))
            cv.stroke(cap, OLW, OL, closed=True)
        elif theme == 'desert':
            cv.capsule(22, g - 6, 50, g - 8, 4, rgba('#fff4dc'))
            for ex, ey in ((22, g - 6), (50, g - 8)):
                cv.circle(ex, ey - 3, 4.5, rgba('#fff4dc'))
                cv.circle(ex, ey + 3, 4.5, rgba('#fff4dc'))
            cv.stroke([(22, g - 6), (50, g - 8)], 2, alpha(OL, 90))
        else:
            pts = [(26, g), (32, g - 30), (40, g - 12), (46, g - 24), (50, g)]
            cv.poly(pts, rgba('#bfe6ff'))
            cv.stroke(pts, OLW, OL, closed=True)
    elif k in (4, 5):  # fence: post with rails (4), rails only (5)
        wood = th['plank'] if theme != 'snow' else rgba('#c89a6a')
        cv.rrect(-2, g - 40, TILE + 4, 8, 3, wood)
        cv.rrect(-2, g - 22, TILE + 4, 8, 3, wood)
        cv.rect(-2, g - 41.5, TILE + 4, 3, OL)
        cv.rect(-2, g - 34.5, TILE + 4, 3, OL)
        cv.rect(-2, g - 23.5, TILE + 4, 3, OL)
        cv.rect(-2, g - 16.5, TILE + 4, 3, OL)
        if k == 4:
            post = rrect4(28, g - 52, 16, 52, 6, 6, 0, 0)
            cv.poly(post, shade(wood, 0.95))
            cv.stroke(post, OLW, OL, closed=True)
            if theme == 'snow':
                cv.ellipse(36, g - 52, 10, 5, rgba('#ffffff'))
    return cv


def draw_slope(theme, rising):
    """Ground under a 45-degree slope: solid below the diagonal, the theme's top band along it.
    The high side and the bottom join the ground beside and below."""
    th = THEMES[theme]
    cv = Canvas(TILE, TILE)
    cv.rect(-1, -1, TILE + 2, TILE + 2, VGrad(0, th['ground'], TILE, shade(th['ground'], 0.93)))
    rng = dm.Rng(2000 + THEME_ORDER.index(theme) * 2 + (1 if rising else 0))
    # the surface as a function of x (image space, y down), and the way into the ground
    surf = (lambda x: TILE - x) if rising else (lambda x: x)
    for _ in range(3):
        x = rng.uniform(12, TILE - 12)
        y = rng.uniform(surf(x) + 26, TILE + 20)
        if y < TILE - 8:
            rx = rng.uniform(3.0, 6.0)
            cv.ellipse(x, y, rx, rx * 0.7, th['speck'])
    if theme == 'desert':
        for off in (30, 52):
            cv.fill([[(x, surf(x) + off) for x in (-4, TILE + 4)] + [(x, surf(x) + off + 3) for x in (TILE + 4, -4)]],
                    th['ground_dark'])
    band, wave_amp = (15.0, 3.0) if theme != 'snow' else (17.0, 4.0)
    xs = [i * 1.5 for i in range(-4, int(TILE / 1.5) + 5)]
    wave = lambda x: band + wave_amp * abs(dm.sin(dm.PI * x / 18.0))
    cv.poly([(x, surf(x) - 8) for x in xs] + [(x, surf(x) + wave(x) + 4.0) for x in reversed(xs)], th['top_dark'])
    cv.poly([(x, surf(x) - 8) for x in xs] + [(x, surf(x) + wave(x)) for x in reversed(xs)], th['top'])
    cv.stroke([(x, surf(x) + 5.0) for x in xs], 3.5, alpha(th['top_light'], 220))
    # the solid part, its closed sides running past the tile so that their outline falls outside
    if rising:
        shape = [(-24, TILE + 24), (TILE + 24, -24), (TILE + 24, TILE + 24)]
    else:
        shape = [(-24, -24), (TILE + 24, TILE + 24), (-24, TILE + 24)]
    cut_outside(cv, shape)
    cv.stroke(shape, OLW * 2, OL, closed=True)
    cut_outside(cv, shape)
    return cv


def draw_hot_top(theme):
    """The deadly skin of a hot floor, drawn over the top of its ground tile: thorns in the
    meadow, glowing embers in the desert, frost spikes in the snow."""
    cv = Canvas(TILE, TILE)
    rng = dm.Rng(3000 + THEME_ORDER.index(theme))
    base = {'meadow': rgba('#5a3a6a'), 'desert': rgba('#5a2418'), 'snow': rgba('#3f6f9f')}[theme]
    glow = {'meadow': rgba('#c05ad0'), 'desert': rgba('#ff8a2a'), 'snow': rgba('#bfe6ff')}[theme]
    hot = {'meadow': rgba('#ff9ae8'), 'desert': rgba('#ffe06a'), 'snow': rgba('#ffffff')}[theme]
    top = 14.0
    xs = [i * 1.5 for i in range(-3, int(TILE / 1.5) + 4)]
    edge = [(x, top + 2.5 * dm.sin(dm.TAU * x / 24.0)) for x in xs]
    cv.poly(edge + [(TILE + 4, 30), (-4, 30)], base)
    cv.poly([(x, y + 9) for x, y in edge] + [(TILE + 4, 34), (-4, 34)], alpha(base, 150))
    for _ in range(6):
        cv.circle(rng.uniform(4, TILE - 4), rng.uniform(top + 4, 27), rng.uniform(2.5, 4.5), alpha(glow, 220))
    for _ in range(4):
        cv.circle(rng.uniform(6, TILE - 6), rng.uniform(top + 5, 24), rng.uniform(1.2, 2.0), hot)
    # points sticking up out of the skin, so it reads as something not to stand on
    for k in range(4):
        cx = 9 + k * 18
        if theme == 'desert':
            flame = [(cx - 6, top + 2), (cx - 2, top - 9), (cx + 1, top - 4), (cx + 4, top - 13), (cx + 7, top + 2)]
            cv.poly(flame, glow)
            cv.poly([(cx - 2, top + 2), (cx + 1, top - 5), (cx + 4, top + 2)], hot)
        else:
            tip = [(cx - 5, top + 2), (cx, top - 12), (cx + 5, top + 2)]
            cv.poly(tip, glow if theme == 'snow' else shade(base, 1.3))
            cv.stroke(tip, 2.0, OL)
    cv.stroke(edge, OLW, OL)
    return cv


def draw_wall_spikes(theme, pointing_left):
    """Spikes on a wall's face: their bases on the wall, their tips 38 points out."""
    cv = Canvas(TILE, TILE)
    for cy in (12, 36, 60):
        base_x = TILE - 1.5 if pointing_left else 1.5
        tip_x = TILE - 38 if pointing_left else 38.0
        pts = [(base_x, cy - 12), (tip_x, cy), (base_x, cy + 12)]
        cv.poly(pts, rgba('#c9d2de'))
        cv.poly([(base_x, cy - 2.4), (tip_x + (3 if pointing_left else -3), cy), (base_x, cy + 12)], rgba('#8d99ab'))
        cv.stroke(pts, OLW, OL)
        cv.stroke([(base_x, cy - 12), (base_x, cy + 12)], OLW, OL)
    return cv


def draw_extra_tile(tid):
    theme = THEME_ORDER[(tid - EXTRA_BASE) // EXTRA_SIZE]
    k = (tid - EXTRA_BASE) % EXTRA_SIZE
    if k in (SLOPE_UP, SLOPE_DOWN):
        return draw_slope(theme, k == SLOPE_UP)
    if k == HOT_TOP:
        return draw_hot_top(theme)
    if k in (WALL_SPIKES_LEFT, WALL_SPIKES_RIGHT):
        return draw_wall_spikes(theme, k == WALL_SPIKES_LEFT)
    return None


def draw_terrain_tile(tid):
    theme = THEME_ORDER[tid // THEME_SIZE]
    k = tid % THEME_SIZE
    if k < 16:
        return draw_ground(theme, bool(k & 8), bool(k & 4), bool(k & 2), bool(k & 1))
    if k < 20:
        return draw_plank(theme, k)
    if k == SPIKES:
        return draw_spikes(theme, False)
    if k == CEIL_SPIKES:
        return draw_spikes(theme, True)
    if k == LIQUID_TOP:
        return draw_liquid(theme, True)
    if k == LIQUID:
        return draw_liquid(theme, False)
    if k == WALL:
        return draw_wall(theme, False)
    if k == WALL_TOP:
        return draw_wall(theme, True)
    return draw_deco_tile(theme, k - DECO_TILES)


def build_tileset(icon_for):
    """The tile-set image. icon_for(name, state) draws an object's 72 x 72 editor icon."""
    rows = (TILE_COUNT + COLUMNS - 1) // COLUMNS
    w = 2 * MARGIN + COLUMNS * TILE + (COLUMNS - 1) * SPACING
    h = 2 * MARGIN + rows * TILE + (rows - 1) * SPACING
    sheet = Canvas(w, h)
    tiles = {tid: draw_terrain_tile(tid) for tid in range(OBJECT_BASE)}
    for tid in range(EXTRA_BASE, TILE_COUNT):
        t = draw_extra_tile(tid)
        if t is not None:
            tiles[tid] = t
    for tid, name, props, _ in OBJECTS:
        icon = icon_for(name, props.get('state'))
        if icon is not None:
            tiles[tid] = icon
    for tid, t in tiles.items():
        x = MARGIN + (tid % COLUMNS) * (TILE + SPACING)
        y = MARGIN + (tid // COLUMNS) * (TILE + SPACING)
        sheet.copy_from(t, 0, 0, TILE, TILE, x, y)
        # extrude the edge pixels by one into the gap
        sheet.copy_from(t, 0, 0, TILE, 1, x, y - 1)
        sheet.copy_from(t, 0, TILE - 1, TILE, 1, x, y + TILE)
        for yy in range(-1, TILE + 1):
            sy = min(max(yy, 0), TILE - 1)
            sheet.copy_from(t, 0, sy, 1, 1, x - 1, y + yy)
            sheet.copy_from(t, TILE - 1, sy, 1, 1, x + TILE, y + yy)
    return sheet
