#!/usr/bin/env python3
"""Draws Tarrock's pictures and writes them as BMP and ICO files.

    python3 tools/make_images.py [output folder]

The default output folder is modpack_installer/resources/images/. Everything
is drawn here pixel by pixel (Python standard library only); the files it
writes are committed beside the resource script that uses them.

Caption-button bitmaps (17 x 14): a raised button face, grey with a black
glyph (normal) or dark blue with a white glyph (hot). The caption buttons draw
magenta (255, 0, 255) see-through, so no picture here may contain it, and no
palette written here holds it either.
"""

import os
import struct
import sys

MAGENTA = (255, 0, 255)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SILVER = (192, 192, 192)
GREY = (128, 128, 128)
NAVY = (0, 0, 128)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
OLIVE = (128, 128, 0)
MAROON = (128, 0, 0)
RED = (255, 0, 0)

# The 16 colours of the classic VGA palette, with magenta's place taken by a
# light grey so that the key colour cannot appear in a 4-bit picture.
PALETTE_16 = [
    BLACK, MAROON, (0, 128, 0), OLIVE, NAVY, (128, 0, 128), (0, 128, 128), SILVER,
    GREY, RED, (0, 255, 0), YELLOW, BLUE, (224, 224, 224), (0, 255, 255), WHITE,
]


def palette_256():
    """The 16 colours above, a 6x6x6 colour cube without magenta, then greys."""
    colours = list(PALETTE_16)
    for r in range(6):
        for g in range(6):
            for b in range(6):
                c = (r * 51, g * 51, b * 51)
                if c != MAGENTA and c not in colours:
                    colours.append(c)
    level = 8
    while len(colours) < 256:
        c = (level, level, level)
        if c not in colours:
            colours.append(c)
        level += 1
    assert len(colours) == 256 and MAGENTA not in colours
    return colours


