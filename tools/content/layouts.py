"""The screens' layouts ("cos/*.csb", the JSON form of docs/formats.md): every child the game
looks up by name and every timeline animation it plays.

Each layout's root is a plain node at the layout's centre; screens put it at the centre of the
visible screen, except the in-level display, the world map's top bar and the coin counter
(top centre) and the controller and the world map's bottom bar (bottom centre), whose children
therefore sit below or above their root. Dialogs dim the screen with a colour layer large
enough for tall screens. Pictures are frames of the sprite sheet "tiles.plist"."""

import json

DARK = [59, 42, 51]
WHITE = [255, 255, 255]
GOLDTXT = [255, 225, 74]
BIG = 1800  # the dimming layer's side: covers any screen shape around the centre
# Every text the player reads is set in this rounded face, to go with the logo: an installed font
# (Debian's fonts-quicksand, which scripts/install-deps.sh installs), found by its file name.
DISPLAY_FONT = 'Quicksand-Bold.ttf'


def _n(kind, name='', pos=(0, 0), children=None, **kw):
    d = {'type': kind}
    if name:
        d['name'] = name
    d['position'] = [pos[0], pos[1]]
    for k, v in kw.items():
        d[k] = v
    if children:
        d['children'] = children
    return d


def node(name, pos=(0, 0), children=None, **kw):
    return _n('Node', name, pos, children, **kw)


def spr(name, frame, pos=(0, 0), **kw):
    return _n('Sprite', name, pos, None, imageType='frame', image=frame, **kw)


def img(name, frame, pos=(0, 0), children=None, **kw):
    return _n('ImageView', name, pos, children, imageType='frame', image=frame, **kw)


def btn(name, frame, pos=(0, 0), children=None, disabled=None, **kw):
    d = _n('Button', name, pos, children, imageType='frame', normal=frame, **kw)
    if disabled:
        d['disabled'] = disabled
    return d


def txt(name, text, pos=(0, 0), size=30, color=DARK, font=DISPLAY_FONT, **kw):
    return _n('Text', name, pos, None, text=text, font=font, fontSize=size, color=color, **kw)


def dim(opacity=160):
    """The dimming layer, at its final look (timelines that are never played leave it so)."""
    return _n('ColorLayer', 'dim', (-BIG / 2, -BIG / 2), None, size=[BIG, BIG], color=[20, 12, 20], opacity=opacity)


def title(text, ribbon, y):
    return [spr('ribbon', ribbon, (0, y)), txt('title', text, (0, y + 10), 40, WHITE)]


class Timeline:
    def __init__(self):
        self.anims = []
        self.tracks = []

    def anim(self, name, start, end):
        self.anims.append({'name': name, 'start': start, 'end': end})
        return self

    def track(self, path, prop, frames):
        fr = []
        for f in frames:
            k = {'frame': f[0], 'value': f[1]}
            if len(f) > 2 and f[2] is False:
                k['tween'] = False
            fr.append(k)
        self.tracks.append({'node': path, 'property': prop, 'frames': fr})
        return self

    def to_json(self):
        d = {'animations': self.anims, 'tracks': self.tracks}
        return d


def doc(root_children, timeline=None):
    d = {'version': 1, 'root': node('root', (0, 0), root_children)}
    if timeline is not None:
        d['timeline'] = timeline.to_json()
    return json.dumps(d, indent=1) + '\n'


