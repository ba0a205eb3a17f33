"""Can a level be played? A static check on a compiled level (levels.compile_level's info): it
plans runs of a simplified hero, with the figures measured in the game (herofigures.py), and
answers whether the door can be reached from the start and from every checkpoint, which stars
can be taken, how long the runs between checkpoints last, and where a run gets stuck and why
(a gap too wide, a wall too high, a ceiling too low, spikes, the scrolling screen).

The planned hero runs right on its own; at each step of two frames it may touch (a full jump,
or in a level with "keep_jump_higher" one of a few hold lengths), with the tail it may jump
again in the air, and with the cloud it climbs while the touch is held. Enemies are left out:
they move, and the game's bot plays against them. The planned hero is a little more careful
than the real one (it touches only every other frame), so a level that passes here leaves a
player a window of at least two frames for every jump, usually far more.

  (cd tools && python3 -m content.playable N ...)   prints the check of tools/levels/lv_N.txt
"""

import math
import os
import sys

from . import herofigures as hf
from . import tileset as ts

T = ts.TILE
SOLID_FULL = set('#_Bb')
SLOPES = set('/\\')
DEADLY = set('^~v<>')
POWER = {'T': 1, 'S': 2, 'C': 4}
TAIL, SWORD, CLOUD = 1, 2, 4
CHECKPOINT_FRAMES = 1800   # at most 30 s of play between checkpoints
FELL = -40                 # below the map's bottom the hero is lost
SCREEN_HALF = 640          # the camera keeps the hero at the middle of the 1280-point screen
FLY_LIMIT = 150.0           # the cloud's climb and sink speeds planned with (12 points a frame)
STAR_TRIES = 40            # runs through a star tried for one that goes on to the door
LIQUID_SURFACE = 26
SPIKE_REACH = 38


class Report:
    """What the check found. door: the door can be reached from the start; stuck_x and why:
    the furthest point reached and a guess at what stops the hero there; stars: for each star
    (in the game's numbering) whether a run reaches it; checkpoints: (x, first frame reached);
    segments: for the start and each checkpoint, whether the next checkpoint (or the door) can
    be reached from there with no power-up, as after a continue; longest: the most frames
    between the start, the checkpoints and the door on the quickest run."""

    def __init__(self):
        self.door = False
        self.door_frame = None
        self.stuck_x = 0.0
        self.why = ''
        self.stars = []
        self.checkpoints = []
        self.segments = []
        self.longest = 0
        self.problems = []

    def ok(self):
        return not self.problems

    def __str__(self):
        lines = ['door %s%s' % ('reached' if self.door else 'NOT reached',
                                ' at frame %d' % self.door_frame if self.door_frame else '')]
        lines.append('stars reached: %s' % ''.join('*' if s else '-' for s in self.stars))
        for x, f in self.checkpoints:
            lines.append('checkpoint at x %d reached %s frames after the one before' % (x, f))
        lines.append('longest stretch between checkpoints: %d frames' % self.longest)
        lines += ['problem: ' + p for p in self.problems]
        return '\n'.join(lines)


