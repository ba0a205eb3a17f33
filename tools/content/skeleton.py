"""Skeleton models and their files: N.skel (bones, slots, skins, events, animations) and N.atlas
(regions of one shared page image), both JSON, as docs/formats.md describes.

A model is written in character space: bones get their setup positions in world coordinates
(points, y up, no setup rotation), and every attachment is a drawing function rendered once into
a region at DENSITY pixels per point. Regions are keyed, so skeletons that show the same part
(the hero in the dialogs, the six skin packs' shared pieces) share one picture in the page.
Angles in animations are degrees, clockwise positive.
"""

import json
import os

from .pack import compose, pack, pack_smallest
from .sketch import render_part

DENSITY = 2.0  # pixels per point in skeleton pages (crisp on large screens)


def _r(v, nd=2):
    v = round(v, nd)
    if v == int(v):
        return int(v)
    return v


class Anim:
    def __init__(self, name, duration):
        self.name, self.duration = name, duration
        self.bones = {}
        self.slots = {}
        self.events = []

    def _bone(self, bone, kind, keys):
        self.bones.setdefault(bone, {})[kind] = keys
        return self

    def rot(self, bone, keys, stepped=False):
        """keys: (time, degrees clockwise) pairs."""
        return self._bone(bone, 'rotate', [dict(time=t, angle=a, **({'curve': 'stepped'} if stepped else {}))
                                           for t, a in keys])

    def move(self, bone, keys, stepped=False):
        """keys: (time, dx, dy) offsets from the setup position."""
        return self._bone(bone, 'translate', [dict(time=t, x=x, y=y, **({'curve': 'stepped'} if stepped else {}))
                                              for t, x, y in keys])

    def scale(self, bone, keys, stepped=False):
        return self._bone(bone, 'scale', [dict(time=t, x=x, y=y, **({'curve': 'stepped'} if stepped else {}))
                                          for t, x, y in keys])

    def show(self, slot, keys):
        """keys: (time, attachment name or None)."""
        self.slots.setdefault(slot, {})['attachment'] = [dict(time=t, name=n) for t, n in keys]
        return self

    def color(self, slot, keys, stepped=False):
        """keys: (time, (r, g, b, a))."""
        self.slots.setdefault(slot, {})['color'] = [
            dict(time=t, color=list(c), **({'curve': 'stepped'} if stepped else {})) for t, c in keys]
        return self

    def fade(self, slot, keys):
        """keys: (time, alpha 0-255) on a white slot colour."""
        return self.color(slot, [(t, (255, 255, 255, a)) for t, a in keys])

    def event(self, t, name):
        self.events.append((t, name))
        return self

    def to_json(self):
        out = {'duration': _r(self.duration, 3)}
        if self.bones:
            bones = {}
            for b, tl in self.bones.items():
                bones[b] = {k: [{kk: (_r(vv, 3) if isinstance(vv, float) else vv) for kk, vv in key.items()}
                                for key in keys] for k, keys in tl.items()}
            out['bones'] = bones
        if self.slots:
            slots = {}
            for s, tl in self.slots.items():
                slots[s] = {k: [{kk: (_r(vv, 3) if isinstance(vv, float) else vv) for kk, vv in key.items()}
                                for key in keys] for k, keys in tl.items()}
            out['slots'] = slots
        if self.events:
            out['events'] = [{'time': _r(t, 3), 'name': n} for t, n in sorted(self.events)]
        return out


class Model:
    def __init__(self, name, page):
        self.name = name
        self.page = page            # name of the shared page image (spine/<page>.png)
        self.bones = []             # (name, parent, world x, world y, scale)
        self.world = {}
        self.slots = []             # (name, bone, setup attachment, colour)
        self.skins = {}             # skin -> slot -> attachment name -> (region key, extra)
        self.regions = {}           # region key -> (draw, bounds)
        self.anims = {}
        self.events = set()
        self.root_pos = (0.0, 0.0)  # where the root bone stands in the node (the drawing is unaffected)
        self.density = DENSITY      # pixels per point of this model's regions
        self.sizes = {}             # region key -> (width, height) drawn, when stretched

    def bone(self, name, parent, wx, wy, scale=1.0):
        self.bones.append((name, parent, wx, wy, scale))
        self.world[name] = (wx, wy)
        return name

    def slot(self, name, bone, setup=None, color=None):
        self.slots.append((name, bone, setup, color))
        return name

    def att(self, slot, att_name, draw, bounds, skin='default', key=None, offset=(0.0, 0.0)):
        """An attachment drawn by draw(sketch) within bounds (x0, y0, x1, y1) in character
        space. key names its region (defaults to model/att; one key drawn once, shared by every
        attachment and model that names it); offset moves the picture from where it was drawn."""
        key = key or ('%s/%s' % (self.name, att_name))
        if key not in self.regions:
            self.regions[key] = (draw, bounds)
        self.skins.setdefault(skin, {}).setdefault(slot, {})[att_name] = (key, offset)
        return key

    def reuse(self, slot, att_name, key, offset=(0.0, 0.0), skin='default'):
        """Another attachment showing an already registered region."""
        self.skins.setdefault(skin, {}).setdefault(slot, {})[att_name] = (key, offset)

    def anim(self, name, duration):
        a = Anim(name, duration)
        self.anims[name] = a
        return a

    def slot_bone(self, slot):
        for n, b, _, _ in self.slots:
            if n == slot:
                return b
        raise KeyError(slot)


