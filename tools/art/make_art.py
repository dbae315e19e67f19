"""Draw the artwork of the disc menu and write it to launcher/art/.

Makes back.bmp (the 450 x 408 menu with its four buttons at rest), one
overlay per lit button (start_a, install, readme, exit), the Start button
greyed out for a game that is not installed (start_b) and start.ico; and,
for the installer's wizard, from the same scene, its welcome and finish
pages' picture (wizard.bmp, 164 x 314) and its header's (wizard_header.bmp,
150 x 57), into disc/art.

The six bitmaps share one palette and are written as 8-bit Windows BMPs
with a 40-byte BITMAPINFOHEADER, bottom-up, each BI_RLE8-compressed when that
is smaller than the plain 8-bit file. Every overlay is cut from the same
picture as the background with only its button redrawn, so it blends into
the pixels around it.

Needs Debian's python3-pil, fonts-linuxlibertine and fonts-dejavu-core.
Usage: tools/art/make-art [OUTPUT_DIR [INSTALLER_DIR]]
       (default: launcher/art and disc/art)
"""

import math
import os
import random
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import bmp_encode
from kelvaro import facts

WIDTH, HEIGHT = facts.MENU_SIZE

# (name, left, top, width, height, label): the button rectangles of the menu.
LABELS = {"start": "Start", "install": "Install", "readme": "Read me", "exit": "Exit"}
BUTTONS = [(name,) + rect + (LABELS[name],) for name, rect in facts.BUTTONS.items()]

LIBERTINE = "/usr/share/fonts/opentype/linux-libertine/"
FONT_TITLE = LIBERTINE + "LinLibertine_RB.otf"
FONT_SMALLCAPS = LIBERTINE + "LinLibertine_R.otf"
FONT_ITALIC = LIBERTINE + "LinLibertine_RI.otf"
FONT_BUTTON = LIBERTINE + "LinBiolinum_RB.otf"


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# The colours the scene is painted with.
SKY_TOP, SKY_MID, SKY_LOW = hexrgb("#07070d"), hexrgb("#221a33"), hexrgb("#5c3340")
SKY_BANDS = 24
MOON = hexrgb("#e4dcc6")
MOON_AT = (388, 150, 17)  # centre x, centre y, radius
MOON_SHADE = hexrgb("#c9bfa6")
HALO = [hexrgb(c) for c in ("#1d1c30", "#24223a", "#2d2a44")]
RIDGE_FAR = hexrgb("#2b2034")
RIDGE_RIM = hexrgb("#3a2d44")
RIDGE_MID = hexrgb("#18121e")
RIDGE_MID_LIT = hexrgb("#211a29")
RIDGE_NEAR = hexrgb("#100c15")
MIST = [hexrgb(c) for c in ("#2a2131", "#34283a")]
GROUND = hexrgb("#07050a")
EMBER = hexrgb("#e8923e")
EMBER_DIM = hexrgb("#9c4f26")
PANEL = hexrgb("#0b090e")
BRONZE = hexrgb("#6e5533")
BRONZE_DIM = hexrgb("#3d2f20")
GOLD = [hexrgb(c) for c in ("#f3dc9c", "#e2bd6e", "#c99a4c", "#a87a38")]
BONE = hexrgb("#d8ccae")
BONE_DIM = hexrgb("#9a8f7a")
SHADOW = hexrgb("#030205")
OUTLINE = hexrgb("#0c0810")
TITLE_LEVELS = 4

# The three looks of a button.
PLAIN = {
    "fill": [hexrgb("#17121b")], "border": hexrgb("#4e3d29"),
    "mark": hexrgb("#6e5533"), "text": hexrgb("#cfc1a0"), "glow": [],
    "shadow": SHADOW,
}
LIT = {
    "fill": [hexrgb(c) for c in ("#4e2417", "#421e14", "#381a11", "#2e150e")],
    "border": hexrgb("#d9ad5c"), "mark": hexrgb("#f3dc9c"),
    "text": hexrgb("#fff6dc"), "shadow": hexrgb("#24100a"),
    "glow": [hexrgb("#5e2a18"), hexrgb("#74361c")],
}
GREYED = {
    "fill": [hexrgb("#120f14")], "border": hexrgb("#2e2830"),
    "mark": hexrgb("#2e2830"), "text": hexrgb("#57515b"), "glow": [],
    "shadow": SHADOW,
}


def mix(a, b, f):
    return tuple(round(x + (y - x) * f) for x, y in zip(a, b))


