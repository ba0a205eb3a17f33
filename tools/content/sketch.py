"""Drawing in a character's own space: points, y up, origin at the feet (or the centre of an
item), at a chosen pixel density. The same drawing function draws one skeleton part into its
own image, or every part of a character into one picture (icons, previews, skin pictures)."""

from . import detmath as dm
from .palette import OL, OLW
from .raster import (Canvas, union, circle_pts, ellipse_pts, rrect_pts, capsule_pts, bezier, transform,
                     star_pts, arc_pts)


class Sketch:
    """A canvas seen through a mapping from character space: pixel = ((x - x0) * s, (y1 - y) * s)."""

    def __init__(self, x0, y0, x1, y1, scale=1.0, canvas=None, ox=0.0, oy=0.0):
        self.x0, self.y0, self.x1, self.y1, self.s = x0, y0, x1, y1, scale
        self.ox, self.oy = ox, oy  # pixel offset of this sketch inside a larger canvas
        if canvas is None:
            canvas = Canvas(int((x1 - x0) * scale + 0.999), int((y1 - y0) * scale + 0.999))
        self.cv = canvas
        self.xf = None  # optional extra transform applied to points before mapping

    def px(self, x, y):
        if self.xf is not None:
            x, y = self.xf(x, y)
        return (self.ox + (x - self.x0) * self.s, self.oy + (self.y1 - y) * self.s)

    def map(self, pts):
        return [self.px(x, y) for x, y in pts]

    # shapes in character space -----------------------------------------------------------
    def poly(self, pts, paint):
        self.cv.fill([self.map(pts)], paint)

    def polys(self, list_of_pts, paint):
        self.cv.fill(union([self.map(p) for p in list_of_pts]), paint)

    def circle(self, cx, cy, r, paint):
        self.poly(circle_pts(cx, cy, r, int(dm.clamp(r * self.s * 1.6, 16, 200))), paint)

    def ellipse(self, cx, cy, rx, ry, paint, rot=0.0):
        # rotation is counter-clockwise in y-up space
        self.poly(ellipse_pts(cx, cy, rx, ry, -rot, int(dm.clamp(max(rx, ry) * self.s * 1.6, 16, 200))), paint)

    def rect(self, x, y, w, h, paint):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], paint)

    def rrect(self, x, y, w, h, r, paint):
        self.poly(rrect_pts(x, y, w, h, r), paint)

    def capsule(self, x0, y0, x1, y1, r, paint):
        self.poly(capsule_pts(x0, y0, x1, y1, r), paint)

    def stroke(self, pts, width, paint, closed=False):
        mp = self.map(pts)
        self.cv.stroke(mp, width * self.s, paint, closed)

    def outline(self, pts, width=OLW, paint=OL):
        self.stroke(pts, width, paint, closed=True)

    # outlined shapes: fill, then an outline centred on the edge ----------------------------
    def o_poly(self, pts, fill, olw=OLW):
        self.poly(pts, fill)
        self.outline(pts, olw)

    def o_circle(self, cx, cy, r, fill, olw=OLW):
        self.circle(cx, cy, r + olw / 2.0, OL)
        self.circle(cx, cy, r - olw / 2.0, fill)

    def o_ellipse(self, cx, cy, rx, ry, fill, olw=OLW, rot=0.0):
        self.ellipse(cx, cy, rx + olw / 2.0, ry + olw / 2.0, OL, rot)
        self.ellipse(cx, cy, rx - olw / 2.0, ry - olw / 2.0, fill, rot)

    def o_rrect(self, x, y, w, h, r, fill, olw=OLW):
        self.rrect(x - olw / 2, y - olw / 2, w + olw, h + olw, r + olw / 2, OL)
        self.rrect(x + olw / 2, y + olw / 2, w - olw, h - olw, max(0.0, r - olw / 2), fill)

    def o_capsule(self, x0, y0, x1, y1, r, fill, olw=OLW):
        self.capsule(x0, y0, x1, y1, r + olw / 2.0, OL)
        self.capsule(x0, y0, x1, y1, r - olw / 2.0, fill)


def place(cv, px, py, scale=1.0):
    """A sketch on an existing canvas whose character origin falls on pixel (px, py)."""
    return Sketch(0.0, 0.0, 0.0, 0.0, scale, canvas=cv, ox=px, oy=py)


def render_part(draw, bounds, scale, pad=4.0):
    """Draws one part into an image cropped to what was drawn. Returns (canvas, centre) with the
    centre of the image in character space, or (None, None) when nothing was drawn."""
    x0, y0, x1, y1 = bounds
    sk = Sketch(x0 - pad, y0 - pad, x1 + pad, y1 + pad, scale)
    draw(sk)
    bb = sk.cv.bbox()
    if bb is None:
        return None, None
    bx, by, bw, bh = bb
    # one transparent pixel of margin around every region keeps filtering clean at its edges
    bx, by = max(0, bx - 1), max(0, by - 1)
    bw = min(sk.cv.w - bx, bw + 2)
    bh = min(sk.cv.h - by, bh + 2)
    img = sk.cv.crop(bx, by, bw, bh)
    cx = sk.x0 + (bx + bw / 2.0) / scale
    cy = sk.y1 - (by + bh / 2.0) / scale
    return img, (cx, cy)


def picture(draws, bounds, scale, canvas=None, ox=0.0, oy=0.0):
    """Draws several parts (in order) into one picture of the given character-space bounds."""
    x0, y0, x1, y1 = bounds
    sk = Sketch(x0, y0, x1, y1, scale, canvas=canvas, ox=ox, oy=oy)
    for d in draws:
        d(sk)
    return sk.cv


def resample(src, w, h):
    """Area-averaged resize (alpha-weighted), for small icons."""
    out = Canvas(w, h)
    fx = src.w / float(w)
    fy = src.h / float(h)
    sb = src.buf
    for y in range(h):
        sy0 = y * fy
        sy1 = (y + 1) * fy
        for x in range(w):
            sx0 = x * fx
            sx1 = (x + 1) * fx
            r = g = b = a = 0.0
            tot = 0.0
            yy = int(sy0)
            while yy < sy1 and yy < src.h:
                wy = min(yy + 1, sy1) - max(yy, sy0)
                xx = int(sx0)
                while xx < sx1 and xx < src.w:
                    wx = min(xx + 1, sx1) - max(xx, sx0)
                    wgt = wx * wy
                    i = (yy * src.w + xx) * 4
                    pa = sb[i + 3] * wgt
                    r += sb[i] * pa
                    g += sb[i + 1] * pa
                    b += sb[i + 2] * pa
                    a += pa
                    tot += wgt
                    xx += 1
                yy += 1
            o = (y * w + x) * 4
            if a > 0:
                out.buf[o] = int(r / a + 0.5)
                out.buf[o + 1] = int(g / a + 0.5)
                out.buf[o + 2] = int(b / a + 0.5)
                out.buf[o + 3] = int(a / tot + 0.5)
    return out