class Canvas:
    """A width x height grid of RGB tuples (None = transparent, icons only)."""

    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def art(self, x0, y0, rows, colours):
        """Stamps character art: each character maps to a colour; '.' is skipped."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + dx, y0 + dy, colours[ch])

    def outline(self, colour):
        """Gives every opaque pixel next to a transparent one (or the edge) the colour."""
        edge = []
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y][x] is None:
                    continue
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if not (0 <= nx < self.width and 0 <= ny < self.height) or self.px[ny][nx] is None:
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.px[y][x] = colour


# ---------------------------------------------------------------------------
# File writers


def _row_bytes(indices, bpp):
    out = bytearray()
    if bpp == 8:
        out.extend(indices)
    elif bpp == 4:
        for i in range(0, len(indices), 2):
            hi = indices[i]
            lo = indices[i + 1] if i + 1 < len(indices) else 0
            out.append((hi << 4) | lo)
    elif bpp == 1:
        for i in range(0, len(indices), 8):
            byte = 0
            for bit, v in enumerate(indices[i:i + 8]):
                byte |= (v & 1) << (7 - bit)
            out.append(byte)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def _pixel_rows(canvas, palette, bpp, transparent_index=0):
    """Bottom-up rows of palette indices packed at bpp bits."""
    lookup = {c: i for i, c in enumerate(palette)}
    rows = []
    for y in reversed(range(canvas.height)):
        indices = []
        for x in range(canvas.width):
            c = canvas.get(x, y)
            if c is None:
                indices.append(transparent_index)
            else:
                if c not in lookup:
                    raise ValueError(f"colour {c} is not in the palette")
                indices.append(lookup[c])
        rows.append(_row_bytes(indices, bpp))
    return b"".join(rows)


def _info_header(width, height, bpp, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size,
                       2835, 2835, colours, 0)


def _palette_bytes(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)


def bmp_bytes(canvas, bpp):
    palette = PALETTE_16 if bpp == 4 else palette_256()
    for row in canvas.px:
        for c in row:
            if c is None or c == MAGENTA:
                raise ValueError("bitmaps must be opaque and free of magenta")
    pixels = _pixel_rows(canvas, palette, bpp)
    info = _info_header(canvas.width, canvas.height, bpp, len(pixels), len(palette))
    pal = _palette_bytes(palette)
    offset = 14 + len(info) + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pal + pixels


def ico_bytes(canvases):
    """A 16-colour icon with one image per canvas; None pixels are transparent."""
    images = []
    for canvas in canvases:
        xor = _pixel_rows(canvas, PALETTE_16, 4)
        mask_rows = []
        for y in reversed(range(canvas.height)):
            bits = [1 if canvas.get(x, y) is None else 0 for x in range(canvas.width)]
            mask_rows.append(_row_bytes(bits, 1))
        and_mask = b"".join(mask_rows)
        info = _info_header(canvas.width, canvas.height * 2, 4, len(xor) + len(and_mask), 0)
        images.append(info + _palette_bytes(PALETTE_16) + xor + and_mask)
    out = bytearray(struct.pack("<HHH", 0, 1, len(canvases)))
    offset = 6 + 16 * len(canvases)
    for canvas, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.width, canvas.height, 16, 0, 1, 4,
                           len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


# ---------------------------------------------------------------------------
# Caption-button bitmaps

BUTTON_W, BUTTON_H = 17, 14

# Glyphs of 14 x 11 pixels, placed on the face inside the raised edges.
GLYPH_OK = [
    "..............",
    "..............",
    "..###..##..##.",
    ".##.##.##.##..",
    ".##.##.####...",
    ".##.##.###....",
    ".##.##.####...",
    ".##.##.##.##..",
    "..###..##..##.",
    "..............",
    "..............",
]

GLYPH_INSTALL = [  # an arrow pointing down into a tray
    "......##......",
    "......##......",
    "......##......",
    "......##......",
    "...########...",
    "....######....",
    ".#...####...#.",
    ".#....##....#.",
    ".#..........#.",
    ".############.",
    "..............",
]

GLYPH_UNINSTALL = [  # an arrow pointing up out of a tray
    "......##......",
    ".....####.....",
    "....######....",
    "...########...",
    "......##......",
    "......##......",
    ".#....##....#.",
    ".#....##....#.",
    ".#..........#.",
    ".############.",
    "..............",
]

GLYPH_HELP = [  # a question mark
    ".....####.....",
    "....##..##....",
    "....##..##....",
    "........##....",
    ".......##.....",
    "......##......",
    "......##......",
    "..............",
    "......##......",
    "......##......",
    "..............",
]


def button(glyph, hot):
    """A raised caption-button face with the glyph on it."""
    face = NAVY if hot else SILVER
    ink = WHITE if hot else BLACK
    c = Canvas(BUTTON_W, BUTTON_H, face)
    # Raised edge: light top and left, shadow and dark shadow bottom and right.
    c.rect(0, 0, BUTTON_W - 2, 0, WHITE)
    c.rect(0, 0, 0, BUTTON_H - 2, WHITE)
    c.rect(1, BUTTON_H - 2, BUTTON_W - 2, BUTTON_H - 2, GREY)
    c.rect(BUTTON_W - 2, 1, BUTTON_W - 2, BUTTON_H - 2, GREY)
    c.rect(0, BUTTON_H - 1, BUTTON_W - 1, BUTTON_H - 1, BLACK)
    c.rect(BUTTON_W - 1, 0, BUTTON_W - 1, BUTTON_H - 1, BLACK)
    c.art(1, 1, glyph, {"#": ink})
    return c


# ---------------------------------------------------------------------------
# A tiny proportional pixel font for the folder tree: caps 7 rows high, the
# x-height 5 rows, descenders 2 rows below the baseline (row 6).

FONT = {
    " ": ["..", "..", "..", "..", "..", "..", "..", "..", ".."],
    "A": ["..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#", ".....", "....."],
    "C": [".###", "#...", "#...", "#...", "#...", "#...", ".###", "....", "...."],
    "D": ["###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###.", "....", "...."],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "####", "....", "...."],
    "G": [".###.", "#....", "#....", "#.###", "#...#", "#...#", ".###.", ".....", "....."],
    "H": ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "....", "...."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###", "...", "..."],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "####", "....", "...."],
    "S": [".###", "#...", "#...", ".##.", "...#", "...#", "###.", "....", "...."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".....", "....."],
    "a": ["....", "....", ".###", "...#", ".###", "#..#", ".###", "....", "...."],
    "c": ["...", "...", ".##", "#..", "#..", "#..", ".##", "...", "..."],
    "d": ["...#", "...#", ".###", "#..#", "#..#", "#..#", ".###", "....", "...."],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###", "....", "...."],
    "f": ["..#", ".#.", "###", ".#.", ".#.", ".#.", ".#.", "...", "..."],
    "g": ["....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", ".##."],
    "i": ["#", ".", "#", "#", "#", "#", "#", ".", "."],
    "k": ["#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#", "....", "...."],
    "m": [".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#", "....", "...."],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##.", "....", "...."],
    "p": ["....", "....", "###.", "#..#", "#..#", "#..#", "###.", "#...", "#..."],
    "r": ["...", "...", "#.#", "##.", "#..", "#..", "#..", "...", "..."],
    "s": ["...", "...", ".##", "#..", ".#.", "..#", "##.", "...", "..."],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#", "...", "..."],
    "u": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###", "....", "...."],
    "v": [".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", ".....", "....."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", ".....", "....."],
    "y": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###", "...#", ".##."],
}


def text_width(text):
    return sum(len(FONT[ch][0]) + 1 for ch in text) - 1


def draw_text(canvas, x, y, text, colour):
    """Draws the text with its top (cap height) at row y."""
    for ch in text:
        glyph = FONT[ch]
        canvas.art(x, y, glyph, {"#": colour})
        x += len(glyph[0]) + 1


# ---------------------------------------------------------------------------
# The folder tree of the Instructions dialog (122 x 191, 16 colours)

FOLDER_CLOSED = [
    ".kkkk.........",
    "kyyyyk........",
    "kYYYYYkkkkkkk.",
    "kYWWWWWWWWWWYk",
    "kYWYYYYYYYYYOk",
    "kYWYYYYYYYYYOk",
    "kYWYYYYYYYYYOk",
    "kYWYYYYYYYYYOk",
    "kYOOOOOOOOOOOk",
    ".kkkkkkkkkkkkk",
]

FOLDER_OPEN = [
    ".kkkk.........",
    "kyyyyk........",
    "kYYYYYkkkkkk..",
    "kYOOOOOOOOOYk.",
    "kYOkkkkkkkkkkk",
    "kYkWWWWWWWWWYk",
    "kOkWYYYYYYYYk.",
    "kkWYYYYYYYYOk.",
    "kkYOOOOOOOOk..",
    ".kkkkkkkkkkk..",
]

FOLDER_COLOURS = {"k": BLACK, "y": WHITE, "Y": YELLOW, "W": WHITE, "O": OLIVE}

TREE_W, TREE_H = 122, 191
LINE_H = 15
INDENT = 16


def dotted_v(c, x, y0, y1):
    for y in range(y0, y1 + 1):
        if y % 2 == 0:
            c.set(x, y, GREY)


def dotted_h(c, x0, x1, y):
    for x in range(x0, x1 + 1):
        if x % 2 == 0:
            c.set(x, y, GREY)


def expander(c, cx, cy):
    """An opened node's box: a grey square with a minus sign."""
    c.rect(cx - 4, cy - 4, cx + 4, cy + 4, GREY)
    c.rect(cx - 3, cy - 3, cx + 3, cy + 3, WHITE)
    c.rect(cx - 2, cy, cx + 2, cy, BLACK)