class Geometry:
    """The level's cells as the planned hero meets them. Map space, y up."""

    def __init__(self, rows):
        self.rows = rows
        self.H = len(rows)
        self.W = len(rows[0])
        self.mapw = self.W * T
        self.floors = [[] for _ in range(self.W)]     # per column: (kind, x0, x1, y0, y1) surfaces
        self.walls = [[] for _ in range(self.W)]      # per column: (ybottom, ytop) of wall-like cells
        self.ceilings = [[] for _ in range(self.W)]   # per column: y of the bottom faces
        self.deadly = [[] for _ in range(self.W)]     # per column: (x0, x1, y0, y1)
        for r in range(self.H):
            for c in range(self.W):
                self._cell(c, r)

    def ch(self, c, r):
        if 0 <= c < self.W and 0 <= r < self.H:
            return self.rows[r][c]
        return '#' if r >= self.H else '.'

    def solid(self, c, r):
        return self.ch(c, r) in SOLID_FULL or self.ch(c, r) in SLOPES

    def _cell(self, c, r):
        ch = self.rows[r][c]
        x0, x1 = c * T, (c + 1) * T
        yb = (self.H - 1 - r) * T
        yt = yb + T
        above = self.ch(c, r - 1)
        # a cell is a wall to a hero coming from the left unless its left neighbour covers it
        # (ground, or a slope rising into it)
        exposed = not (self.ch(c - 1, r) in SOLID_FULL or self.ch(c - 1, r) == '/')
        if ch in SOLID_FULL:
            if not (above in SOLID_FULL or above in SLOPES):
                self.floors[c].append(('hot' if ch == '_' else 'solid', x0, x1, yt, yt))
            if exposed:
                self.walls[c].append((yb, yt))
        elif ch == '/':
            self.floors[c].append(('slope', x0, x1, yb, yt))
        elif ch == '\\':
            self.floors[c].append(('slope', x0, x1, yt, yb))
            if exposed:
                self.walls[c].append((yb, yt))
        elif ch == '=':
            self.floors[c].append(('plank', x0, x1, yt, yt))
        if (ch in SOLID_FULL or ch in SLOPES) and not self.solid(c, r + 1) and r + 1 < self.H:
            self.ceilings[c].append(yb)
        if ch == '^':
            self.deadly[c].append((x0, x1, yb, yb + SPIKE_REACH))
        elif ch == 'v':
            self.deadly[c].append((x0, x1, yt - SPIKE_REACH, yt))
        elif ch == '<':
            self.deadly[c].append((x1 - SPIKE_REACH, x1, yb, yt))
        elif ch == '>':
            self.deadly[c].append((x0, x0 + SPIKE_REACH, yb, yt))
        elif ch == '~':
            self.deadly[c].append((x0, x1, yb, yt - (LIQUID_SURFACE if above != '~' else 0)))

    def cols(self, xa, xb):
        return range(max(0, int(xa // T)), min(self.W, int(xb // T) + 1))

    @staticmethod
    def height(f, x):
        kind, x0, x1, ya, yb = f
        if ya == yb:
            return ya
        t = min(max((x - x0) / (x1 - x0), 0.0), 1.0)
        return ya + (yb - ya) * t

    def floor_near(self, x, lo, hi, plank=True):
        """The highest surface under x whose height lies in [lo, hi]: (height, kind) or None."""
        best = None
        for c in self.cols(x - 8, x + 8):
            for f in self.floors[c]:
                if f[0] == 'plank' and not plank:
                    continue
                if f[1] - 8 <= x <= f[2] + 8:
                    h = self.height(f, x)
                    if lo <= h <= hi and (best is None or h > best[0]):
                        best = (h, f[0])
        return best

    def wall_ahead(self, x, nx, y):
        """Where a hero moving from x to nx at height y is stopped by a wall, or None. Walls
        stand EDGE points out from their cells; a ledge up to STEP_UP above the feet is not
        a wall."""
        front = nx + hf.HALF_WIDTH + hf.EDGE
        c = int(front // T)
        if c >= self.W or c < 0 or x + hf.HALF_WIDTH + hf.EDGE > c * T + 0.01:
            return None
        for yb, yt in self.walls[c]:
            if yt > y + hf.STEP_UP and yb - 2 * hf.EDGE < y + hf.HEIGHT:
                return c * T - hf.HALF_WIDTH - hf.EDGE
        return None

    def ceiling_hit(self, x, head, nhead):
        """The lowest ceiling the head meets rising from head to nhead, or None."""
        # above the map's top there is nothing to plan for
        top = self.H * T + 200.0
        hit = top if head <= top < nhead else None
        for c in self.cols(x - hf.HALF_WIDTH - 4, x + hf.HALF_WIDTH + 4):
            for yb in self.ceilings[c]:
                face = yb - 2 * hf.EDGE
                if head <= face + 0.01 < nhead and (hit is None or face < hit):
                    hit = face
        return hit

    def deadly_at(self, x, y):
        for c in self.cols(x - 30, x + 30):
            for x0, x1, y0, y1 in self.deadly[c]:
                if (x + hf.HALF_WIDTH > x0 - hf.EDGE and x - hf.HALF_WIDTH < x1 + hf.EDGE and
                        y < y1 and y + hf.HEIGHT > y0 - 2 * hf.EDGE):
                    return True
        return False


def _boxes_meet(ax, ay, aw, ah, bx, by, bw, bh):
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


class Planner:
    """Plans runs of the hero through one level."""

    HOLDS = (2, 6, 10, 18, None)   # the touch lengths tried in "keep_jump_higher" levels
    PRESS_EVERY = 2
    # heroes a little off the measured one: (jump height, run speed) factors
    VARIANTS = ((0.96, 1.0), (1.0, 0.96), (1.0, 1.04))
    AIR_PRESS_EVERY = 3
    FLY_EVERY = 4

    def __init__(self, info, jump=1.0, run=1.0):
        """jump and run scale the hero's jump heights and run speed: a level that is still
        playable with a slightly different hero needs no frame-exact timing."""
        head = info['head']
        self.geo = Geometry(info['rows'])
        g = self.geo
        self.speed = float(head.get('player_speed', hf.DEFAULT_SPEED))
        self.vx = hf.run_per_frame(self.speed) * run
        self.full = [y * jump for y in hf.FULL]
        self.held = {h: [y * jump for y in t] for h, t in hf.HELD.items()}
        self.scroll = float(head.get('speed_scroll_map', 0) or 0)
        self.keep = head.get('keep_jump_higher', 'no').lower() in ('yes', 'true')
        self.no_touch = None
        if 'no_touch' in head:
            a, b = head['no_touch'].split('-')
            self.no_touch = (int(a) * T, int(b) * T)
        H = g.H
        self.start = None
        self.win = self.door = None
        self.items = []        # (x, y, kind) power-ups at tile centres
        self.stars = []        # (x, y) in the game's numbering: by column, then top to bottom
        self.gates = []        # (x0, x1, ymin)
        self.checkpoints = []  # (x0, bottom, width, height)
        for kind, name, x, y in info['markers']:
            my = H * T - y
            if name == 'player':
                self.start = (float(x), float(my))
            elif name == 'win':
                self.win = float(x)
            elif name == 'door':
                self.door = float(x)
        for c in range(g.W):
            for r in range(H):
                ch = info['rows'][r][c]
                cx, cy = (c + 0.5) * T, (H - r - 0.5) * T
                if ch in POWER:
                    self.items.append((cx, cy, POWER[ch]))
                elif ch == '*':
                    self.stars.append((cx, cy))
        for _, x, bottom, w, h in info['gates']:
            self.gates.append((float(x), float(x + w), H * T - bottom - 30.0))
        for _, x, bottom, w, h in info['saves']:
            self.checkpoints.append((float(x), float(H * T - bottom), float(w), float(h)))
        self.checkpoints.sort()

    # ---- one frame of the planned hero ------------------------------------------------------
    # a state: (x, y, vy, mode, t, table, hold, grace, airjump, power, fly, cam, stars, vxc)
    #   mode 0 on the ground, 1 in the air, 2 flying; table/t: the jump being followed and how
    #   far (None when falling freely with vy); hold: frames until a held touch is let go (0: up);
    #   grace: frames of ground jump left after running off an edge; fly: the cloud's climb speed;
    #   cam: the camera's left edge; stars: bit mask of stars taken; vxc: current run speed

    keep_paths = False

    def touch_allowed(self, x):
        return not (self.no_touch and self.no_touch[0] < x < self.no_touch[1])

    def successors(self, s, frame):
        """(state one frame on, touch) for every choice of touch worth trying, the plain run
        (no new touch, None) first; the state is None when the hero dies."""
        x, y, vy, mode, t, table, hold, grace, airjump, power, fly, cam, stars, vxc = s
        out = []
        can_touch = hold == 0 and self.touch_allowed(x)
        out.append((self.step(s, None), None))
        holds = (None,) + self.HOLDS[:-1] if self.keep else (None,)
        if mode == 2:
            if frame % self.FLY_EVERY == 0 and (can_touch or hold > 0):
                act = 'fly_up' if hold == 0 else 'fly_let_go'
                out.append((self.step(s, act), act))
        elif can_touch and frame % self.PRESS_EVERY == 0 and (mode == 0 or grace > 0):
            out += [(self.step(s, ('jump', h)), ('jump', h)) for h in holds]
        elif (can_touch and mode == 1 and airjump and power & TAIL and grace <= 0
              and frame % self.AIR_PRESS_EVERY == 0):
            out += [(self.step(s, ('air', h)), ('air', h)) for h in holds]
        return out

    def step(self, s, act):
        """One frame from state s with the touch act: None (nothing new), ('jump', hold) or
        ('air', hold) (hold: frames held, None for a full jump), 'fly_up' or 'fly_let_go'.
        None when the hero dies in this frame."""
        g = self.geo
        x, y, vy, mode, t, table, hold, grace, airjump, power, fly, cam, stars, vxc = s
        if hold > 0:
            hold -= 1
        jumped = isinstance(act, tuple)
        if jumped:
            kind, h = act
            table = self.full if h is None else self.held[h]
            t, mode, grace, vy = 0, 1, 0, 0.0
            # the touch stays down for the hold (a tap outside "keep_jump_higher" levels), and a
            # full jump in such a level is held to its top
            hold = h if h is not None else (26 if self.keep else 1)
            airjump = kind == 'jump'
        elif act == 'fly_up':
            hold = 1 << 30
        elif act == 'fly_let_go':
            hold = 0
        # speed ahead: back to full after a wall, a little slower up a slope
        if mode == 2 and g.floor_near(x, y - 1, y + 1) is None:
            vxc = min(vxc + 0.5, hf.FLY_RUN)
        elif vxc < self.vx:
            vxc = min(self.vx, vxc + (hf.GROUND_ACCEL if mode != 1 else hf.AIR_ACCEL))
        dx = vxc
        if mode == 0:
            f = g.floor_near(x, y - 1, y + 1)
            if f is not None and f[1] == 'slope' and g.floor_near(x + 4, y + 2, y + 6) is not None:
                dx = vxc * hf.SLOPE_UP_SHARE
        nx = x + dx
        # height
        if mode == 0:
            ny = y
        elif mode == 2:
            fly += hf.FLY_UP if hold > 0 else -hf.FLY_DOWN
            if not -FLY_LIMIT <= fly <= FLY_LIMIT:
                # a flight this wild is out of a player's hands: not planned
                return None
            ny = y + fly / hf.FLY_UNITS_PER_POINT
        elif table is not None:
            if t < len(table):
                ny = y + table[t] - (table[t - 1] if t > 0 else 0.0)
                t += 1
            else:
                vy = table[-1] - table[-2] - hf.GRAVITY
                table = None
                ny = y + vy
        else:
            vy -= hf.GRAVITY
            ny = y + vy
        # walls
        wall = g.wall_ahead(x, nx, min(y, ny))
        if wall is not None:
            nx, vxc = max(x, wall), 0.0
        # ceilings stop the rise (and the cloud's climb)
        if ny > y:
            hit = g.ceiling_hit(nx, y + hf.HEIGHT, ny + hf.HEIGHT)
            if hit is not None:
                ny = hit - hf.HEIGHT
                if mode == 2:
                    fly = 0.0
                else:
                    table, vy = None, 0.0
        # ground
        if mode == 0:
            f = g.floor_near(nx, y - 9, y + hf.STEP_UP)
            if f is None:
                mode, table, vy, grace = 1, None, 0.0, hf.GRACE_FRAMES
            elif f[1] == 'hot':
                return None
            else:
                ny = f[0]
        elif ny <= y:
            f = g.floor_near(nx, ny - 0.01, y + 0.5 + dx)
            if f is not None:
                if f[1] == 'hot':
                    return None
                ny = f[0]
                if mode == 2:
                    if hold == 0:
                        fly = 0.0
                else:
                    mode, table, vy, airjump, grace = 0, None, 0.0, True, 0
        if mode == 1 and grace > 0 and not jumped:
            grace -= 1
        if ny < FELL or g.deadly_at(nx, ny):
            return None
        # the scrolling camera leaves a slow hero behind
        if self.scroll > 0:
            cam = max(cam + self.scroll, nx - SCREEN_HALF)
            if nx < cam:
                return None
        # power-ups, gates and stars on the way
        for ix, iy, kind in self.items:
            if not power & kind and _boxes_meet(nx - 20, ny - 30, 40, 140, ix - 36, iy - 36, 64, 64):
                power |= kind
                if kind == CLOUD:
                    mode, fly, table, grace = 2, 0.0, None, 0
        if power:
            for gx0, gx1, gy in self.gates:
                if gx0 <= nx <= gx1 and ny >= gy:
                    power = 0
                    if mode == 2:
                        mode, table, vy, hold = 1, None, 0.0, 0
        for i, (sx, sy) in enumerate(self.stars):
            if not stars >> i & 1 and _boxes_meet(nx - 20, ny - 30, 40, 140, sx - 36, sy - 36, 64, 64):
                stars |= 1 << i
        return (nx, ny, vy if mode == 1 else 0.0, mode, t, table, hold, grace, airjump, power, fly, cam, stars, vxc)

    @staticmethod
    def key(s):
        """States that plan alike share a key: the search visits each key once. The run speed is
        kept finely: a hero gathering speed from a standstill moves less than the grid of x."""
        x, y, vy, mode, t, table, hold, grace, airjump, power, fly, cam, stars, vxc = s
        return (round(x / 4), round(y / 4), round(vy), mode, id(table) if table is not None else 0,
                t if table is not None else 0, min(hold, 2), grace > 0, airjump, power, round(fly / 5),
                round((x - cam) / 40), stars, round(vxc * 4))

    # ---- planning ---------------------------------------------------------------------------
    def plan(self, start, goal, limit, beyond=None):
        """The first run from start to a state for which goal(state) holds, within limit
        frames (see plans): (frame or None, state or None, furthest x seen)."""
        far = [start[0]]
        for frame, s in self.plans(start, goal, limit, beyond, far):
            return frame, s, far[0]
        return None, None, far[0]

    def plans(self, start, goal, limit, beyond=None, far=None):
        """Runs from start to states for which goal(state) holds, within limit frames, one
        after the other: depth first, running on without touching before trying jumps, the
        latest chances first. A run that gets right of x beyond has missed the goal (the hero
        cannot turn back). Yields (frame, state); far[0] keeps the furthest x seen."""
        stack = [(start, 0)]
        visited = {self.key(start): None}
        self.last_visited = visited
        while stack:
            s, frame = stack.pop()
            if far is not None and s[0] > far[0]:
                far[0] = s[0]
            if goal(s):
                yield frame, s
                continue
            if frame >= limit or (beyond is not None and s[0] > beyond):
                continue
            k0 = self.key(s)
            succ = self.successors(s, frame + 1)
            # the first successor is the plain run (or the cloud's current touch): tried first
            for n, act in reversed(succ):
                if n is not None:
                    k = self.key(n)
                    if k not in visited:
                        visited[k] = (k0, act, frame + 1) if self.keep_paths else None
                        stack.append((n, frame + 1))

    def touches(self, state):
        """The touches of the run that the last plans() call took to state: a list of (frame,
        frames held), frame 1 being the first planned frame (needs keep_paths)."""
        out = []
        k = self.key(state)
        while self.last_visited.get(k):
            k, act, frame = self.last_visited[k]
            if isinstance(act, tuple):
                h = act[1]
                out.append((frame, h if h is not None else (26 if self.keep else 1)))
            elif act == 'fly_up':
                out.append((frame, None))
            elif act == 'fly_let_go' and out is not None:
                out.append((frame, 0))
        out.reverse()
        # a climb lasts until the next letting go
        touches = []
        for i, (frame, h) in enumerate(out):
            if h is None:
                end = next((f for f, hh in out[i + 1:] if hh == 0), frame + 30)
                touches.append((frame, end - frame))
            elif h > 0:
                touches.append((frame, h))
        return touches

    def start_state(self, x, y):
        cam = max(0.0, x - SCREEN_HALF)
        # the hero drops onto the ground below its start point
        f = self.geo.floor_near(x, -1e9, y + 1)
        y = f[0] if f else y
        return (x, y, 0.0, 0, 0, None, 0, 0, True, 0, 0.0, cam, 0, 0.0)

    def frames_for(self, distance):
        return int(distance / max(self.vx, 1.0) * 3) + 600


def why_stuck(geo, x, y=None):
    """A plain guess at what stops a hero near x: the widest gap or highest wall just ahead."""
    c = int(x // T)
    for cc in range(c, min(geo.W, c + 12)):
        col_floor = [f for f in geo.floors[cc] if f[0] != 'hot']
        if not col_floor:
            w = 0
            while cc + w < geo.W and not [f for f in geo.floors[cc + w] if f[0] != 'hot']:
                w += 1
            return 'a gap of %d tiles at column %d' % (w, cc + 1)
        if geo.deadly[cc]:
            return 'deadly ground at column %d' % (cc + 1)
        if geo.ceilings[cc]:
            return 'a ceiling over column %d' % (cc + 1)
    here = [f for f in geo.floors[min(c, geo.W - 1)]]
    if here:
        top = max(geo.height(f, x) for f in here)
        for cc in range(c + 1, min(geo.W, c + 6)):
            if geo.floors[cc]:
                h = max(geo.height(f, (cc + 0.5) * T) for f in geo.floors[cc])
                if h - top > hf.apex():
                    return 'a wall of %d points (%.1f tiles) at column %d' % (h - top, (h - top) / T, cc + 1)
    return 'something near column %d' % (c + 1)


def dead_ends(info):
    """Walls a hero can be left standing at with no way over: a wall higher than a jump whose
    foot is ground to stand on (a pit or spikes at the foot end the life instead, and the tail or
    the cloud, held from their item to the next gate, get over anything twice a jump high).
    Returns [(column, height in points)]."""
    geo = Geometry(info['rows'])
    rows = info['rows']
    # columns where a power-up is held: from its item to the next gate
    held = [0] * geo.W
    gates = sorted(x // T for _, x, _, _, _ in info['gates'])
    for c in range(geo.W):
        for r in range(geo.H):
            if rows[r][c] in 'TC':
                end = next((g for g in gates if g > c), geo.W)
                for cc in range(c, end):
                    held[cc] = 1
    climb = hf.apex() - 2 * hf.STEP_UP
    out = []
    for c in range(1, geo.W):
        for f in geo.floors[c - 1]:
            if f[0] == 'hot':
                continue
            foot = geo.height(f, c * T)
            # the solid run in column c standing above the foot
            top = None
            for yb, yt in sorted(geo.walls[c]):
                if yt > foot + hf.STEP_UP and yb <= foot + hf.HEIGHT:
                    top = yt
                elif top is not None and yb <= top + 0.5:
                    top = yt
            if top is None:
                continue
            if geo.deadly_at(c * T - hf.HALF_WIDTH - hf.EDGE, foot):
                continue
            height = top - foot
            if height > climb * (2 if held[c] else 1):
                out.append((c + 1, int(height)))
    return out


def check(info, name='level'):
    """The whole check of one compiled level: a Report."""
    pl = Planner(info)
    rep = Report()
    if pl.start is None or pl.door is None:
        rep.problems.append('%s: no start or no door' % name)
        return rep
    for col, height in dead_ends(info):
        rep.problems.append('%s: a wall of %d points (%.1f tiles) at column %d can leave the hero stuck at its foot: '
                            'nothing gets it over, and nothing ends the life' % (name, height, height / T, col))
    goal_x = pl.win if pl.win is not None else pl.door
    start = pl.start_state(*pl.start)
    limit = pl.frames_for(goal_x - pl.start[0])
    frame, _, furthest = pl.plan(start, lambda s: s[0] > goal_x, limit)
    rep.door = frame is not None
    rep.door_frame = frame
    rep.stuck_x = furthest
    if not rep.door:
        rep.why = why_stuck(pl.geo, furthest)
        rep.problems.append('%s: the door cannot be reached; the hero gets no further than x %d (column %d): %s' % (
            name, furthest, furthest // T + 1, rep.why))
    # a level that only the exact hero gets through asks for frame-exact timing
    for jump, run in Planner.VARIANTS:
        other = Planner(info, jump, run)
        s0 = other.start_state(*other.start)
        f, _, far = other.plan(s0, lambda s: s[0] > goal_x, limit)
        if f is None:
            rep.problems.append('%s: a hero with %d%% of the jump and %d%% of the speed gets no further than column '
                                '%d: the way there needs too exact a timing (%s)' % (
                                    name, jump * 100, run * 100, far // T + 1, why_stuck(other.geo, far)))
    # each star: a run that takes it and then still reaches the door
    for i, (sx, sy) in enumerate(pl.stars):
        got = False
        for tries, (f, s) in enumerate(pl.plans(start, lambda s, i=i: s[12] >> i & 1, limit, sx + 80)):
            if pl.plan(s, lambda s: s[0] > goal_x, limit)[0] is not None:
                got = True
            if got or tries >= STAR_TRIES:
                break
        rep.stars.append(got)
        if not got:
            rep.problems.append('%s: star %d (column %d) cannot be taken on a run that reaches the door' % (
                name, i + 1, sx // T + 1))
    # every stretch from the start or a checkpoint to the next checkpoint (or the door), begun
    # as a continue begins: no power-up, the hero dropped at the flag
    marks = [pl.start] + [(x0 + w / 2.0, bottom + 10) for x0, bottom, w, h in pl.checkpoints]
    ends = [(x0, bottom, w, h) for x0, bottom, w, h in pl.checkpoints] + [None]
    times = []
    for i, (m, end) in enumerate(zip(marks, ends)):
        if end is None:
            goal = lambda s: s[0] > goal_x
            far_x = goal_x
        else:
            x0, bottom, w, h = end
            goal = lambda s, x0=x0, bottom=bottom, w=w, h=h: x0 <= s[0] <= x0 + w and bottom <= s[1] + 20 <= bottom + h
            far_x = x0 + w
        f, _, far = pl.plan(pl.start_state(*m), goal, pl.frames_for(far_x - m[0]), far_x + 40)
        rep.segments.append(f is not None)
        times.append(f)
        if f is None:
            rep.problems.append('%s: from %s the hero cannot reach %s; it gets no further than column %d: %s' % (
                name, 'the start' if i == 0 else 'checkpoint %d' % i,
                'the door' if end is None else 'checkpoint %d' % (i + 1), far // T + 1, why_stuck(pl.geo, far)))
    rep.checkpoints = [(int(cp[0]), times[i]) for i, cp in enumerate(pl.checkpoints)]
    known = [t for t in times if t is not None]
    rep.longest = max(known) if known else 0
    for i, f in enumerate(times):
        if f is not None and f > CHECKPOINT_FRAMES:
            rep.problems.append('%s: %d frames (%.0f s) of play from %s to %s; checkpoints are at most %d frames '
                                'apart' % (name, f, f / 60.0, 'the start' if i == 0 else 'checkpoint %d' % i,
                                           'the door' if ends[i] is None else 'checkpoint %d' % (i + 1),
                                           CHECKPOINT_FRAMES))
    return rep


if __name__ == '__main__':
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from content import levels
    here = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'levels')
    for n in sys.argv[1:]:
        with open(os.path.join(here, 'lv_%s.txt' % n)) as f:
            _, info = levels.compile_level(f.read(), 'lv_%s.txt' % n)
        print('level %s' % n)
        print(check(info, 'lv_%s.txt' % n))
