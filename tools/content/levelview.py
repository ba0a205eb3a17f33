"""A picture of a compiled level (tile layers, object icons, physics polylines), for checking a
level by eye: python3 tools/make_content.py --view N writes /tmp/lv_N.png."""

from .raster import Canvas, rgba
from . import tileset as ts

T = ts.TILE
LINE = {'ground': rgba('#ffffff'), 'ow': rgba('#ffe14a'), 'die': rgba('#ff3030'), 'die_top': rgba('#ff30ff')}


def _scaled(src, w, h):
    """Nearest-neighbour resize (a preview only needs to show size and place)."""
    out = Canvas(w, h)
    for y in range(h):
        sy = y * src.h // h
        for x in range(w):
            sx = x * src.w // w
            i = (sy * src.w + sx) * 4
            o = (y * w + x) * 4
            out.buf[o:o + 4] = src.buf[i:i + 4]
    return out


def render(info, tileset_img, icons, scale=0.5, bg=(150, 205, 240, 255)):
    W, H = info['width'], info['height']
    full = Canvas(W * T, H * T, bg)

    def tile(tid, x, y):
        sx = ts.MARGIN + (tid % ts.COLUMNS) * (T + ts.SPACING)
        sy = ts.MARGIN + (tid // ts.COLUMNS) * (T + ts.SPACING)
        full.blit(tileset_img.crop(sx, sy, T, T), x, y)
    for lname in ('background', 'terrain', 'decor', 'bricks', 'items'):
        data = info['layers'][lname]
        for i, g in enumerate(data):
            if g:
                tile(g - 1, (i % W) * T, (i // W) * T)
    for nm, tid, x, bottom, w, h in info['decors']:
        full.blit(_scaled(icons[tid], w, h), x, bottom - h)
    for nm, tid, x, bottom, typ in info['enemies']:
        full.blit(icons[tid], x, bottom - T)
    for tid, x, bottom, w, h in info['gates'] + info['saves']:
        full.blit(icons[tid], x, bottom - T)
    for nm, pts in info['polylines']:
        full.stroke(pts, 4, LINE.get(nm, LINE['ground']))
    for kind, nm, x, y in info['markers']:
        col = {'player': rgba('#30ff30'), 'win': rgba('#ffffff'), 'door': rgba('#3030ff')}.get(nm, rgba('#ff8800'))
        full.rect(x - 3, 0, 6, H * T, (col[0], col[1], col[2], 110))
        full.circle(x, y, 10, col)
    # shrink by whole steps of two (box filter)
    img = full
    s = 1.0
    while s > scale:
        nw, nh = img.w // 2, img.h // 2
        small = Canvas(nw, nh)
        b = img.buf
        for y in range(nh):
            for x in range(nw):
                acc = [0, 0, 0, 0]
                for dy in (0, 1):
                    for dx in (0, 1):
                        i = ((2 * y + dy) * img.w + 2 * x + dx) * 4
                        for k in range(4):
                            acc[k] += b[i + k]
                o = (y * nw + x) * 4
                small.buf[o:o + 4] = bytes(v // 4 for v in acc)
        img = small
        s /= 2
    return img
