"""The level compiler: a level drawn in text (tools/levels/lv_N.txt) becomes "map/lv_N.tmx" in
the form the Tiled editor writes (orthogonal, 72 x 72 tiles, CSV layers, object groups with
tile objects, points and polylines, custom properties), so a level can be drawn in text and
polished in the editor.

A level file is a header of "key: value" lines, then "map:" and the rows of the map, one
character per 72 x 72 cell, top row first; at least 15 rows, so that the map is taller than
any screen. Lines starting with '#' are comments.

Header keys:
  title: text               the level's name (a map property for the editor)
  theme: meadow|desert|snow  which terrain tiles the ground uses
  music: sound name          the level's music
  background: name name ...  parallax layers from back to front: bg/<name>_<k>.png;
                             name:depth:ratio overrides the layer's depth and ratio
  player_speed: number       optional; the hero's run speed (9 when absent)
  speed_scroll_map: number   optional; points per frame of automatic scroll
  keep_jump_higher: yes|no   optional; releasing the touch cuts a jump short
  fly X: AxB                 the character X is a flying enemy whose path goes to its spawn
                             point + (A, B) and back ('F' flies up 144 unless redefined)
  no_touch: C1-C2            optional; touches are ignored between the columns C1 and C2

Map characters:
  .  empty              #  ground                =  one-way plank (jump up through it)
  /  slope up (45 degrees; ground below it)     \\  slope down
  ^  spikes (deadly)    v  ceiling spikes (deadly to the head; their ends to anything)
  ~  water or lava (deadly)   _  hot floor: ground whose top kills what lands or stands on it
  <  wall spikes pointing left, on the face of the wall to their right (deadly to the hero's
     front; their ends to anything)   >  wall spikes pointing right (deadly to its back)
  %  back wall (drawn darkened behind everything, no collision)
  o  coin   *  dumpling star (exactly three)   T  tail   S  sword   C  cloud
  B  brick  b  used block (both solid)
  1  ene1 (spiky, cannot be stomped)   2  ene2   F  flying enemy (and characters given by "fly")
  P  hero's start   W  win point   D  door (the level ends here)
  K  checkpoint flag   G  gate that takes the power-ups away
  decorations (the cell is their bottom-left corner): t tree, h bush, f flower, m mushroom,
     s sign "tap", j sign "hold", k sign "stomp", q sign "hands off", y sign "danger",
     r rock, n fence, g finish arch, H house,
     c cactus, p palm, i pine, w snowman, x crystal
  small tiles on the decor layer: , tuft   ; flowers   : pebbles   ! mushroom/bone/shard
     | fence post   - fence rails

Derived: terrain tiles by which sides of a cell are open; polylines around the solid ground
("ground", plain), along the top of each plank run ("ow"), around spikes and liquids ("die",
ceiling spikes "die_top" with "die" ends, hot floors "die_bot", wall spikes "die_right" and
"die_left" with "die" ends); the map properties, including the backgrounds "bg_K" as JSON arrays.
"""

import json

from . import tileset as ts
from .backgrounds import RATIOS, DEPTHS

T = ts.TILE

ITEMS = {'o': 'tien', '*': 'bao_cake', 'T': 'item_tail', 'S': 'item_sword', 'C': 'item_cloud'}
ENEMIES = {'1': 'ene1', '2': 'ene2'}
DECOR = {'t': 'decor_tree', 'h': 'decor_bush', 'f': 'decor_flower', 'm': 'decor_mushroom', 's': 'decor_sign',
         'j': 'decor_sign_hold', 'k': 'decor_sign_stomp', 'r': 'decor_rock', 'n': 'decor_fence',
         'g': 'decor_goal', 'H': 'decor_house', 'c': 'decor_cactus', 'p': 'decor_palm', 'i': 'decor_pine',
         'w': 'decor_snowman', 'x': 'decor_crystal', 'q': 'decor_sign_hands_off', 'y': 'decor_sign_danger'}
DECO_TILES = {',': 0, ';': 1, ':': 2, '!': 3, '|': 4, '-': 5}
MARKERS = set('PWDKG')
SOLID = set('#Bb_/\\')
GROUND = set('#_')   # drawn with the ground tiles
SLOPES = set('/\\')
SPIKE_DEPTH = 34     # the deadly part of a spike cell: its lower 38 points (tips included)
LIQUID_SURFACE = 26  # a liquid's deadly surface lies this far below the top of its top cell
MIN_HEIGHT = 1024    # points: as high as the visible height of a 5:4 screen