def sky_colour(f):
    """Night blue at the top of the sky, dusk red at the horizon."""
    f = f ** 1.3
    return mix(SKY_TOP, SKY_MID, f * 2) if f < 0.5 else mix(SKY_MID, SKY_LOW, f * 2 - 1)


def font(path, size):
    try:
        return ImageFont.truetype(path, size)
    except OSError:
        sys.exit("make-art: font %s is missing (apt-get install "
                 "fonts-linuxlibertine)" % path)


def ridge(rng, y0, amplitude, roughness, steps=64):
    """A mountain outline: heights at x = 0 .. WIDTH by midpoint displacement."""
    points = [y0 + rng.uniform(-amplitude, amplitude) for _ in range(2)]
    spread = amplitude
    while len(points) < steps:
        spread *= roughness
        nxt = []
        for a, b in zip(points, points[1:]):
            nxt += [a, (a + b) / 2 + rng.uniform(-spread, spread)]
        points = nxt + [points[-1]]
    out = []
    for x in range(WIDTH):
        f = x / (WIDTH - 1) * (len(points) - 1)
        i = min(int(f), len(points) - 2)
        out.append(round(points[i] + (points[i + 1] - points[i]) * (f - i)))
    return out


def fill_under(draw, heights, colour, bottom=HEIGHT):
    for x, y in enumerate(heights):
        draw.line([(x, y), (x, bottom)], fill=colour)


def draw_sky(img):
    draw = ImageDraw.Draw(img)
    horizon = 250
    for y in range(horizon + 1):
        band = min(SKY_BANDS - 1, int(y / horizon * SKY_BANDS))
        draw.line([(0, y), (WIDTH - 1, y)], fill=sky_colour(band / (SKY_BANDS - 1)))
    rng = random.Random(7)
    for _ in range(70):
        x, y = rng.randrange(4, WIDTH - 4), rng.randrange(4, 190)
        if 40 <= x <= 410 and 14 <= y <= 142:
            continue  # keep the title and its subtitle clear
        if (x - MOON_AT[0]) ** 2 + (y - MOON_AT[1]) ** 2 < (MOON_AT[2] + 22) ** 2:
            continue
        level = rng.choice((0x55, 0x70, 0x90, 0xb8))
        draw.point((x, y), fill=(level, level, level + 12))


def draw_moon(img, cx, cy, r):
    draw = ImageDraw.Draw(img)
    for i, colour in enumerate(HALO):
        rr = r + 18 - i * 6
        draw.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], fill=colour)
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=MOON)
    # A few flat shadows for maria.
    for dx, dy, s in ((-6, -4, 6), (5, 6, 5), (-2, 9, 3), (8, -7, 3)):
        draw.ellipse([cx + dx - s, cy + dy - s, cx + dx + s, cy + dy + s],
                     fill=MOON_SHADE)


def draw_range(draw, rng, peaks, base, dark, lit, jag):
    """A range of sharp peaks, each a triangle with a moonlit right face.

    peaks holds (x, top, slope) triples. The tallest peaks are drawn first so
    that the lower ones stand in front of them; flanks are roughened by up to
    `jag` pixels.
    """
    for px, top, slope in sorted(peaks, key=lambda p: p[1]):
        half = (base - top) / slope
        left, right = [], []
        for i in range(0, 9):
            f = i / 8
            wob = 0 if i in (0, 8) else rng.uniform(-jag, jag)
            y = top + (base - top) * f
            left.append((px - half * f + wob, y))
            right.append((px + half * f + wob, y))
        outline = list(reversed(left)) + right[1:]
        draw.polygon([(round(x), round(y)) for x, y in outline], fill=dark)
        # The lit face: from the peak along the right flank, back to a crease.
        depth = 5
        crease = (px + half * 0.22, base)
        face = right[:depth + 1] + [crease]
        draw.polygon([(round(x), round(y)) for x, y in face], fill=lit)