class Page:
    """One atlas page image shared by several skeletons; `width` None packs it into the page of
    least area."""

    def __init__(self, name, width):
        self.name, self.width = name, width
        self.regions = {}     # key -> (canvas, centre in character space)

    def add(self, key, draw, bounds, density):
        if key in self.regions:
            return self.regions[key]
        img, centre = render_part(draw, bounds, density)
        self.regions[key] = (img, centre, density)
        return self.regions[key]


def region_name(key):
    return key.replace('/', '_')


def write_models(models, out_dir, page_widths):
    """Renders every model's regions into its page, packs the pages, and writes spine/N.skel,
    spine/N.atlas and spine/<page>.png."""
    pages = {}
    for m in models:
        pages.setdefault(m.page, Page(m.page, page_widths.get(m.page)))
        for key, (draw, bounds) in m.regions.items():
            pages[m.page].add(key, draw, bounds, m.density)
    places = {}
    for pname, pg in sorted(pages.items()):
        imgs = [(k, img) for k, (img, c, d) in sorted(pg.regions.items()) if img is not None]
        if pg.width:
            width, (height, pl) = pg.width, pack(imgs, pg.width)
        else:
            width, height, pl = pack_smallest(imgs)
        places[pname] = pl
        compose(imgs, width, pl, height).save(os.path.join(out_dir, pname + '.png'))
    for m in models:
        pg = pages[m.page]
        pl = places[m.page]
        used = set()
        skins = {}
        for skin, slots in m.skins.items():
            sj = {}
            for slot, atts in slots.items():
                bx, by = m.world[m.slot_bone(slot)]
                aj = {}
                for att_name, (key, off) in atts.items():
                    img, centre, dens = pg.regions[key]
                    if img is None:
                        continue
                    used.add(key)
                    aj[att_name] = {'region': region_name(key), 'x': _r(centre[0] + off[0] - bx),
                                    'y': _r(centre[1] + off[1] - by),
                                    'width': _r(img.w / dens), 'height': _r(img.h / dens)}
                    if key in m.sizes:
                        aj[att_name]['width'], aj[att_name]['height'] = m.sizes[key]
                sj[slot] = aj
            skins[skin] = sj
        bones = []
        for name, parent, wx, wy, sc in m.bones:
            b = {'name': name}
            if parent is not None:
                b['parent'] = parent
                px, py = m.world[parent]
                b['x'], b['y'] = _r(wx - px), _r(wy - py)
            else:
                b['x'], b['y'] = _r(wx + m.root_pos[0]), _r(wy + m.root_pos[1])
            if sc != 1.0:
                b['scaleX'] = b['scaleY'] = _r(sc, 3)
            bones.append(b)
        slots = []
        for name, bone, setup, color in m.slots:
            s = {'name': name, 'bone': bone, 'attachment': setup}
            if color is not None:
                s['color'] = list(color)
            slots.append(s)
        events = set(m.events)
        for a in m.anims.values():
            events.update(n for _, n in a.events)
        doc = {'version': 1, 'bones': bones, 'slots': slots, 'skins': skins,
               'events': {e: {} for e in sorted(events)},
               'animations': {n: a.to_json() for n, a in m.anims.items()}}
        with open(os.path.join(out_dir, m.name + '.skel'), 'w') as f:
            json.dump(doc, f, indent=1)
            f.write('\n')
        atlas = {'version': 1, 'image': m.page + '.png', 'filter': 'linear',
                 'regions': {region_name(k): {'x': pl[k][0], 'y': pl[k][1], 'w': pl[k][2], 'h': pl[k][3]}
                             for k in sorted(used)}}
        with open(os.path.join(out_dir, m.name + '.atlas'), 'w') as f:
            json.dump(atlas, f, indent=1)
            f.write('\n')
