"""Packing images into pages: a deterministic shelf packer shared by the sprite sheet and the
skeleton atlas pages."""

from .raster import Canvas

SPACING = 2


def pack(images, width, max_height=4096):
    """images: list of (name, canvas). Returns (page height, {name: (x, y, w, h)}).
    Tallest first, then widest, then by name, so the result never depends on input order."""
    order = sorted(images, key=lambda it: (-it[1].h, -it[1].w, it[0]))
    places = {}
    x = y = shelf_h = 0
    for name, img in order:
        if img.w > width:
            raise ValueError('pack: %s is %d wide, wider than the page (%d)' % (name, img.w, width))
        if x + img.w > width:
            y += shelf_h + SPACING
            x = 0
            shelf_h = 0
        places[name] = (x, y, img.w, img.h)
        x += img.w + SPACING
        shelf_h = max(shelf_h, img.h)
    height = y + shelf_h
    height = (height + 3) // 4 * 4
    if height > max_height:
        raise ValueError('pack: page needs %d pixels of height, more than %d' % (height, max_height))
    return height, places


def pack_smallest(images, max_width=2048, step=16):
    """The page of least area for images, trying every width from the widest image (rounded up to
    `step`) to max_width in steps of `step`; of equal areas the wider page. Returns (width, height,
    places) as pack() gives them. A smaller page is less memory wherever it is drawn."""
    widest = max((img.w for _, img in images), default=1)
    best = None
    for width in range(-(-widest // step) * step, max_width + 1, step):
        try:
            height, places = pack(images, width)
        except ValueError:
            continue
        if best is None or width * height <= best[0] * best[1]:
            best = (width, height, places)
    if best is None:
        height, places = pack(images, max_width)
        best = (max_width, height, places)
    return best


def compose(images, width, places, height):
    page = Canvas(width, height)
    for name, img in images:
        x, y, w, h = places[name]
        page.copy_from(img, 0, 0, w, h, x, y)
    return page