class LevelError(Exception):
    pass


def parse(text, name='level'):
    head = {'fly': {'F': '0x144'}}
    rows = None
    for ln, line in enumerate(text.split('\n'), 1):
        if rows is not None:
            # inside the map every line is a row ('#' is ground there, not a comment)
            if line.strip() == '' and not rows:
                continue
            if line.strip() == 'end':
                break
            rows.append(line.rstrip('\n'))
            continue
        s = line.strip()
        if not s or s.startswith('#'):
            continue
        if s == 'map:':
            rows = []
            continue
        if ':' not in s:
            raise LevelError('%s:%d: expected "key: value", got %r' % (name, ln, s))
        k, v = s.split(':', 1)
        k, v = k.strip(), v.strip()
        if k.startswith('fly '):
            ch = k[4:].strip()
            if len(ch) != 1:
                raise LevelError('%s:%d: "fly" takes one character' % (name, ln))
            head['fly'][ch] = v
        else:
            head[k] = v
    if not rows:
        raise LevelError('%s: no "map:" rows' % name)
    while rows and rows[-1].strip() == '':
        rows.pop()
    width = max(len(r) for r in rows)
    rows = [r.ljust(width, '.') for r in rows]
    for k in ('theme', 'music', 'background'):
        if k not in head:
            raise LevelError('%s: the header lacks "%s"' % (name, k))
    return head, rows


# ---- geometry -------------------------------------------------------------------------------
def outline(cells, box, drop, slope=None):
    """Boundary paths of a set of cells. cells: set of (col, row); box(c, r) -> (x0, y0, x1, y1)
    in pixels, y down (cells may be shorter than a tile); drop(c, r, side) -> True when that
    side of the cell must not be outlined (it lies on the map border or against ground);
    slope(c, r) -> '/' or '\\' for a cell that is a triangle under a diagonal ("top" is then
    the diagonal).
    Every cell contributes its four sides, clockwise on screen; sides are split where other
    sides on the same line begin or end, and pieces that two cells share (one each way)
    cancel. What remains is chained into polylines, loops closed by repeating their start."""
    pieces = []
    for (c, r) in sorted(cells):
        x0, y0, x1, y1 = box(c, r)
        sides = (('top', (x0, y0), (x1, y0)), ('right', (x1, y0), (x1, y1)),
                 ('bottom', (x1, y1), (x0, y1)), ('left', (x0, y1), (x0, y0)))
        if slope is not None and slope(c, r):
            # a slope cell is a triangle: its diagonal replaces the open top and low side
            if slope(c, r) == '/':
                sides = (('top', (x0, y1), (x1, y0)), sides[1], sides[2])
            else:
                sides = (('top', (x0, y0), (x1, y1)), sides[2], sides[3])
        for side, a, b in sides:
            if not drop(c, r, side):
                pieces.append((a, b))
    # split at every breakpoint on the same line
    hcuts, vcuts = {}, {}
    for a, b in pieces:
        if a[1] == b[1]:
            hcuts.setdefault(a[1], set()).update((a[0], b[0]))
        elif a[0] == b[0]:
            vcuts.setdefault(a[0], set()).update((a[1], b[1]))
    split = []
    for a, b in pieces:
        if a[0] != b[0] and a[1] != b[1]:
            # a slope's diagonal: slopes are whole cells, so no other piece ends inside one
            split.append((a, b))
            continue
        if a[1] == b[1]:
            lo, hi = sorted((a[0], b[0]))
            xs = sorted(x for x in hcuts[a[1]] if lo <= x <= hi)
            segs = [((x, a[1]), (xn, a[1])) for x, xn in zip(xs, xs[1:])]
            if a[0] > b[0]:
                segs = [(q, p) for p, q in reversed(segs)]
        else:
            lo, hi = sorted((a[1], b[1]))
            ys = sorted(y for y in vcuts[a[0]] if lo <= y <= hi)
            segs = [((a[0], y), (a[0], yn)) for y, yn in zip(ys, ys[1:])]
            if a[1] > b[1]:
                segs = [(q, p) for p, q in reversed(segs)]
        split.extend(segs)
    count = {}
    for e in split:
        count[e] = count.get(e, 0) + 1
    left = []
    for e in split:
        twin = (e[1], e[0])
        if count.get(twin, 0) > 0 and count.get(e, 0) > 0:
            count[twin] -= 1
            count[e] -= 1
            continue
        if count.get(e, 0) > 0:
            count[e] -= 1
            left.append(e)
    left.sort(key=lambda e: (e[0][1], e[0][0], e[1][1], e[1][0]))
    by_start = {}
    ends = {}
    for e in left:
        by_start.setdefault(e[0], []).append(e)
        ends[e[1]] = ends.get(e[1], 0) + 1
    used = set()
    paths = []

    def walk(i):
        e = left[i]
        used.add(i)
        path = [e[0], e[1]]
        while True:
            nxt = [j for j, n in enumerate(left) if j not in used and n[0] == path[-1]]
            if not nxt:
                break
            used.add(nxt[0])
            path.append(left[nxt[0]][1])
            if path[-1] == path[0]:
                break
        return path
    # open paths start where no piece ends; what is left are closed loops
    for i, e in enumerate(left):
        if i not in used and ends.get(e[0], 0) == 0:
            paths.append(walk(i))
    for i in range(len(left)):
        if i not in used:
            paths.append(walk(i))
    return [simplify(p) for p in paths]