def pop_in(path, tl, start=0, end=24):
    """A dialog's "in": it grows from half size with a small overshoot and fades in."""
    tl.track(path, 'scale', [(start, 0.5), (start + (end - start) * 6 // 10, 1.06), (end, 1)])
    tl.track(path, 'opacity', [(start, 0), (start + (end - start) * 4 // 10, 255)])


def fade_dim(tl, start=0, end=12, out=None):
    frames = [(start, 0), (end, 160)]
    if out:
        frames += [(out[0], 160), (out[1], 0)]
    tl.track('dim', 'opacity', frames)


def no_video():
    return img('img_no_video', 'toast.png', (0, -300), [txt('text', 'No video right now, try later!', (280, 44), 28, WHITE)],
               visible=False)


# ---- the layouts ----------------------------------------------------------------------------
def transcene():
    tl = Timeline().anim('fadeIn', 0, 20).anim('fadeOut', 30, 50)
    tl.track('curtain', 'opacity', [(0, 0), (20, 255), (30, 255), (50, 0)])
    tl.track('logo', 'opacity', [(0, 0), (20, 255), (30, 255), (50, 0)])
    tl.track('logo', 'scale', [(0, 0.6), (20, 1.0), (30, 1.0), (50, 0.6)])
    tl.track('logo', 'rotation', [(0, -20), (20, 0), (30, 0), (50, 20)])
    return doc([_n('ColorLayer', 'curtain', (-BIG / 2, -BIG / 2), None, size=[BIG, BIG], color=[43, 30, 43], opacity=0),
                spr('logo', 'ui_banh_bao_end.png', (0, 0), opacity=0)], tl)


def menu():
    return doc([
        _n('ImageView', 'bg', (0, 0), None, imageType='file', image='ui/bg_menu.png'),
        node('spineNode', (0, -20)),
        btn('play_btn', 'btn_play.png', (0, -200)),
        btn('facebook_btn', 'btn_facebook.png', (570, 300)),
    ], Timeline())


def loading():
    tl = Timeline().anim('run', 0, 150)
    tl.track('bar_fill', 'scale', [(0, [0.03, 1]), (150, [1, 1])])
    return doc([
        _n('ImageView', 'bg', (0, 0), None, imageType='file', image='ui/bg_menu.png'),
    ] + title('LOADING...', 'ribbon_blue.png', 240) + [
        spr('shadow', 'shadow.png', (0, -62)),
        node('spineGohan', (0, -60)),
        # wide enough for the longest tip at this size
        spr('tip_bg', 'tip_pill.png', (0, -160)),
        txt('Text_1', 'Tap when jump on monster to jump higher', (0, -158), 28, WHITE),
        spr('bar_bg', 'bar_bg.png', (0, -250)),
        spr('bar_fill', 'bar_fill.png', (-253, -250), anchor=[0, 0.5], scale=[0.03, 1]),
    ], tl)


def hud():
    y = -54
    return doc([
        spr('stars_bg', 'hud_panel.png', (-490, y), z=-1),
        node('star_1', (-560, y)), node('star_2', (-490, y)), node('star_3', (-420, y)),
        spr('score_bg', 'hud_panel.png', (0, y)),
        txt('lb_score', '0', (0, y + 2), 34),
        spr('coin_bg', 'hud_panel.png', (400, y)),
        spr('coin_icon', 'image_coin.png', (322, y)),
        txt('coin_text', '0', (420, y + 2), 34),
        btn('btn_pause', 'btn_pause_small.png', (580, y - 2)),
    ], Timeline())


def banh_bao():
    tl = Timeline().anim('disable', 0, 1).anim('enable', 10, 11).anim('animation', 20, 50)
    tl.track('full', 'visible', [(0, False), (10, True)])
    tl.track('full', 'scale', [(0, 1, False), (20, 0), (32, 1.5), (42, 0.9), (50, 1)])
    tl.track('full', 'rotation', [(0, 0, False), (20, -30), (32, 10), (50, 0)])
    return doc([spr('empty', 'hud_star_empty.png'), spr('full', 'hud_star_full.png', visible=False)], tl)


def controll():
    return doc([node('ui', (0, 0), [
        node('left', (-480, 100), [btn('left_btn', 'ctl_left.png', (-70, 0)), btn('right_btn', 'ctl_right.png', (70, 0))]),
        node('right', (480, 100), [btn('fire_btn', 'ctl_fire.png', (-70, 0)), btn('jump_btn', 'ctl_jump.png', (70, 0))]),
    ])], Timeline())


def enemy_score():
    # the number rides on a dark pill so that it reads over sky and ground alike
    tl = Timeline().anim('show', 0, 45)
    for path in ('bg', 'score_text'):
        tl.track(path, 'position', [(0, [0, 40]), (45, [0, 110])])
        tl.track(path, 'scale', [(0, 0.6), (8, 1.25), (14, 1)])
        tl.track(path, 'opacity', [(0, 255), (28, 255), (45, 0)])
    return doc([spr('bg', 'score_pill.png', (0, 40)), txt('score_text', '30', (0, 42), 36, GOLDTXT)], tl)


def hud_text():
    return doc([spr('bg', 'hud_panel.png', (0, -60)), spr('img_gold', 'image_coin.png', (-70, -60)),
                txt('lbgold', '0', (20, -58), 34)], Timeline())


def _watch_button(name, frame, pos, **kw):
    return btn(name, frame, pos, [txt('text_coin', '+50', (190, 48), 36, WHITE)], **kw)


def game_win():
    tl = Timeline().anim('in', 0, 24)
    pop_in('node', tl)
    fade_dim(tl)
    stars = [(-150, 140), (0, 168), (150, 140)]
    children = [spr('panel', 'panel_big.png', (0, -10))] + title('LEVEL COMPLETE!', 'ribbon_green.png', 250)
    for i, p in enumerate(stars, 1):
        children.append(spr('slot_%d' % i, 'ui_banh_bao_slot.png', p))
    for i, p in enumerate(stars, 1):
        children.append(img('ui_banh_bao_end_%d' % i, 'ui_banh_bao_end.png', p))
    children += [
        txt('lb_score_title', 'SCORE', (-140, 48), 26), txt('lb_score', '0', (-140, 8), 44),
        txt('lb_best_title', 'BEST', (140, 48), 26), txt('lb_best', '0', (140, 8), 44),
        _watch_button('watch_btn', 'btn_video.png', (0, -92)),
        _watch_button('watch_btn_1', 'btn_video_green.png', (0, -150), visible=False),
        btn('menu_btn', 'btn_home.png', (-170, -200)),
        btn('replay_btn', 'btn_replay.png', (0, -200)),
        btn('next_btn', 'btn_next.png', (170, -200)),
        btn('fb_btn', 'btn_facebook.png', (450, 110)),
        btn('rate_btn', 'btn_rate.png', (450, 0)),
        btn('ld_btn', 'btn_board.png', (450, -110)),
        node('spineNode', (-470, -240)),
    ]
    return doc([dim(), node('node', (0, 0), children, cascadeOpacity=True), no_video()], tl)


def game_over():
    tl = Timeline().anim('in', 0, 24)
    pop_in('node', tl)
    fade_dim(tl)
    children = [spr('panel', 'panel_small.png', (0, -10))] + title('GAME OVER', 'ribbon_red.png', 200) + [
        txt('lb_score_title', 'SCORE', (-120, 90), 26), txt('lb_score', '0', (-120, 48), 44),
        txt('lb_best_title', 'BEST', (120, 90), 26), txt('lb_best', '0', (120, 48), 44),
        btn('replay_btn', 'btn_replay.png', (-90, -100)),
        btn('menu_btn', 'btn_home.png', (90, -100)),
        node('spineNode', (-420, -200)),
    ]
    return doc([dim(), node('node', (0, 0), children, cascadeOpacity=True)], tl)


def play_continue():
    tl = Timeline().anim('in', 0, 24).anim('out', 30, 46)
    tl.track('node', 'scale', [(0, 0.5), (14, 1.06), (24, 1), (30, 1), (46, 0.4)])
    tl.track('node', 'opacity', [(0, 0), (10, 255), (30, 255), (46, 0)])
    fade_dim(tl, out=(30, 46))
    children = [spr('panel', 'panel_small.png', (0, -10))] + title('CONTINUE?', 'ribbon_blue.png', 200) + [
        txt('lb_info', 'Go on from the last flag!', (0, 118), 28),
        btn('watch_btn', 'btn_video.png', (0, 40), [txt('text', 'Watch', (190, 48), 34, WHITE)],
            disabled='btn_video_off.png'),
        btn('invite_btn', 'btn_invite.png', (0, -55), [txt('text', 'Invite', (190, 48), 34, WHITE)],
            disabled='btn_invite_off.png'),
        btn('buy_btn', 'btn_coins.png', (0, -150), [txt('Text_2', '50', (190, 48), 36, WHITE)]),
        btn('btn_close', 'btn_close.png', (275, 185)),
        node('spineNode', (-420, -200)),
    ]
    return doc([dim(), node('node', (0, 0), children, cascadeOpacity=True), no_video()], tl)


def pause():
    tl = Timeline().anim('in', 0, 16)
    tl.track('panel', 'scale', [(0, 0.6), (10, 1.05), (16, 1)])
    return doc([dim(150), spr('panel', 'panel_small.png', (0, 0))] + title('PAUSED', 'ribbon_blue.png', 200) + [
        btn('btn_resume', 'btn_resume.png', (-150, 0)),
        btn('btn_tutorial', 'btn_help.png', (0, 0)),
        btn('btn_menu', 'btn_home.png', (150, 0)),
        txt('lb_resume', 'Resume', (-150, -80), 28),
        txt('lb_tutorial', 'Help', (0, -80), 28),
        txt('lb_menu', 'Map', (150, -80), 28),
    ], tl)


TUTORIAL_PAGES = ['Tap to jump', 'Hold to jump higher', 'Stomp monsters, but never the spiky one!',
                  'Power-ups help you. Gates take them away.']


def tutorial():
    tl = Timeline().anim('in', 0, 20).anim('out', 30, 46)
    tl.track('ui', 'scale', [(0, 0.5), (12, 1.06), (20, 1), (30, 1), (46, 0.4)])
    tl.track('ui', 'opacity', [(0, 0), (8, 255), (30, 255), (46, 0)])
    fade_dim(tl, 0, 10, (30, 46))
    pages = []
    for k, text in enumerate(TUTORIAL_PAGES, 1):
        pages.append(_n('Layout', 'page_%d' % k, (0, 0), [
            img('pic', 'tut_%d.png' % k, (240, 200)),
            txt('text', text, (240, 40), 28)], size=[480, 340]))
    n = len(TUTORIAL_PAGES)
    dots = [spr('ui_page_circle_22_%d' % (k + 1), 'ui_page_circle.png', (-60 + 40 * k, -215)) for k in range(n)]
    ui = node('ui', (0, 0), [spr('panel', 'panel_big.png', (0, -10))] + title('HOW TO PLAY', 'ribbon_green.png', 250) + [
        _n('PageView', 'PageView_1', (-240, -190), pages, size=[480, 340]),
    ] + dots + [
        spr('page_index', 'ui_page_marker.png', (-60, -215), z=1),
        btn('btn_close', 'btn_close.png', (350, 240)),
    ], cascadeOpacity=True)
    return doc([dim(), ui], tl)


def hero_skin():
    tl = Timeline().anim('in', 0, 20)
    pop_in('ui', tl, 0, 20)
    fade_dim(tl, 0, 10)
    row = _n('Layout', 'row', (0, 0), [
        spr('bg', 'row_bg.png', (370, 65)),
        img('img', 'skin_1.png', (84, 65)),
        spr('check', 'check.png', (140, 28), z=2),
        txt('tile', 'Tarbo', (300, 66), 36),
        btn('button', 'btn_select.png', (610, 65)),
        spr('image_banana', 'image_coin.png', (548, 67), z=1),
        txt('price', '0', (625, 67), 32, WHITE, z=1),
    ], size=[740, 130])
    ui = node('ui', (0, 0), [spr('panel', 'panel_list.png', (0, -10))] + title('HEROES', 'ribbon_blue.png', 270) + [
        _n('ListView', 'listview', (-370, -270), [row], size=[740, 460], itemMargin=10),
        btn('close_btn', 'btn_close.png', (385, 265)),
    ], cascadeOpacity=True)
    return doc([dim(), ui], tl)


def reward_skin():
    tl = Timeline().anim('in', 0, 24)
    pop_in('node', tl)
    fade_dim(tl)
    return doc([
        dim(),
        img('img_glow', 'glow.png', (0, 10)),
        node('node', (0, 0), title('NEW HERO!', 'ribbon_green.png', 250) + [
            node('spineNode', (0, -120), scale=1.8),
            btn('watch_btn', 'btn_video_green.png', (0, -200), [txt('text', 'Get it!', (190, 48), 34, WHITE)]),
            btn('menu_btn', 'btn_select.png', (0, -292), [txt('text', 'No, thanks', (95, 42), 26, WHITE)]),
        ], cascadeOpacity=True),
        no_video(),
    ], tl)


def hud_top():
    y = -54
    return doc([
        spr('coin_bg', 'hud_panel.png', (-470, y)),
        spr('coin_icon', 'image_coin.png', (-548, y)),
        txt('Text_1_1', '0', (-450, y + 2), 34),
        btn('btn_lb', 'btn_board.png', (330, y - 8)),
        btn('btn_tut', 'btn_help.png', (445, y - 8)),
        btn('skin_btn', 'btn_skin.png', (560, y - 8)),
    ], Timeline())


def hud_bot():
    return doc([btn('btn_back', 'btn_home.png', (-560, 70))], Timeline())


def hud_center():
    return doc([btn('back_btn', 'btn_prev_page.png', (-580, 0)), btn('next_btn', 'btn_next_page.png', (580, 0))],
               Timeline())


def button_level_map():
    stars = [(22, 104), (52, 116), (82, 104)]
    kids = [txt('level', '1', (52, 60), 40, WHITE)]
    for i, p in enumerate(stars, 1):
        kids.append(spr('star_bg_%d' % i, 'star_off.png', p))
    for i, p in enumerate(stars, 1):
        kids.append(spr('star_%d' % i, 'star_on.png', p, visible=False, z=1))
    return doc([btn('button', 'level_btn.png', (0, 0), kids), spr('lock', 'level_lock.png', (0, 0))], Timeline())


def all_layouts():
    return {
        'transcene.csb': transcene(), 'menu.csb': menu(), 'loading.csb': loading(), 'hud.csb': hud(),
        'banh_bao.csb': banh_bao(), 'controll.csb': controll(), 'enemy_score.csb': enemy_score(),
        'hud_text.csb': hud_text(), 'game_win.csb': game_win(), 'game_over.csb': game_over(),
        'play_continue_1.csb': play_continue(), 'pause.csb': pause(), 'tutorial.csb': tutorial(),
        'hero_skin.csb': hero_skin(), 'reward_skin.csb': reward_skin(),
        'selectlevel_hud_top.csb': hud_top(), 'selectlevel_hud_bot.csb': hud_bot(),
        'selectlevel_hud_center.csb': hud_center(), 'button_level_map.csb': button_level_map(),
    }