def folder_tree():
    c = Canvas(TREE_W, TREE_H, WHITE)
    # (level, name, opened, selected)
    entries = [
        (0, "Age of Empires II", True, False),
        (1, "Ai", False, False),
        (1, "Campaign", False, False),
        (1, "Data", False, False),
        (1, "History", False, False),
        (1, "Learn", False, False),
        (1, "modpack", True, False),
        (2, "snow", False, True),
        (1, "SaveGame", False, False),
        (1, "Scenario", False, False),
        (1, "Sound", False, False),
        (1, "Taunt", False, False),
    ]
    top = (TREE_H - LINE_H * len(entries)) // 2
    box_x = [6 + INDENT * level for level in range(3)]   # centre of a level's expander column
    centre = [top + LINE_H * i + LINE_H // 2 for i in range(len(entries))]

    # Vertical connectors: from a parent's row down to the row of its last child.
    def last_child(index):
        level = entries[index][0]
        last = None
        for j in range(index + 1, len(entries)):
            if entries[j][0] <= level:
                break
            if entries[j][0] == level + 1:
                last = j
        return last

    for i, (level, _, opened, _) in enumerate(entries):
        if opened:
            j = last_child(i)
            dotted_v(c, box_x[level + 1], centre[i] + 5, centre[j])
    for i, (level, _, opened, _) in enumerate(entries):
        cy = centre[i]
        if level > 0:
            dotted_h(c, box_x[level], box_x[level] + 7, cy)
        if opened:
            expander(c, box_x[level], cy)
        fx = box_x[level] + 8
        c.art(fx, cy - 5, FOLDER_OPEN if opened else FOLDER_CLOSED, FOLDER_COLOURS)
        tx = fx + 17
        name = entries[i][1]
        if entries[i][3]:
            c.rect(tx - 2, cy - 6, tx + text_width(name) + 1, cy + 6, NAVY)
            draw_text(c, tx, cy - 4, name, WHITE)
        else:
            draw_text(c, tx, cy - 4, name, BLACK)
        assert tx + text_width(name) < TREE_W, name
    return c


# ---------------------------------------------------------------------------
# The program icon: a castle tower with a red flag (32 x 32 and 16 x 16)

def tower_icon(size):
    c = Canvas(size, size, None)
    if size == 32:
        c.rect(16, 0, 16, 8, BLACK)             # flag pole
        c.rect(17, 1, 23, 5, RED)               # flag
        c.rect(5, 8, 9, 11, SILVER)             # merlons
        c.rect(14, 8, 18, 11, SILVER)
        c.rect(22, 8, 26, 11, SILVER)
        c.rect(5, 12, 26, 15, SILVER)           # parapet
        c.rect(8, 16, 23, 31, SILVER)           # body
        for y in (19, 23, 27):                  # mortar lines
            c.rect(9, y, 22, y, GREY)
        for i, y in enumerate(range(16, 31, 4)):
            for x in range(10 + (i % 2) * 3, 23, 6):
                c.rect(x, y, x, min(y + 3, 30), GREY)
        c.rect(6, 13, 25, 13, GREY)
        c.rect(15, 17, 16, 20, BLACK)           # window
        c.rect(13, 25, 18, 31, NAVY)            # door
        c.rect(14, 24, 17, 24, NAVY)
        c.outline(BLACK)
        c.rect(16, 0, 16, 8, BLACK)
    else:
        c.art(0, 0, [
            "........kRRRRR..",
            "........kRRRRR..",
            "........k.......",
            "........k.......",
            ".kkkk..kkk..kkkk",
            ".kSSk.kkSkk.kSSk",
            ".kSSkkkSSSkkkSSk",
            ".kSSSSSSSSSSSSSk",
            ".kkGGGGGGGGGGGkk",
            "...kSSSSSSSSSk..",
            "...kSSSkkSSSSk..",
            "...kGGGGGGGGGk..",
            "...kSSSSSSSSSk..",
            "...kSSSNNNSSSk..",
            "...kSSSNNNSSSk..",
            "...kkkkkkkkkkk..",
        ], {"k": BLACK, "R": RED, "S": SILVER, "G": GREY, "N": NAVY})
    return c


# ---------------------------------------------------------------------------

BUTTONS = [
    # (file, resource, glyph, hot, bits per pixel)
    ("install_hot.bmp", 139, GLYPH_INSTALL, True, 8),
    ("install.bmp", 140, GLYPH_INSTALL, False, 4),
    ("exit.bmp", 141, GLYPH_OK, False, 8),
    ("exit_hot.bmp", 142, GLYPH_OK, True, 8),
    ("uninstall.bmp", 143, GLYPH_UNINSTALL, False, 8),
    ("uninstall_hot.bmp", 144, GLYPH_UNINSTALL, True, 8),
    ("help_hot.bmp", 145, GLYPH_HELP, True, 8),
    ("help.bmp", 146, GLYPH_HELP, False, 8),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "modpack_installer", "resources", "images")
    out_dir = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out_dir, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)

    for name, _, glyph, hot, bpp in BUTTONS:
        write(name, bmp_bytes(button(glyph, hot), bpp))
    write("folder_tree.bmp", bmp_bytes(folder_tree(), 4))
    write("tarrock.ico", ico_bytes([tower_icon(32), tower_icon(16)]))


if __name__ == "__main__":
    main()