def simplify(path):
    """Drops points in the middle of straight runs."""
    out = [path[0]]
    for i in range(1, len(path) - 1):
        ax, ay = out[-1]
        bx, by = path[i]
        cx, cy = path[i + 1]
        if (bx - ax) * (cy - by) - (by - ay) * (cx - bx) == 0 and (bx - ax) * (cx - bx) + (by - ay) * (cy - by) >= 0:
            continue
        out.append(path[i])
    out.append(path[-1])
    if len(out) > 3 and out[0] == out[-1]:
        # a loop: the joint may sit in the middle of a straight side
        ax, ay = out[-2]
        bx, by = out[0]
        cx, cy = out[1]
        if (bx - ax) * (cy - by) - (by - ay) * (cx - bx) == 0:
            out = out[1:-1] + [out[1]]
    return out


# ---- compile ------------------------------------------------------------------------------
def compile_level(text, name='level'):
    head, rows = parse(text, name)
    H = len(rows)
    W = len(rows[0])
    if H * T < MIN_HEIGHT:
        # the camera keeps the map between the screen's bottom and top edges, which it cannot do
        # for a map lower than the screen
        raise LevelError('%s: %d rows make a map %d points high; it needs %d rows to fill the tallest screens '
                         '(%d points)' % (name, H, H * T, -(-MIN_HEIGHT // T), MIN_HEIGHT))
    theme = head['theme']
    if theme not in ts.THEME_ORDER:
        raise LevelError('%s: unknown theme %r' % (name, theme))
    base = ts.theme_base(theme)
    fly = head['fly']

    def at(c, r):
        if c < 0 or c >= W or r < 0 or r >= H:
            return None
        return rows[r][c]

    def solid(c, r):
        ch = at(c, r)
        if ch is None:
            # outside the map: solid below and at the sides, open above
            return r >= 0
        return ch in SOLID

    known = set('.#=^v~%/\\_<>') | set(ITEMS) | set(ENEMIES) | set(DECOR) | set(DECO_TILES) | MARKERS | set('Bb') | set(fly)
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch not in known and ch != ' ':
                raise LevelError('%s: row %d, column %d: unknown map character %r' % (name, r + 1, c + 1, ch))
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            where = '%s: row %d, column %d: ' % (name, r + 1, c + 1)
            if ch in SLOPES:
                below = at(c, r + 1)
                if below is not None and below not in GROUND | set('Bb'):
                    raise LevelError(where + 'a slope needs ground under it')
                high = at(c + 1, r) if ch == '/' else at(c - 1, r)
                if high is not None and high not in GROUND | set('Bb') | (SLOPES - {ch}):
                    raise LevelError(where + 'a slope needs ground (or the other slope) on its high side')
            elif ch == '_' and solid(c, r - 1):
                raise LevelError(where + 'a hot floor is a surface: nothing solid may stand on it')
            elif ch == '<' and not solid(c + 1, r):
                raise LevelError(where + "wall spikes '<' need a wall to their right")
            elif ch == '>' and not solid(c - 1, r):
                raise LevelError(where + "wall spikes '>' need a wall to their left")
    stars = sum(row.count('*') for row in rows)
    if stars != 3:
        raise LevelError('%s: a level has exactly three dumpling stars ("*"), this one has %d' % (name, stars))
    for m in 'PWD':
        n = sum(row.count(m) for row in rows)
        if n != 1:
            raise LevelError('%s: the marker %r must appear once, found %d' % (name, m, n))

    layers = {k: [0] * (W * H) for k in ('background', 'terrain', 'decor', 'bricks', 'items')}

    def put(layer, c, r, tid):
        layers[layer][r * W + c] = tid + 1

    def covers(ch, side):
        """Whether a cell holding ch fills the whole of its given side (so a ground tile
        beside it is closed there)."""
        if ch in GROUND:
            return True
        if ch == '/':
            return side in ('right', 'bottom')
        if ch == '\\':
            return side in ('left', 'bottom')
        return False

    facing = {(0, -1): 'bottom', (0, 1): 'top', (-1, 0): 'right', (1, 0): 'left'}
    for r in range(H):
        for c in range(W):
            ch = rows[r][c]
            if ch in GROUND:
                def open_(dc, dr):
                    n = at(c + dc, r + dr)
                    if n is None:
                        return dr < 0
                    return not covers(n, facing[(dc, dr)])
                put('terrain', c, r, ts.ground_id(theme, open_(0, -1), open_(0, 1), open_(-1, 0), open_(1, 0)))
                if ch == '_':
                    put('decor', c, r, ts.extra_id(theme, ts.HOT_TOP))
            elif ch in SLOPES:
                put('terrain', c, r, ts.extra_id(theme, ts.SLOPE_UP if ch == '/' else ts.SLOPE_DOWN))
            elif ch == '<':
                put('terrain', c, r, ts.extra_id(theme, ts.WALL_SPIKES_LEFT))
            elif ch == '>':
                put('terrain', c, r, ts.extra_id(theme, ts.WALL_SPIKES_RIGHT))
            elif ch == '=':
                lft = at(c - 1, r) == '='
                rgt = at(c + 1, r) == '='
                kind = ts.PLANK_M if lft and rgt else ts.PLANK_R if lft else ts.PLANK_L if rgt else ts.PLANK_1
                put('terrain', c, r, base + kind)
            elif ch == '^':
                put('terrain', c, r, base + ts.SPIKES)
            elif ch == 'v':
                put('terrain', c, r, base + ts.CEIL_SPIKES)
            elif ch == '~':
                put('terrain', c, r, base + (ts.LIQUID if at(c, r - 1) == '~' else ts.LIQUID_TOP))
            elif ch == '%':
                put('background', c, r, base + (ts.WALL if at(c, r - 1) == '%' else ts.WALL_TOP))
            elif ch in DECO_TILES:
                put('decor', c, r, base + ts.DECO_TILES + DECO_TILES[ch])
            elif ch in ITEMS:
                put('items', c, r, ts.object_id(ITEMS[ch]))
            elif ch == 'B':
                put('bricks', c, r, ts.object_id('brick', 'normal'))
            elif ch == 'b':
                put('bricks', c, r, ts.object_id('brick', 'block'))

    # terrain polylines
    def cellbox(c, r):
        return (c * T, r * T, (c + 1) * T, (r + 1) * T)

    def border(c, r, side):
        return ((side == 'left' and c == 0) or (side == 'right' and c == W - 1) or
                (side == 'bottom' and r == H - 1) or (side == 'top' and r == 0))

    def hot_top(c, r, side):
        return side == 'top' and rows[r][c] == '_'

    solid_cells = {(c, r) for r in range(H) for c in range(W) if rows[r][c] in SOLID}
    slope_of = lambda c, r: rows[r][c] if rows[r][c] in SLOPES else None
    polylines = [('ground', p) for p in outline(
        solid_cells, cellbox, lambda c, r, side: border(c, r, side) or hot_top(c, r, side), slope_of)]
    # a hot floor is ground whose top kills: its tops are cut out of the ground line above
    hot = {(c, r) for r in range(H) for c in range(W) if rows[r][c] == '_'}
    polylines += [('die_bot', p) for p in outline(hot, cellbox, lambda c, r, side: side != 'top')]

    for r in range(H):
        c = 0
        while c < W:
            if rows[r][c] == '=':
                c0 = c
                while c < W and rows[r][c] == '=':
                    c += 1
                polylines.append(('ow', [(c0 * T, r * T), (c * T, r * T)]))
            else:
                c += 1

    def against_ground(c, r, side):
        if border(c, r, side):
            return True
        dc, dr = {'top': (0, -1), 'bottom': (0, 1), 'left': (-1, 0), 'right': (1, 0)}[side]
        return solid(c + dc, r + dr)

    def only(sides):
        return lambda c, r, side: side not in sides or against_ground(c, r, side)

    def cells_of(ch):
        return {(c, r) for r in range(H) for c in range(W) if rows[r][c] == ch}

    polylines += [('die', p) for p in outline(
        cells_of('^'), lambda c, r: (c * T, r * T + SPIKE_DEPTH, (c + 1) * T, (r + 1) * T), against_ground)]
    # spikes that point one way kill only what meets their points; the ends of a run are spikes
    # too, and kill whatever touches them
    ceil_box = lambda c, r: (c * T, r * T, (c + 1) * T, (r + 1) * T - SPIKE_DEPTH)
    polylines += [('die_top', p) for p in outline(cells_of('v'), ceil_box, only(('bottom',)))]
    polylines += [('die', p) for p in outline(cells_of('v'), ceil_box, only(('left', 'right', 'top')))]
    left_box = lambda c, r: (c * T + SPIKE_DEPTH, r * T, (c + 1) * T, (r + 1) * T)
    polylines += [('die_right', p) for p in outline(cells_of('<'), left_box, only(('left',)))]
    polylines += [('die', p) for p in outline(cells_of('<'), left_box, only(('top', 'bottom', 'right')))]
    right_box = lambda c, r: (c * T, r * T, (c + 1) * T - SPIKE_DEPTH, (r + 1) * T)
    polylines += [('die_left', p) for p in outline(cells_of('>'), right_box, only(('right',)))]
    polylines += [('die', p) for p in outline(cells_of('>'), right_box, only(('top', 'bottom', 'left')))]
    liquid = cells_of('~')
    polylines += [('die', p) for p in outline(
        liquid, lambda c, r: (c * T, r * T + (LIQUID_SURFACE if at(c, r - 1) != '~' else 0), (c + 1) * T, (r + 1) * T),
        against_ground)]

    # objects
    oid = [1]

    def new_id():
        oid[0] += 1
        return oid[0] - 1

    terrain_objs, enemies, gates, saves, decors = [], [], [], [], []
    for r in range(H):
        for c in range(W):
            ch = rows[r][c]
            x, bottom = c * T, (r + 1) * T
            if ch == 'P':
                terrain_objs.append(('point', 'player', x + T // 2, bottom - 2))
            elif ch == 'W':
                terrain_objs.append(('point', 'win', x + T // 2, bottom))
            elif ch == 'D':
                terrain_objs.append(('point', 'door', x + T // 2, bottom))
            elif ch in ENEMIES or ch in fly:
                ename = ENEMIES.get(ch, 'ene_fly')
                enemies.append((ename, ts.object_id(ename), x, bottom, fly.get(ch, '') if ename == 'ene_fly' else ''))
            elif ch == 'G':
                gates.append((ts.object_id('gate'), x, bottom) + ts.object_size('gate'))
            elif ch == 'K':
                saves.append((ts.object_id('flag'), x, bottom) + ts.object_size('flag'))
            elif ch in DECOR:
                dn = DECOR[ch]
                decors.append((dn, ts.object_id(dn), x, bottom) + ts.object_size(dn))
    if 'no_touch' in head:
        a, b = head['no_touch'].split('-')
        terrain_objs.append(('point', 'disable_touch_start', int(a) * T, 0))
        terrain_objs.append(('point', 'disable_touch_end', int(b) * T, 0))

    # ---- write the TMX --------------------------------------------------------------------
    props = [('title', 'string', head.get('title', name)), ('music', 'string', head['music'])]
    if 'player_speed' in head:
        props.append(('player_speed', 'float', head['player_speed']))
    if 'speed_scroll_map' in head:
        props.append(('speed_scroll_map', 'float', head['speed_scroll_map']))
    if 'keep_jump_higher' in head:
        v = head['keep_jump_higher'].lower()
        if v not in ('yes', 'no', 'true', 'false'):
            raise LevelError('%s: keep_jump_higher is yes or no' % name)
        props.append(('keep_jump_higher', 'bool', 'true' if v in ('yes', 'true') else 'false'))
    for k, entry in enumerate(head['background'].split(), 1):
        parts = entry.split(':')
        nm = parts[0]
        layer_kind = nm.split('_')[-1]
        depth = int(parts[1]) if len(parts) > 1 else DEPTHS.get(layer_kind, -k)
        ratio = parts[2] if len(parts) > 2 else RATIOS.get(layer_kind, '0.5')
        # the ratio is a JSON string: the game's list conversion keeps strings and integers only
        props.append(('bg_%d' % k, 'string', json.dumps([nm, depth, ratio], separators=(',', ':'))))
    props.sort(key=lambda p: p[0])

    out = []
    esc = lambda s: s.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;').replace('>', '&gt;')
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    body = []
    lid = [0]

    def layer_xml(lname, data):
        lid[0] += 1
        rows_txt = [','.join(str(v) for v in data[r * W:(r + 1) * W]) for r in range(H)]
        body.append(' <layer id="%d" name="%s" width="%d" height="%d">' % (lid[0], lname, W, H))
        body.append('  <data encoding="csv">')
        body.append(',\n'.join(rows_txt))
        body.append('</data>')
        body.append(' </layer>')

    for lname in ('background', 'terrain', 'decor', 'bricks', 'items'):
        if lname in ('terrain', 'items') or any(layers[lname]):
            layer_xml(lname, layers[lname])

    def group(gname, objs):
        lid[0] += 1
        body.append(' <objectgroup id="%d" name="%s">' % (lid[0], gname))
        body.extend(objs)
        body.append(' </objectgroup>')

    tobjs = []
    for kind, nm, x, y in terrain_objs:
        tobjs.append('  <object id="%d" name="%s" x="%d" y="%d">' % (new_id(), nm, x, y))
        tobjs.append('   <point/>')
        tobjs.append('  </object>')
    for nm, pts in polylines:
        x0, y0 = pts[0]
        rel = ' '.join('%d,%d' % (px - x0, py - y0) for px, py in pts)
        tobjs.append('  <object id="%d" name="%s" x="%d" y="%d">' % (new_id(), nm, x0, y0))
        tobjs.append('   <polyline points="%s"/>' % rel)
        tobjs.append('  </object>')
    group('terrain', tobjs)
    if enemies:
        group('enemies', ['  <object id="%d" name="%s"%s gid="%d" x="%d" y="%d" width="%d" height="%d"/>' % (
            new_id(), nm, (' type="%s"' % typ) if typ else '', tid + 1, x, y, T, T)
            for nm, tid, x, y, typ in enemies])
    if gates:
        group('fly_point', ['  <object id="%d" name="gate" gid="%d" x="%d" y="%d" width="%d" height="%d"/>' % (
            new_id(), tid + 1, x, y, w, h) for tid, x, y, w, h in gates])
    if saves:
        group('save_point', ['  <object id="%d" name="checkpoint" gid="%d" x="%d" y="%d" width="%d" height="%d"/>' % (
            new_id(), tid + 1, x, y, w, h) for tid, x, y, w, h in saves])
    if decors:
        group('decor', ['  <object id="%d" name="%s" gid="%d" x="%d" y="%d" width="%d" height="%d"/>' % (
            new_id(), nm, tid + 1, x, y, w, h) for nm, tid, x, y, w, h in decors])

    tw = 2 * ts.MARGIN + ts.COLUMNS * T + (ts.COLUMNS - 1) * ts.SPACING
    rows_n = (ts.TILE_COUNT + ts.COLUMNS - 1) // ts.COLUMNS
    th = 2 * ts.MARGIN + rows_n * T + (rows_n - 1) * ts.SPACING
    out.append('<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="%d" '
               'nextobjectid="%d">' % (W, H, T, T, lid[0] + 1, oid[0]))
    out.append(' <properties>')
    for k, typ, v in props:
        t_attr = '' if typ == 'string' else ' type="%s"' % typ
        out.append('  <property name="%s"%s value="%s"/>' % (k, t_attr, esc(v)))
    out.append(' </properties>')
    out.append(' <tileset firstgid="1" name="tiles" tilewidth="%d" tileheight="%d" spacing="%d" margin="%d" '
               'tilecount="%d" columns="%d">' % (T, T, ts.SPACING, ts.MARGIN, ts.TILE_COUNT, ts.COLUMNS))
    out.append('  <image source="tileset.png" width="%d" height="%d"/>' % (tw, th))
    tprops = ts.tile_properties()
    for tid in sorted(tprops):
        p = tprops[tid]
        if tid < ts.OBJECT_BASE or tid >= ts.EXTRA_BASE:
            continue
        out.append('  <tile id="%d">' % tid)
        out.append('   <properties>')
        for k in sorted(p):
            out.append('    <property name="%s" value="%s"/>' % (k, esc(str(p[k]))))
        out.append('   </properties>')
        out.append('  </tile>')
    out.append(' </tileset>')
    out.extend(body)
    out.append('</map>')
    info = dict(width=W, height=H, polylines=polylines, enemies=enemies, decors=decors, gates=gates,
                saves=saves, markers=terrain_objs, head=head, rows=rows, layers=layers)
    return '\n'.join(out) + '\n', info