def draw_land(img):
    draw = ImageDraw.Draw(img)
    rng = random.Random(1913)
    far_peaks = [(-6, 196, 0.7), (54, 176, 0.8), (122, 190, 0.75),
                 (200, 166, 0.72), (262, 184, 0.8), (318, 198, 0.7),
                 (372, 186, 0.78), (438, 172, 0.74)]
    draw_range(draw, rng, far_peaks, 262, RIDGE_FAR, RIDGE_RIM, 3)
    # Mist lying in the valley.
    for y in range(252, 270):
        draw.line([(0, y), (WIDTH - 1, y)],
                  fill=MIST[0 if y < 257 or y > 265 else 1])
    mid_peaks = [(18, 246, 0.45), (96, 256, 0.4), (170, 240, 0.42),
                 (256, 254, 0.38), (350, 238, 0.44), (446, 250, 0.4)]
    draw_range(draw, rng, mid_peaks, 300, RIDGE_MID, RIDGE_MID_LIT, 2)
    near = ridge(rng, 312, 12, 0.5)
    fill_under(draw, near, RIDGE_NEAR)
    draw_keep(draw, near)
    draw_tree(draw, 402, min(near[395:410]) + 2)
    # The foreground slope runs into the panel.
    rng2 = random.Random(99)
    fill_under(draw, [min(h, 336) for h in ridge(rng2, 334, 6, 0.5)], GROUND)


def draw_tree(draw, x, y):
    """A dead, leafless tree on the near ridge."""
    rng = random.Random(5)

    def branch(x0, y0, angle, length, width):
        x1 = x0 + math.cos(angle) * length
        y1 = y0 - math.sin(angle) * length
        draw.line([(x0, y0), (x1, y1)], fill=RIDGE_NEAR, width=max(1, round(width)))
        if length < 5:
            return
        for turn in (-0.5, 0.45):
            branch(x1, y1, angle + turn + rng.uniform(-0.25, 0.25),
                   length * rng.uniform(0.62, 0.78), width * 0.6)

    branch(x, y, math.pi / 2 + 0.08, 22, 4)


def draw_keep(draw, near):
    """A ruined keep on a crag at the left, with a lit window or two."""
    base = min(near[60:130]) + 6
    crag = [(40, base + 30), (58, base - 4), (72, base - 10), (120, base - 12),
            (136, base - 2), (150, base + 30)]
    draw.polygon(crag, fill=RIDGE_NEAR)
    body = RIDGE_NEAR
    # Main tower, side tower, wall.
    draw.rectangle([82, base - 78, 100, base - 8], fill=body)
    draw.polygon([(79, base - 78), (91, base - 104), (103, base - 78)], fill=body)
    draw.rectangle([104, base - 50, 116, base - 8], fill=body)
    draw.polygon([(102, base - 50), (110, base - 66), (118, base - 50)], fill=body)
    draw.rectangle([66, base - 36, 82, base - 8], fill=body)
    for x in range(66, 82, 4):  # battlements
        draw.rectangle([x, base - 40, x + 1, base - 36], fill=body)
    draw.rectangle([120, base - 30, 128, base - 8], fill=body)
    draw.rectangle([120, base - 34, 121, base - 30], fill=body)
    draw.rectangle([126, base - 34, 127, base - 30], fill=body)
    # Windows.
    draw.rectangle([90, base - 66, 91, base - 63], fill=EMBER)
    draw.rectangle([90, base - 46, 91, base - 44], fill=EMBER_DIM)
    draw.rectangle([109, base - 38, 110, base - 36], fill=EMBER)


