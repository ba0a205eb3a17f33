#!/usr/bin/env python3
"""Builds Tarbo's content tree (data/) from the sources in tools/.

  python3 tools/make_content.py              rebuild data/ in place
  python3 tools/make_content.py --out DIR    build into another folder
  python3 tools/make_content.py --check      build into a temporary folder and compare it with
                                             data/; exit status 1 and a list when they differ
  python3 tools/make_content.py --view N     draw level N to /tmp/lv_N.png (for checking a level)

Only the Python standard library and the LAME encoder (for the one MP3) are needed. The
output is deterministic: the same sources give the same files on every machine."""

import argparse
import filecmp
import multiprocessing
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
REPO = os.path.dirname(HERE)
DATA = os.path.join(REPO, 'data')
LEVELS = os.path.join(HERE, 'levels')


def _mk(*parts):
    p = os.path.join(*parts)
    os.makedirs(p, exist_ok=True)
    return p


def _write(path, text):
    with open(path, 'w', newline='\n') as f:
        f.write(text)


def skeleton_groups():
    """The skeletons in spineData.json, by group, and their models."""
    from content import actors, decor, hero, menu, worldmap
    heroes = [hero.hero_model('gohan_%d' % (i + 1), i) for i in range(6)]
    acts = actors.models()
    decs = decor.models()
    screens = menu.models()
    maps = worldmap.models()
    groups = [('heroes', heroes), ('enemies', [m for m in acts if m.name.startswith('ene')]),
              ('items', [m for m in acts if m.name in ('tien', 'bao_cake', 'item_tail', 'item_sword', 'item_cloud')]),
              ('level', [m for m in acts if m.name in ('brick', 'gate', 'flag', 'ready', 'transform')]),
              ('decorations', decs), ('screens', screens), ('world_map', maps)]
    return groups


SPINE_PAGES = ['heroes', 'actors', 'decor', 'menu', 'map_1', 'map_2', 'map_3']


def job_spine(out, page):
    """The skeletons drawn on one atlas page (pages are independent, so they build in parallel)."""
    from content.skeleton import write_models
    models = [m for _, ms in skeleton_groups() for m in ms if m.page == page]
    write_models(models, _mk(out, 'spine'), {})


def job_tiles(out):
    from content import actors, decor, icons, tileset
    sheet = tileset.build_tileset(icons.icon_maker(actors.models() + decor.models()))
    sheet.save(os.path.join(_mk(out, 'res', 'map'), 'tileset.png'))


def job_backgrounds(out):
    from content import backgrounds
    d = _mk(out, 'res', 'bg')
    for name, strips in backgrounds.all_layers().items():
        for k, cv in enumerate(strips, 1):
            cv.save(os.path.join(d, '%s_%d.png' % (name, k)))


def job_ui(out):
    from content import pack, tables, ui
    res = _mk(out, 'res')
    frames = sorted(ui.frames().items())
    screens = [(n, cv) for n, cv in frames if not ui.on_dialog_page(n)]
    dialogs = [(n, cv) for n, cv in frames if ui.on_dialog_page(n)]
    width, height, places = pack.pack_smallest(screens)
    pack.compose(screens, width, places, height).save(os.path.join(res, 'tiles.png'))
    dialog_width, dialog_height, dialog_places = pack.pack_smallest(dialogs)
    pack.compose(dialogs, dialog_width, dialog_places, dialog_height).save(os.path.join(res, ui.DIALOG_PAGE))
    places.update(dialog_places)
    pages = {n: ui.DIALOG_PAGE for n in dialog_places}
    _write(os.path.join(res, 'tiles.plist'), tables.plist(places, 'tiles.png', width, height, pages))
    ui.point_png().save(os.path.join(res, 'point.png'))
    # the game asks for "res/splash.png"; it resolves through the resource root
    ui.splash().save(os.path.join(res, 'splash.png'))
    ui.menu_backdrop().save(os.path.join(_mk(res, 'ui'), 'bg_menu.png'))
    # the desktop window's icon
    ui.app_icon().save(os.path.join(res, 'icon.png'))


def job_effects(out):
    from content import audio
    audio.write_effects(_mk(out, 'res'))


def job_music(out, theme):
    from content import audio
    audio.write_music(_mk(out, 'res'), theme)


