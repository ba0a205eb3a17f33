"""A chunky stroke font for the few words baked into images (the title, READY?, GO!).
Everything the player reads in menus and dialogs is live text drawn by the engine instead."""

from . import detmath as dm
from .raster import arc_pts

# glyphs on a grid 4 wide and 6 tall, y down; each a list of strokes (point lists)
def _arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + rx * dm.cos(dm.deg(a0 + (a1 - a0) * k / n)), cy + ry * dm.sin(dm.deg(a0 + (a1 - a0) * k / n)))
            for k in range(n + 1)]


GLYPHS = {
    'A': [[(0, 6), (0, 2)] + _arc(2, 2, 2, 2, 180, 360)[1:] + [(4, 6)], [(0, 3.8), (4, 3.8)]],
    'B': [[(0, 3), (0, 0), (2.2, 0)] + _arc(2.2, 1.5, 1.5, 1.5, -90, 90)[1:] + [(0, 3), (2.4, 3)]
          + _arc(2.4, 4.5, 1.6, 1.5, -90, 90)[1:] + [(0, 6), (0, 3)]],
    'C': [_arc(2.2, 3, 2.2, 3, -50, -310, 14)],
    'D': [[(0, 0), (0, 6), (1.6, 6)] + _arc(1.6, 3, 2.4, 3, 90, -90)[1:] + [(0, 0)]],
    'E': [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    'G': [_arc(2.2, 3, 2.2, 3, -50, -350, 14)[:-1] + [(4.2, 3.2), (2.4, 3.2)]],
    'I': [[(2, 0), (2, 6)], [(0.8, 0), (3.2, 0)], [(0.8, 6), (3.2, 6)]],
    'K': [[(0, 0), (0, 6)], [(3.8, 0), (0, 3.6)], [(1.3, 2.6), (4, 6)]],
    'L': [[(0, 0), (0, 6), (3.8, 6)]],
    'M': [[(0, 6), (0, 0), (2, 3.4), (4, 0), (4, 6)]],
    'N': [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    'O': [_arc(2, 3, 2.1, 3, 0, 360, 20)],
    'P': [[(0, 6), (0, 0), (2.2, 0)] + _arc(2.2, 1.7, 1.8, 1.7, -90, 90)[1:] + [(0, 3.4)]],
    'R': [[(0, 6), (0, 0), (2.2, 0)] + _arc(2.2, 1.7, 1.8, 1.7, -90, 90)[1:] + [(0, 3.4)], [(1.8, 3.4), (4, 6)]],
    'S': [_arc(2, 1.5, 1.9, 1.5, -20, -270, 10) + _arc(2, 4.5, 1.9, 1.5, -90, 160, 10)[1:]],
    'T': [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    'U': [[(0, 0), (0, 4)] + _arc(2, 4, 2, 2, 180, 0)[1:] + [(4, 0)]],
    'V': [[(0, 0), (2, 6), (4, 0)]],
    'W': [[(0, 0), (1, 6), (2, 2.6), (3, 6), (4, 0)]],
    'Y': [[(0, 0), (2, 3)], [(4, 0), (2, 3), (2, 6)]],
    '!': [[(2, 0), (2, 4)], [(2, 5.9), (2, 6)]],
    '?': [_arc(2, 1.6, 1.9, 1.6, 180, 400, 12) + [(2, 4)], [(2, 5.9), (2, 6)]],
}
ADVANCE = 5.2  # grid units from one letter to the next


def layout(text, size):
    """Strokes (in pixels) of a text whose letters are `size` pixels tall, top-left at (0, 0),
    and its width."""
    s = size / 6.0
    strokes = []
    x = 0.0
    for ch in text:
        if ch == ' ':
            x += ADVANCE * 0.6
            continue
        g = GLYPHS.get(ch)
        if g is None:
            raise KeyError('font: no glyph for %r' % ch)
        w = 4.0 if ch not in '!?I' else 4.0
        for st in g:
            strokes.append([((px + x) * s, py * s) for px, py in st])
        x += ADVANCE if ch not in '!' else ADVANCE * 0.75
    width = (x - (ADVANCE - 4.0)) * s
    return strokes, width


def draw_text(cv, text, x, y, size, fill, outline, weight=0.22, olw=None, rot=0.0, shadow=None):
    """Draws outlined lettering with its top-left at (x, y). weight is the stroke width as a
    fraction of the letter height."""
    from .raster import transform
    strokes, width = layout(text, size)
    sw = size * weight
    if olw is None:
        olw = max(3.0, size * 0.08)
    cx, cy = width / 2.0, size / 2.0
    moved = [transform(st, dx=x, dy=y, rot=rot, ox=cx, oy=cy) for st in strokes]
    if shadow is not None:
        for st in moved:
            cv.stroke([(px, py + olw * 1.2) for px, py in st], sw + 2 * olw, shadow)
    for st in moved:
        cv.stroke(st, sw + 2 * olw, outline)
    for st in moved:
        cv.stroke(st, sw, fill)
    return width


def text_width(text, size):
    return layout(text, size)[1]