def centred(draw, text, fnt, cy, colour, spacing=0, cx=WIDTH // 2 - 1):
    """Draw text centred on (cx, cy) with extra letter spacing; return its box."""
    widths = [draw.textlength(ch, font=fnt) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = cx - total / 2
    top, bottom = fnt.getbbox(text)[1], fnt.getbbox(text)[3]
    y = cy - (top + bottom) / 2
    for ch, w in zip(text, widths):
        draw.text((round(x), round(y)), ch, font=fnt, fill=colour)
        x += w + spacing
    return (cx - total / 2, cy - (bottom - top) / 2, cx + total / 2,
            cy + (bottom - top) / 2)


def text_mask(text, fnt, cy, spacing=0, cx=WIDTH // 2 - 1):
    mask = Image.new("L", (WIDTH, HEIGHT), 0)
    box = centred(ImageDraw.Draw(mask), text, fnt, cy, 255, spacing, cx)
    return mask, box


def posterise(mask, levels):
    """Cut an anti-aliased mask down to a few levels to keep colours few."""
    step = 255 / (levels - 1)
    return mask.point(lambda v: int(round(round(v / step) * step)))


def draw_title(img):
    title_font = font(FONT_TITLE, 62)
    mask, box = text_mask("KELVARO", title_font, 92, spacing=5)
    mask = posterise(mask, TITLE_LEVELS)
    # A hard dark rim around the letters lifts them off the sky.
    rim = mask.filter(ImageFilter.MaxFilter(3)).point(lambda v: 255 if v > 60 else 0)
    img.paste(OUTLINE, (0, 0), rim)
    shadow = Image.new("L", mask.size, 0)
    shadow.paste(mask, (2, 2))
    img.paste(SHADOW, (0, 0), shadow)
    # Gold, light at the top of the letters and darker towards their feet.
    top, bottom = int(box[1]), int(box[3]) + 1
    gold = Image.new("RGB", mask.size, GOLD[-1])
    gd = ImageDraw.Draw(gold)
    for y in range(top, bottom + 1):
        f = (y - top) / max(1, bottom - top)
        gd.line([(0, y), (WIDTH - 1, y)], fill=GOLD[min(3, int(f * 4))])
    img.paste(gold, (0, 0), mask)

    draw = ImageDraw.Draw(img)
    sub_font = font(FONT_SMALLCAPS, 15)
    sub = "WENDRASKEL"
    mask, sbox = text_mask(sub, sub_font, 132, spacing=5)
    img.paste(SHADOW, (1, 1), posterise(mask, 4))
    img.paste(BONE, (0, 0), posterise(mask, 4))
    # Rules either side of the subtitle, ending in small diamonds.
    cy = 132
    for x0, x1, tip in ((sbox[0] - 70, sbox[0] - 14, sbox[0] - 70),
                        (sbox[2] + 14, sbox[2] + 70, sbox[2] + 70)):
        draw.line([(round(x0), cy), (round(x1), cy)], fill=BRONZE)
        tx = round(tip)
        draw.polygon([(tx - 3, cy), (tx, cy - 3), (tx + 3, cy), (tx, cy + 3)],
                     fill=GOLD[2])

    pub_font = font(FONT_SMALLCAPS, 11)
    mask, _ = text_mask("HARROWLIGHT", pub_font, 24, spacing=4)
    img.paste(BONE_DIM, (0, 0), posterise(mask, 4))


def draw_panel(img):
    draw = ImageDraw.Draw(img)
    top = 346
    draw.rectangle([0, top, WIDTH - 1, HEIGHT - 1], fill=PANEL)
    draw.line([(0, top), (WIDTH - 1, top)], fill=BRONZE_DIM)
    draw.line([(8, top + 3), (WIDTH - 11, top + 3)], fill=BRONZE)
    cx = WIDTH // 2 - 1
    draw.polygon([(cx - 7, top + 3), (cx, top - 4), (cx + 7, top + 3),
                  (cx, top + 10)], fill=PANEL, outline=BRONZE)
    draw.polygon([(cx - 3, top + 3), (cx, top), (cx + 3, top + 3),
                  (cx, top + 6)], fill=GOLD[2])


def draw_button(img, left, top, width, height, label, look):
    """Draw one button in the given look over whatever img holds there."""
    right, bottom = left + width - 1, top + height - 1
    fnt = font(FONT_BUTTON, 13)
    mask, tbox = text_mask(label, fnt, top + (height - 1) / 2, spacing=1,
                           cx=left + (width - 1) / 2)
    mask = posterise(mask, 5)

    # The plate, inside the frame, in horizontal bands.
    plate = Image.new("RGB", (width - 2, height - 2))
    pd = ImageDraw.Draw(plate)
    fills = look["fill"]
    for y in range(height - 2):
        pd.line([(0, y), (width - 3, y)], fill=fills[y * len(fills) // (height - 2)])
    # Embers glowing behind the label.
    cx = (tbox[0] + tbox[2]) / 2 - (left + 1)
    for i, colour in enumerate(look["glow"]):
        half = (tbox[2] - tbox[0]) / 2 + 18 - 9 * i
        pd.ellipse([round(cx - half), i * 2, round(cx + half), height - 3 - i * 2],
                   fill=colour)
    img.paste(plate, (left + 1, top + 1))

    draw = ImageDraw.Draw(img)
    # A one-pixel frame with its corners cut off.
    border = look["border"]
    draw.line([(left + 1, top), (right - 1, top)], fill=border)
    draw.line([(left + 1, bottom), (right - 1, bottom)], fill=border)
    draw.line([(left, top + 1), (left, bottom - 1)], fill=border)
    draw.line([(right, top + 1), (right, bottom - 1)], fill=border)
    # Small diamonds at both ends of the plate.
    cy = top + (height - 1) // 2
    for x in (left + 6, right - 6):
        draw.polygon([(x - 2, cy), (x, cy - 2), (x + 2, cy), (x, cy + 2)],
                     fill=look["mark"])

    shadow = Image.new("L", mask.size, 0)
    shadow.paste(mask, (1, 1))
    img.paste(look["shadow"], (0, 0), shadow)
    img.paste(look["text"], (0, 0), mask)


def scene():
    img = Image.new("RGB", (WIDTH, HEIGHT), SKY_TOP)
    draw_sky(img)
    draw_moon(img, *MOON_AT)
    draw_land(img)
    draw_title(img)
    draw_panel(img)
    return img


def landscape(moon):
    """The scene's sky and land without the menu's title and panel, the moon where asked."""
    img = Image.new("RGB", (WIDTH, HEIGHT), SKY_TOP)
    draw_sky(img)
    draw_moon(img, *moon)
    draw_land(img)
    return img


def wizard_picture():
    """The wizard's welcome and finish pages: the keep on its crag under the moon, with the
    game's name above, 164 x 314."""
    x0, y0, w, h = 8, 30, 164, 314
    img = landscape((x0 + 124, y0 + 96, 12))
    cx = x0 + w // 2 - 1
    title = posterise(text_mask("KELVARO", font(FONT_TITLE, 28), y0 + 34, spacing=2, cx=cx)[0],
                      TITLE_LEVELS)
    rim = title.filter(ImageFilter.MaxFilter(3)).point(lambda v: 255 if v > 60 else 0)
    img.paste(OUTLINE, (0, 0), rim)
    img.paste(GOLD[1], (0, 0), title)
    sub = posterise(text_mask("WENDRASKEL", font(FONT_SMALLCAPS, 11), y0 + 58, spacing=3,
                              cx=cx)[0], 4)
    img.paste(BONE, (0, 0), sub)
    return img.crop((x0, y0, x0 + w, y0 + h))


def header_picture():
    """The wizard's header: the moon over the far peaks with the game's name, 150 x 57."""
    x0, y0, w, h = 300, 118, 150, 57
    img = landscape((x0 + 126, y0 + 27, 11))
    title = posterise(text_mask("KELVARO", font(FONT_TITLE, 18), y0 + 29, spacing=2,
                                cx=x0 + 55)[0], TITLE_LEVELS)
    rim = title.filter(ImageFilter.MaxFilter(3)).point(lambda v: 255 if v > 60 else 0)
    img.paste(OUTLINE, (0, 0), rim)
    img.paste(GOLD[1], (0, 0), title)
    return img.crop((x0, y0, x0 + w, y0 + h))


# ---------------------------------------------------------------- BMP output

def write_bmp(path, img, palette, rle=True):
    """Write img (mode P) as an 8-bit BMP, RLE8 only when that is smaller (and allowed).

    The file carries the palette only up to the highest index it uses.
    """
    w, h = img.size
    data = list(img.getdata())
    rows = [data[y * w:(y + 1) * w] for y in range(h)]
    palette = palette[:max(data) + 1]
    plain = bmp_encode.encode(w, h, rows, palette, rle=False)
    packed = bmp_encode.encode(w, h, rows, palette, rle=True)
    best = packed if rle and len(packed) < len(plain) else plain
    with open(path, "wb") as f:
        f.write(best)
    return len(best), best is packed, len(palette)


def shared_palette(images, limit=256):
    """Map every picture onto one palette of at most `limit` colours.

    Pictures holding no more than `limit` colours between them keep them
    exactly; otherwise they are median-cut, without dithering. The colours of
    the small pictures (the buttons) come first, so that their files need
    carry only the start of the palette; each part is sorted dark to light.
    """
    strip = Image.new("RGB", (max(i.width for i in images),
                              sum(i.height for i in images)))
    y = 0
    for im in images:
        strip.paste(im, (0, y))
        y += im.height
    if len(strip.getcolors(1 << 24)) > limit:
        strip = strip.quantize(limit, method=Image.Quantize.MEDIANCUT,
                               dither=Image.Dither.NONE).convert("RGB")
    data, y = [], 0
    for im in images:
        data.append(list(strip.crop((0, y, im.width, y + im.height)).getdata()))
        y += im.height
    small = set()
    for im, pixels in zip(images, data):
        if im.size != images[0].size:
            small.update(pixels)
    rest = set(strip.getdata()) - small

    def order(c):
        return (sum(c), c)

    palette = sorted(small, key=order) + sorted(rest, key=order)
    lookup = {c: i for i, c in enumerate(palette)}
    out = []
    for im, pixels in zip(images, data):
        p = Image.new("P", im.size)
        p.putdata([lookup[c] for c in pixels])
        out.append(p)
    return palette, out


# ---------------------------------------------------------------- icon

def icon_picture():
    """The 32 x 32 sigil: a gold K inside a ring on a night-blue disc."""
    scale = 8
    size = 32 * scale
    big = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.ellipse([4, 4, size - 5, size - 5], fill=SKY_TOP + (255,),
              outline=GOLD[2] + (255,), width=14)
    d.ellipse([30, 30, size - 31, size - 31], outline=BRONZE + (255,), width=5)
    d.ellipse([52, 52, size - 53, size - 53], fill=sky_colour(0.5) + (255,))
    k_font = font(FONT_TITLE, 170)
    box = d.textbbox((0, 0), "K", font=k_font)
    x = (size - (box[2] - box[0])) / 2 - box[0]
    y = (size - (box[3] - box[1])) / 2 - box[1]
    d.text((x + 6, y + 6), "K", font=k_font, fill=SHADOW + (255,))
    d.text((x, y), "K", font=k_font, fill=GOLD[1] + (255,))
    small = big.resize((32, 32), Image.Resampling.LANCZOS)
    alpha = small.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
    rgb = Image.new("RGB", (32, 32), (0, 0, 0))
    rgb.paste(small.convert("RGB"), (0, 0), alpha)
    return rgb, alpha


def write_icon(path):
    rgb, alpha = icon_picture()
    q = rgb.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    raw = q.getpalette()
    raw += [0] * (768 - len(raw))
    pixels = list(q.getdata())
    mask = list(alpha.getdata())
    xor = bytearray()
    andmask = bytearray()
    for y in reversed(range(32)):
        xor += bytes(pixels[y * 32:(y + 1) * 32])
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (0 if mask[y * 32 + x] else 1)
        andmask += bits.to_bytes(4, "big")
    pal = b"".join(bytes((raw[3 * i + 2], raw[3 * i + 1], raw[3 * i], 0))
                   for i in range(256))
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 8, 0,
                       len(xor) + len(andmask), 0, 0, 0, 0)
    image = info + pal + bytes(xor) + bytes(andmask)
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 8, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(head + entry + image)
    return 6 + 16 + len(image)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, os.pardir, os.pardir, "launcher", "art")
    os.makedirs(out_dir, exist_ok=True)

    base = scene()
    back = base.copy()
    for _, left, top, w, h, label in BUTTONS:
        draw_button(back, left, top, w, h, label, PLAIN)

    def overlay(name, look):
        _, left, top, w, h, label = next(b for b in BUTTONS if b[0] == name)
        pic = back.copy()
        pic.paste(base.crop((left, top, left + w, top + h)), (left, top))
        draw_button(pic, left, top, w, h, label, look)
        return pic.crop((left, top, left + w, top + h))

    pictures = [
        ("back.bmp", back),
        ("start_a.bmp", overlay("start", LIT)),
        ("install.bmp", overlay("install", LIT)),
        ("readme.bmp", overlay("readme", LIT)),
        ("exit.bmp", overlay("exit", LIT)),
        ("start_b.bmp", overlay("start", GREYED)),
    ]
    if sorted(name for name, _ in pictures) != sorted(facts.PICTURES):
        sys.exit("make-art draws %s, the facts name %s"
                 % (sorted(name for name, _ in pictures), sorted(facts.PICTURES)))
    palette, indexed = shared_palette([p for _, p in pictures])
    total = 0
    for (name, _), img in zip(pictures, indexed):
        size, rle, colours = write_bmp(os.path.join(out_dir, name), img, palette)
        total += size
        print("%-12s %4dx%-4d %6d bytes %-5s %3d colours" % (
            name, img.width, img.height, size, "RLE8" if rle else "8-bit",
            colours))
    print("six bitmaps: %d bytes, %d palette entries" % (total, len(palette)))
    size = write_icon(os.path.join(out_dir, "start.ico"))
    print("start.ico    32x32     %6d bytes" % size)

    # The installer's pictures: plain 8-bit files, which the installer builder takes as they are.
    installer_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, os.pardir, os.pardir, "disc", "art")
    os.makedirs(installer_dir, exist_ok=True)
    for name, img in (("wizard.bmp", wizard_picture()), ("wizard_header.bmp", header_picture())):
        palette, (indexed,) = shared_palette([img])
        size, _, colours = write_bmp(os.path.join(installer_dir, name), indexed, palette,
                                     rle=False)
        print("%-17s %dx%d %6d bytes 8-bit %3d colours" % (name, img.width, img.height, size,
                                                          colours))


if __name__ == "__main__":
    main()