def job_text(out):
    from content import layouts, levels, tables, worldmap
    res = _mk(out, 'res')
    _write(os.path.join(res, 'sound.json'), tables.sound_json())
    _write(os.path.join(res, 'tmx_data.xml'), tables.tmx_data_xml())
    _write(os.path.join(res, 'skin_data.xml'), tables.skin_data_xml())
    groups = [(g, [m.name for m in ms]) for g, ms in skeleton_groups()]
    _write(os.path.join(res, 'spineData.json'), tables.spine_json(groups))
    mp = _mk(res, 'map')
    for name in sorted(os.listdir(LEVELS)):
        if name.endswith('.txt'):
            with open(os.path.join(LEVELS, name)) as f:
                tmx, _ = levels.compile_level(f.read(), name)
            _write(os.path.join(mp, name[:-4] + '.tmx'), tmx)
    lm = _mk(res, 'layermap')
    for page in (1, 2, 3):
        _write(os.path.join(lm, '%d.xml' % page), worldmap.page_xml(page))
    cos = _mk(out, 'cos')
    for name, doc in layouts.all_layouts().items():
        _write(os.path.join(cos, name), doc)


# the music loops take longest, so they start first
JOBS = [(job_music, t) for t in ('menu', 'meadow', 'desert', 'snow')] + [(job_spine, p) for p in SPINE_PAGES] + \
    [(j,) for j in (job_ui, job_effects, job_tiles, job_backgrounds, job_text)]


def _run(job_and_out):
    job, out = job_and_out
    job[0](out, *job[1:])
    return job[0].__name__


def build(out):
    if os.path.isdir(out):
        for name in ('res', 'cos', 'spine'):
            shutil.rmtree(os.path.join(out, name), ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    ctx = multiprocessing.get_context('fork')
    with ctx.Pool(min(len(JOBS), max(1, min(8, os.cpu_count() or 1)))) as pool:
        for _ in pool.imap_unordered(_run, [(j, out) for j in JOBS]):
            pass


def _files(root):
    out = set()
    for d, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(d, n), root))
    return out


def same_file(a, b):
    """PNGs are compared by their pixels (zlib builds may pack the same pixels differently);
    the MP3 by being a valid MPEG audio stream of about the same length (encoders of other
    versions may differ in their bits); everything else byte for byte."""
    if filecmp.cmp(a, b, shallow=False):
        return True
    if a.endswith('.png'):
        from content.raster import read_png_pixels
        try:
            return read_png_pixels(a) == read_png_pixels(b)
        except Exception:
            return False
    if a.endswith('.mp3'):
        sa, sb = os.path.getsize(a), os.path.getsize(b)
        with open(a, 'rb') as f:
            ha = f.read(4)
        return abs(sa - sb) <= 0.1 * sb and len(ha) == 4 and ha[0] == 0xFF and (ha[1] & 0xE0) == 0xE0
    return False


def check(data_dir):
    tmp = tempfile.mkdtemp(prefix='tarbo-content-')
    try:
        build(tmp)
        mine = {f for f in _files(tmp) if f.split(os.sep)[0] in ('res', 'cos', 'spine')}
        theirs = {f for f in _files(data_dir) if f.split(os.sep)[0] in ('res', 'cos', 'spine')}
        problems = ['missing from data/: ' + f for f in sorted(mine - theirs)]
        problems += ['not made by the tools: ' + f for f in sorted(theirs - mine)]
        for f in sorted(mine & theirs):
            if not same_file(os.path.join(tmp, f), os.path.join(data_dir, f)):
                problems.append('out of date: ' + f)
        if problems:
            print('content: data/ differs from what tools/ make (run python3 tools/make_content.py):')
            for p in problems:
                print('  ' + p)
            return 1
        print('content: data/ is up to date (%d files)' % len(mine))
        return 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def view(n):
    from content import actors, decor, icons, levels, levelview, tileset
    maker = icons.icon_maker(actors.models() + decor.models())
    sheet = tileset.build_tileset(maker)
    icon_imgs = {}
    for tid, name, props, _ in tileset.OBJECTS:
        icon_imgs[tid] = maker(name, props.get('state'))
    with open(os.path.join(LEVELS, 'lv_%d.txt' % n)) as f:
        _, info = levels.compile_level(f.read(), 'lv_%d.txt' % n)
    img = levelview.render(info, sheet, icon_imgs, 0.5)
    # in pieces of 40 columns, each a screen-sized picture
    step = 40 * 36
    for k, x in enumerate(range(0, img.w, step)):
        path = '/tmp/lv_%d_%d.png' % (n, k + 1)
        img.crop(x, 0, min(step, img.w - x), img.h).save(path)
        print(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', default=DATA, help='folder to build into (default: data/)')
    ap.add_argument('--check', action='store_true', help='compare a fresh build with data/')
    ap.add_argument('--view', type=int, metavar='N', help='draw level N to /tmp/lv_N.png')
    a = ap.parse_args()
    if a.view:
        view(a.view)
        return 0
    if a.check:
        return check(a.out)
    build(a.out)
    print('content: built %s' % a.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
