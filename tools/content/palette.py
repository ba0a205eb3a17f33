"""The colours of the game: one outline colour and warm, saturated fills everywhere, so that
tiles, characters, items and UI read as one family."""

from .raster import rgba

OL = rgba('#3b2a33')          # outline of everything in the foreground
OLW = 3.0                     # outline width at 1x (tiles, items, characters)
WHITE = rgba('#ffffff')
SHINE = rgba('#ffffff', 150)  # highlights
SHADOW = rgba('#2a1a24', 60)  # soft shadows

SKIN = rgba('#ffd3a8')
SKIN_DARK = rgba('#eaa97c')
CHEEK = rgba('#ff8f8f', 140)
EYE = rgba('#2d2230')

GOLD = rgba('#ffc93c')
GOLD_DARK = rgba('#e6951c')
GOLD_LIGHT = rgba('#fff09a')

# terrain themes: top layer, its shade, ground, ground shade, specks, plank, liquid
THEMES = {
    'meadow': dict(top=rgba('#7bd44a'), top_dark=rgba('#4fa336'), top_light=rgba('#b8f07a'),
                   ground=rgba('#c98a4b'), ground_dark=rgba('#a56a35'), speck=rgba('#8a5428'),
                   speck_light=rgba('#e2ad70'), plank=rgba('#d99a5b'), plank_dark=rgba('#a8693a'),
                   liquid=rgba('#4fb8f0'), liquid_light=rgba('#b5e8ff'), liquid_dark=rgba('#2e86c8'),
                   wall=rgba('#b07a45')),
    'desert': dict(top=rgba('#ffe08a'), top_dark=rgba('#e9b955'), top_light=rgba('#fff4c4'),
                   ground=rgba('#ec9f55'), ground_dark=rgba('#c97a3a'), speck=rgba('#b7652b'),
                   speck_light=rgba('#ffc27f'), plank=rgba('#c9a27a'), plank_dark=rgba('#94704f'),
                   liquid=rgba('#ff7a2a'), liquid_light=rgba('#ffd36b'), liquid_dark=rgba('#d94a1a'),
                   wall=rgba('#d98d4d')),
    'snow': dict(top=rgba('#f5fbff'), top_dark=rgba('#bcd7ee'), top_light=rgba('#ffffff'),
                 ground=rgba('#7f9fc2'), ground_dark=rgba('#5f7fa6'), speck=rgba('#4e6b91'),
                 speck_light=rgba('#a9c4e2'), plank=rgba('#9fd8f0'), plank_dark=rgba('#5fa8cc'),
                 liquid=rgba('#2f6fb8'), liquid_light=rgba('#9fd0ff'), liquid_dark=rgba('#1d4b8a'),
                 wall=rgba('#7391b5')),
}

# hero skin packs: shirt, shirt shade, trousers, hair, accent (belt, band), shoes
PACKS = [
    dict(title='Tarbo', price=0, shirt=rgba('#ff8a2a'), shirt_dark=rgba('#d9621a'), pants=rgba('#3f6fd1'),
         hair=rgba('#2f2530'), accent=rgba('#3f6fd1'), shoes=rgba('#c0392b'), hat=None),
    dict(title='Ninja', price=300, shirt=rgba('#3c4a8c'), shirt_dark=rgba('#28336a'), pants=rgba('#28336a'),
         hair=rgba('#2f2530'), accent=rgba('#e8412f'), shoes=rgba('#1f1f2a'), hat='band'),
    dict(title='Ranger', price=500, shirt=rgba('#4cb04a'), shirt_dark=rgba('#2f8a3a'), pants=rgba('#8a5a32'),
         hair=rgba('#7a4a22'), accent=rgba('#8a5a32'), shoes=rgba('#5a3a1c'), hat='leaf'),
    dict(title='Prince', price=800, shirt=rgba('#9a5ad6'), shirt_dark=rgba('#7140aa'), pants=rgba('#f2f2f2'),
         hair=rgba('#f0c040'), accent=rgba('#ffd23c'), shoes=rgba('#7140aa'), hat='crown'),
    dict(title='Sunny', price=1200, shirt=rgba('#ffd23c'), shirt_dark=rgba('#e0a91a'), pants=rgba('#e8412f'),
         hair=rgba('#c0552a'), accent=rgba('#e8412f'), shoes=rgba('#3f6fd1'), hat='cap'),
    dict(title='Frost', price=2000, shirt=rgba('#7fd3f5'), shirt_dark=rgba('#4fa8d6'), pants=rgba('#3a5a8a'),
         hair=rgba('#eef6ff'), accent=rgba('#ffffff'), shoes=rgba('#3a5a8a'), hat='beanie'),
]
