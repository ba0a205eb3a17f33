"""A small anti-aliased vector rasterizer over straight-alpha RGBA, and a PNG writer/reader.

Coordinates are pixels with y pointing down (image space). Shapes are polygons (curves are
flattened) filled with the non-zero rule. Coverage is exact horizontally and sampled on four
sub-scanlines vertically; runs fully inside a shape are written with slice assignment, so the
cost is in the edges, not the area.
"""

import struct
import zlib

from . import detmath as dm

SUB = 4  # sub-scanlines per pixel row


def rgba(hexstr, a=255):
    """'#rrggbb' (or 'rrggbb') to an (r, g, b, a) tuple."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def mix(c1, c2, t):
    """Blend two colours; t = 0 gives c1."""
    return tuple(int(c1[i] + (c2[i] - c1[i]) * t + 0.5) for i in range(4))


def shade(c, f):
    """Darken (f < 1) or lighten towards white (f > 1) a colour, keeping its alpha."""
    if f <= 1.0:
        return (int(c[0] * f + 0.5), int(c[1] * f + 0.5), int(c[2] * f + 0.5), c[3])
    t = f - 1.0
    return (int(c[0] + (255 - c[0]) * t + 0.5), int(c[1] + (255 - c[1]) * t + 0.5),
            int(c[2] + (255 - c[2]) * t + 0.5), c[3])


def alpha(c, a):
    return (c[0], c[1], c[2], a)


class VGrad:
    """A paint whose colour changes from top (y0) to bottom (y1)."""

    def __init__(self, y0, c0, y1, c1):
        self.y0, self.c0, self.y1, self.c1 = y0, c0, y1, c1

    def row(self, y):
        if self.y1 == self.y0:
            return self.c0
        t = dm.clamp((y + 0.5 - self.y0) / (self.y1 - self.y0), 0.0, 1.0)
        return mix(self.c0, self.c1, t)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.buf = bytearray(bytes(fill) * (w * h))

    # ---- pixels -------------------------------------------------------------------------
    def _blend(self, i, c, cov):
        buf = self.buf
        sa = c[3] * cov / 255.0
        if sa <= 0.0:
            return
        if sa >= 0.999:
            buf[i] = c[0]; buf[i + 1] = c[1]; buf[i + 2] = c[2]; buf[i + 3] = 255
            return
        da = buf[i + 3] / 255.0
        keep = da * (1.0 - sa)
        oa = sa + keep
        buf[i] = int((c[0] * sa + buf[i] * keep) / oa + 0.5)
        buf[i + 1] = int((c[1] * sa + buf[i + 1] * keep) / oa + 0.5)
        buf[i + 2] = int((c[2] * sa + buf[i + 2] * keep) / oa + 0.5)
        buf[i + 3] = int(oa * 255.0 + 0.5)

    def _erase(self, i, cov):
        a = self.buf[i + 3] * (1.0 - cov)
        self.buf[i + 3] = int(a + 0.5)

    def get(self, x, y):
        i = (y * self.w + x) * 4
        return tuple(self.buf[i:i + 4])

    # ---- the filler ---------------------------------------------------------------------
    def fill(self, contours, paint, erase=False):
        """Fills polygons (a list of point lists) with a colour tuple or a row paint (VGrad).
        erase=True cuts the shape out (multiplies alpha by 1 - coverage) instead."""
        edges = []
        ymin, ymax = 1e30, -1e30
        xmin, xmax = 1e30, -1e30
        for pts in contours:
            for x, _ in pts:
                if x < xmin:
                    xmin = x
                if x > xmax:
                    xmax = x
        if xmax < 0 or xmin > self.w:
            return
        for pts in contours:
            n = len(pts)
            if n < 3:
                continue
            for k in range(n):
                x0, y0 = pts[k]
                x1, y1 = pts[(k + 1) % n]
                if y0 == y1:
                    continue
                if y0 < y1:
                    edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), 1))
                else:
                    edges.append((y1, y0, x1, (x0 - x1) / (y0 - y1), -1))
                ymin = min(ymin, y0, y1)
                ymax = max(ymax, y0, y1)
        if not edges:
            return
        w, h = self.w, self.h
        py0 = max(0, int(ymin))
        py1 = min(h, int(ymax) + 1)
        if py0 >= py1:
            return
        # bucket edges by the pixel rows they touch
        rows = [[] for _ in range(py1 - py0)]
        for e in edges:
            r0 = max(py0, int(e[0]))
            r1 = min(py1 - 1, int(e[1]))
            for r in range(r0, r1 + 1):
                rows[r - py0].append(e)
        solid_paint = paint if isinstance(paint, tuple) else None
        inv = 1.0 / SUB
        for py in range(py0, py1):
            act = rows[py - py0]
            if not act:
                continue
            color = solid_paint if solid_paint is not None else paint.row(py)
            partial = {}
            events = []
            for s in range(SUB):
                sy = py + (s + 0.5) * inv
                xs = []
                for (ea, eb, ex, slope, d) in act:
                    if ea <= sy < eb:
                        xs.append((ex + (sy - ea) * slope, d))
                if not xs:
                    continue
                xs.sort()
                wind = 0
                start = 0.0
                for x, d in xs:
                    if wind == 0:
                        start = x
                    wind += d
                    if wind == 0:
                        a = start if start > 0.0 else 0.0
                        b = x if x < w else float(w)
                        if b <= a:
                            continue
                        ia = int(a)
                        ib = int(b)
                        if ia == ib:
                            partial[ia] = partial.get(ia, 0.0) + (b - a) * inv
                        else:
                            partial[ia] = partial.get(ia, 0.0) + (ia + 1 - a) * inv
                            if b > ib and ib < w:
                                partial[ib] = partial.get(ib, 0.0) + (b - ib) * inv
                            if ib > ia + 1:
                                events.append((ia + 1, 1))
                                events.append((ib, -1))
            rowbase = py * w * 4
            covered = set()
            if events:
                events.sort()
                level = 0
                prev = None
                for x, d in events:
                    if prev is not None and level > 0 and x > prev:
                        wgt = level * inv
                        if level >= SUB and not erase and color[3] == 255:
                            self.buf[rowbase + prev * 4: rowbase + x * 4] = bytes(color) * (x - prev)
                        elif (level >= SUB and not erase and not any(partial.get(px) for px in range(prev, x))
                              and not any(self.buf[rowbase + prev * 4 + 3: rowbase + x * 4: 4])):
                            # a translucent run over empty pixels is just the colour at its alpha
                            self.buf[rowbase + prev * 4: rowbase + x * 4] = bytes(color) * (x - prev)
                        else:
                            for px in range(prev, x):
                                c = wgt + partial.pop(px, 0.0)
                                if erase:
                                    self._erase(rowbase + px * 4, min(c, 1.0))
                                else:
                                    self._blend(rowbase + px * 4, color, min(c, 1.0))
                                covered.add(px)
                    level += d
                    prev = x
            for px, c in partial.items():
                if 0 <= px < w:
                    if erase:
                        self._erase(rowbase + px * 4, min(c, 1.0))
                    else:
                        self._blend(rowbase + px * 4, color, min(c, 1.0))

    # ---- shapes -------------------------------------------------------------------------
    def poly(self, pts, paint):
        self.fill([pts], paint)

    def circle(self, cx, cy, r, paint):
        self.fill([circle_pts(cx, cy, r)], paint)

    def ellipse(self, cx, cy, rx, ry, paint, rot=0.0):
        self.fill([ellipse_pts(cx, cy, rx, ry, rot)], paint)

    def rect(self, x, y, w, h, paint):
        self.fill([[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]], paint)

    def rrect(self, x, y, w, h, r, paint):
        self.fill([rrect_pts(x, y, w, h, r)], paint)

    def capsule(self, x0, y0, x1, y1, r, paint):
        self.fill([capsule_pts(x0, y0, x1, y1, r)], paint)

    def stroke(self, pts, width, paint, closed=False):
        """A polyline of round-capped segments, filled as one shape (no double blending)."""
        r = width / 2.0
        segs = list(zip(pts, pts[1:]))
        if closed and len(pts) > 2:
            segs.append((pts[-1], pts[0]))
        self.fill([capsule_pts(a[0], a[1], b[0], b[1], r) for a, b in segs], paint)

    def outlined(self, pts, fill, ol, olw):
        """A filled polygon with an outline of width olw centred on its edge."""
        self.fill([pts], fill)
        self.stroke(pts, olw, ol, closed=True)

    def blit(self, src, dx, dy):
        """Draws another canvas over this one at an integer offset (alpha over)."""
        for y in range(src.h):
            ty = y + dy
            if ty < 0 or ty >= self.h:
                continue
            for x in range(src.w):
                tx = x + dx
                if tx < 0 or tx >= self.w:
                    continue
                si = (y * src.w + x) * 4
                a = src.buf[si + 3]
                if a == 0:
                    continue
                c = (src.buf[si], src.buf[si + 1], src.buf[si + 2], a)
                self._blend((ty * self.w + tx) * 4, c, 1.0)

    def copy_from(self, src, sx, sy, w, h, dx, dy):
        """Copies a rectangle of pixels (no blending)."""
        for y in range(h):
            si = ((sy + y) * src.w + sx) * 4
            di = ((dy + y) * self.w + dx) * 4
            self.buf[di:di + w * 4] = src.buf[si:si + w * 4]

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        out.copy_from(self, x, y, w, h, 0, 0)
        return out

    def bbox(self):
        """Smallest rectangle (x, y, w, h) holding every pixel with alpha > 0, or None."""
        minx, miny, maxx, maxy = self.w, self.h, -1, -1
        stride = self.w * 4
        for y in range(self.h):
            row = self.buf[y * stride:(y + 1) * stride]
            alphas = row[3::4]
            if not any(alphas):
                continue
            miny = min(miny, y)
            maxy = y
            first = next(i for i, a in enumerate(alphas) if a)
            last = len(alphas) - 1 - next(i for i, a in enumerate(reversed(alphas)) if a)
            minx = min(minx, first)
            maxx = max(maxx, last)
        if maxy < 0:
            return None
        return (minx, miny, maxx - minx + 1, maxy - miny + 1)

    def save(self, path):
        write_png(path, self.w, self.h, bytes(self.buf))


def signed_area(pts):
    a = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def union(contours):
    """Contours turned the same way round, so that non-zero filling draws their union."""
    return [c if signed_area(c) >= 0 else list(reversed(c)) for c in contours]


# ---- point builders ---------------------------------------------------------------------
def circle_pts(cx, cy, r, n=None):
    if n is None:
        n = int(dm.clamp(r * 1.6, 16, 200))
    return [(cx + r * dm.cos(dm.TAU * k / n), cy + r * dm.sin(dm.TAU * k / n)) for k in range(n)]


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=None):
    if n is None:
        n = int(dm.clamp(max(rx, ry) * 1.6, 16, 200))
    cr, sr = dm.cos(dm.deg(rot)), dm.sin(dm.deg(rot))
    out = []
    for k in range(n):
        a = dm.TAU * k / n
        x, y = rx * dm.cos(a), ry * dm.sin(a)
        out.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return out


def arc_pts(cx, cy, r, a0, a1, n=None):
    """Points on an arc from angle a0 to a1 (degrees, y down so positive is clockwise)."""
    if n is None:
        n = max(4, int(abs(a1 - a0) / 360.0 * dm.clamp(r * 1.6, 16, 200)))
    return [(cx + r * dm.cos(dm.deg(a0 + (a1 - a0) * k / n)),
             cy + r * dm.sin(dm.deg(a0 + (a1 - a0) * k / n))) for k in range(n + 1)]


def rrect_pts(x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    if r <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    pts += arc_pts(x + w - r, y + r, r, -90, 0)
    pts += arc_pts(x + w - r, y + h - r, r, 0, 90)
    pts += arc_pts(x + r, y + h - r, r, 90, 180)
    pts += arc_pts(x + r, y + r, r, 180, 270)
    return pts


def capsule_pts(x0, y0, x1, y1, r):
    dx, dy = x1 - x0, y1 - y0
    ln = (dx * dx + dy * dy) ** 0.5
    if ln < 1e-9:
        return circle_pts(x0, y0, r, 16)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    n = max(6, int(r * 1.2))
    pts = []
    # a half circle around the end, then one around the start (a consistent winding)
    for k in range(n + 1):
        a = dm.PI * k / n
        ca, sa = dm.cos(a), dm.sin(a)
        pts.append((x1 + (nx * ca + ux * sa) * r, y1 + (ny * ca + uy * sa) * r))
    for k in range(n + 1):
        a = dm.PI * k / n
        ca, sa = dm.cos(a), dm.sin(a)
        pts.append((x0 + (-nx * ca - ux * sa) * r, y0 + (-ny * ca - uy * sa) * r))
    return pts


def bezier(p0, c1, c2, p3, n=16):
    out = []
    for k in range(n + 1):
        t = k / n
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * t * u * u * c1[0] + 3 * t * t * u * c2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * t * u * u * c1[1] + 3 * t * t * u * c2[1] + t * t * t * p3[1]))
    return out


def transform(pts, dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=1.0, ox=0.0, oy=0.0):
    """Scales and rotates points about (ox, oy), then moves them by (dx, dy)."""
    cr, sr = dm.cos(dm.deg(rot)), dm.sin(dm.deg(rot))
    out = []
    for x, y in pts:
        x, y = (x - ox) * sx, (y - oy) * sy
        out.append((ox + x * cr - y * sr + dx, oy + x * sr + y * cr + dy))
    return out


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for k in range(n * 2):
        r = r_out if k % 2 == 0 else r_in
        a = dm.deg(rot + 180.0 * k / n)
        pts.append((cx + r * dm.cos(a), cy + r * dm.sin(a)))
    return pts


# ---- PNG ------------------------------------------------------------------------------
def write_png(path, w, h, rgba_bytes):
    stride = w * 4
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw += rgba_bytes[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def read_png_pixels(path):
    """(width, height, the decompressed scanlines) of a PNG this module wrote. Used to compare
    images by content, since different zlib builds may compress the same pixels differently."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG' % path)
    pos = 8
    idat = b''
    w = h = 0
    while pos < len(data):
        n = struct.unpack('>I', data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    return w, h, zlib.decompress(idat)
