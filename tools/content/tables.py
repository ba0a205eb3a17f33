"""The data tables: sound.json, spineData.json, tmx_data.xml, skin_data.xml, and the sprite
sheet's property list tiles.plist."""

import json
from xml.sax.saxutils import quoteattr, escape

from . import audio
from .palette import PACKS
from .tileset import tile_properties, TILE_COUNT

SPINE_FOLDER = 'spine/'


def sound_json():
    d = {}
    for name, path in audio.sound_files():
        d[name] = path
    return json.dumps(d, indent=1) + '\n'


def spine_json(groups):
    """groups: [(group name, [skeleton names])] in file order."""
    d = {'folder_spine': SPINE_FOLDER}
    for g, names in groups:
        d[g] = list(names)
    return json.dumps(d, indent=1) + '\n'


def _attrs(props, first=('name',)):
    keys = [k for k in first if k in props] + sorted(k for k in props if k not in first)
    return ' '.join('%s=%s' % (k, quoteattr(str(props[k]))) for k in keys)


def tmx_data_xml():
    """One element per tile of the level tile set, named by its local id (gid - 1)."""
    props = tile_properties()
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- tile properties by local tile id (gid - 1) of the level tile set map/tileset.png -->',
             '<tiles>']
    for tid in range(TILE_COUNT):
        p = props.get(tid)
        if p is None:
            continue
        lines.append('  <%d %s/>' % (tid, _attrs(p)))
    lines.append('</tiles>')
    return '\n'.join(lines) + '\n'


def skin_name(i):
    return 'gohan_%d' % (i + 1)


def skin_data_xml():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<skins>']
    for i, pk in enumerate(PACKS):
        p = {'title': pk['title'], 'price': str(pk['price']), 'image': 'skin_%d.png' % (i + 1),
             'spine': skin_name(i)}
        lines.append('  <pack_%d %s/>' % (i + 1, ' '.join('%s=%s' % (k, quoteattr(p[k]))
                                                         for k in ('title', 'price', 'image', 'spine'))))
    lines.append('</skins>')
    return '\n'.join(lines) + '\n'


def plist(places, image_name, width, height, pages=None):
    """Sprite-sheet property list (format 2): one untrimmed, unrotated frame per picture. `pages`
    gives the image of each frame that is not on `image_name` (its place is on that page)."""
    pages = pages or {}
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
    for name in sorted(places):
        x, y, w, h = places[name]
        out += ['    <key>%s</key>' % escape(name), '    <dict>',
                '      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '      <key>offset</key><string>{0,0}</string>',
                '      <key>rotated</key><false/>',
                '      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>' % (w, h),
                '      <key>sourceSize</key><string>{%d,%d}</string>' % (w, h)]
        if name in pages:
            out += ['      <key>page</key><string>%s</string>' % escape(pages[name])]
        out += ['    </dict>']
    out += ['  </dict>', '  <key>metadata</key>', '  <dict>',
            '    <key>format</key><integer>2</integer>',
            '    <key>realTextureFileName</key><string>%s</string>' % image_name,
            '    <key>size</key><string>{%d,%d}</string>' % (width, height),
            '    <key>textureFileName</key><string>%s</string>' % image_name,
            '  </dict>', '</dict>', '</plist>']
    return '\n'.join(out) + '\n'
