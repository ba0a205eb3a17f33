"""Contact sheets of skeleton poses, for looking at the art (not part of the data).

Poses are evaluated the way docs/formats.md describes (setup + rotate/translate offsets, scale
multipliers, parent * translate * rotate * scale) and the parts are redrawn through the bone
transforms, so what is seen is what the runtime will draw."""

from . import detmath as dm
from .raster import Canvas, rgba
from .sketch import Sketch


def _interp(keys, t, fields):
    if not keys:
        return None
    if t <= keys[0]['time']:
        return [keys[0][f] for f in fields]
    for a, b in zip(keys, keys[1:]):
        if a['time'] <= t < b['time']:
            if a.get('curve') == 'stepped' or b['time'] == a['time']:
                return [a[f] for f in fields]
            u = (t - a['time']) / (b['time'] - a['time'])
            return [a[f] + (b[f] - a[f]) * u for f in fields]
    return [keys[-1][f] for f in fields]


def pose(model, anim, t):
    """World transforms {bone: (a, b, c, d, tx, ty)} mapping bone space to node space."""
    out = {}
    for name, parent, wx, wy, sc in model.bones:
        if parent is None:
            lx, ly = wx + model.root_pos[0], wy + model.root_pos[1]
        else:
            px, py = model.world[parent]
            lx, ly = wx - px, wy - py
        rot, sx, sy = 0.0, sc, sc
        if anim is not None and name in anim.bones:
            tl = anim.bones[name]
            if 'rotate' in tl:
                rot += _interp(tl['rotate'], t, ['angle'])[0]
            if 'translate' in tl:
                dx, dy = _interp(tl['translate'], t, ['x', 'y'])
                lx += dx
                ly += dy
            if 'scale' in tl:
                mx, my = _interp(tl['scale'], t, ['x', 'y'])
                sx *= mx
                sy *= my
        r = dm.deg(rot)
        c, s = dm.cos(r), dm.sin(r)
        # clockwise rotation in y-up space, then scale
        la, lb, lc, ld = c * sx, -s * sx, s * sy, c * sy   # columns: x axis (la, lb), y axis (lc, ld)
        if parent is None:
            out[name] = (la, lb, lc, ld, lx, ly)
        else:
            pa, pb, pc, pd, ptx, pty = out[parent]
            out[name] = (pa * la + pc * lb, pb * la + pd * lb, pa * lc + pc * ld, pb * lc + pd * ld,
                         ptx + pa * lx + pc * ly, pty + pb * lx + pd * ly)
    return out


def draw_pose(model, anim_name, t, sk, skin='default'):
    anim = model.anims.get(anim_name) if anim_name else None
    world = pose(model, anim, t)
    for slot, bone, setup, color in model.slots:
        att = setup
        alpha = 255 if color is None else color[3]
        if anim is not None and slot in anim.slots:
            tl = anim.slots[slot]
            if 'attachment' in tl:
                keys = tl['attachment']
                for k in keys:
                    if k['time'] <= t or k is keys[0] and t < k['time'] and False:
                        att = k['name']
                if t < keys[0]['time']:
                    att = keys[0]['name'] if keys[0]['time'] <= 0 else setup
            if 'color' in tl:
                keys = tl['color']
                vals = [dict(time=k['time'], a=k['color'][3], curve=k.get('curve')) for k in keys]
                alpha = _interp(vals, t, ['a'])[0]
        if att is None or alpha < 8:
            continue
        entry = None
        for sname in (skin, 'default'):
            entry = model.skins.get(sname, {}).get(slot, {}).get(att)
            if entry:
                break
        if entry is None:
            continue
        key, (ox, oy) = entry
        draw, _ = model.regions[key]
        bx, by = model.world[bone]
        a, b, c, d, tx, ty = world[bone]

        def xf(x, y, bx=bx, by=by, a=a, b=b, c=c, d=d, tx=tx, ty=ty, ox=ox, oy=oy):
            lx, ly = x + ox - bx, y + oy - by
            return (tx + a * lx + c * ly, ty + b * lx + d * ly)
        sk.xf = xf
        draw(sk)
        sk.xf = None


def sheet(model, shots, bounds, scale=1.0, skin='default', bg=(236, 244, 250, 255), cols=6):
    """shots: list of (animation name or None, time). Returns one canvas with a cell per shot."""
    x0, y0, x1, y1 = bounds
    cw, ch = int((x1 - x0) * scale), int((y1 - y0) * scale)
    rows = (len(shots) + cols - 1) // cols
    cv = Canvas(cw * min(cols, len(shots)), ch * rows, bg)
    for i, (an, t) in enumerate(shots):
        ox, oy = (i % cols) * cw, (i // cols) * ch
        cv.rect(ox, oy + ch - (0 - y0) * scale, cw, 1, rgba('#88aa88'))
        sk = Sketch(x0, y0, x1, y1, scale, canvas=cv, ox=ox, oy=oy)
        draw_pose(model, an, t, sk, skin)
    return cv
