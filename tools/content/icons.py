"""Editor icons of the tile set's objects: each a small picture of the skeleton that the game
shows for it, so a level reads the same in the map editor as in the game."""

from .raster import Canvas
from .sketch import place
from . import preview

ICON = 72
FIT = 64


def model_icon(model, anim=None, t=0.0, skin='default'):
    # a coarse pass finds how big the pose is; the real pass draws it to fit the cell
    probe = Canvas(256, 256)
    ps = 0.25
    preview.draw_pose(model, anim, t, place(probe, 128, 160, ps), skin)
    bb = probe.bbox()
    cv = Canvas(ICON, ICON)
    if bb is None:
        return cv
    bx, by, bw, bh = bb
    w, h = bw / ps, bh / ps
    s = min(FIT / w, FIT / h)
    # where the origin must go so that the pose's box is centred in the cell
    ox = (128 - bx) / ps * s + (ICON - w * s) / 2.0
    oy = (160 - by) / ps * s + (ICON - h * s) / 2.0
    preview.draw_pose(model, anim, t, place(cv, ox, oy, s), skin)
    return cv


def icon_maker(models):
    """icon_for(name, state) for the tile set, from skeleton models by name."""
    by_name = {m.name: m for m in models}

    def icon_for(name, state):
        m = by_name.get(name)
        if m is None:
            return None
        if name == 'brick':
            return model_icon(m, 'transform' if state == 'block' else 'normal', 0.34)
        if name == 'flag':
            return model_icon(m, 'above', 0.0)
        anim = 'show' if 'show' in m.anims else ('fly' if 'fly' in m.anims else ('idle' if 'idle' in m.anims else None))
        return model_icon(m, anim, 0.0)
    return icon_for
