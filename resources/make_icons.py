#!/usr/bin/env python3
"""Draws the program's icons into image/ and lists them in resources.qrc.

Standard library only. Shapes are coverage tests on a supersampled pixel grid,
so edges come out antialiased; text uses a tiny built-in bitmap font.
Run it again after changing a drawing: the output is deterministic.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # supersampling per axis

# --- PNG output -------------------------------------------------------------


def png_bytes(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- Canvas -----------------------------------------------------------------


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def blend(self, x, y, colour, cover):
        r, g, b, a = colour
        a *= cover
        if a <= 0:
            return
        dr, dg, db, da = self.px[y][x]
        out = a + da * (1 - a)
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out)

    def fill(self, inside, colour):
        """Paints colour wherever inside(x, y) holds, x and y in pixel units."""
        colour = hex_colour(colour) if isinstance(colour, str) else colour
        step = 1 / SAMPLES
        for y in range(self.size):
            for x in range(self.size):
                hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                if hits:
                    self.blend(x, y, colour, hits / SAMPLES ** 2)

    def text(self, x, y, string, colour, scale=1):
        """Writes string with its top-left corner at pixel (x, y)."""
        for ch in string:
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "X":
                        self.fill(rect(x + i * scale, y + j * scale,
                                       x + (i + 1) * scale, y + (j + 1) * scale), colour)
            x += (len(rows[0]) + 1) * scale

    def save(self, path):
        rows = [[round(c * 255) for p in line for c in p] for line in self.px]
        with open(path, "wb") as out:
            out.write(png_bytes(self.size, self.size, rows))


def text_width(string, scale=1):
    return (sum(len(FONT[ch][0]) + 1 for ch in string) - 1) * scale


# A 5-row bitmap font; glyphs have their own widths.
FONT = {
    "1": [".X", "XX", ".X", ".X", ".X"],
    "3": ["XXX", "..X", ".XX", "..X", "XXX"],
    "A": [".X.", "X.X", "XXX", "X.X", "X.X"],
    "B": ["XX.", "X.X", "XX.", "X.X", "XX."],
    "D": ["XX.", "X.X", "X.X", "X.X", "XX."],
    "I": ["X", "X", "X", "X", "X"],
    "M": ["X...X", "XX.XX", "X.X.X", "X...X", "X...X"],
    "O": [".X.", "X.X", "X.X", "X.X", ".X."],
    "W": ["X...X", "X...X", "X.X.X", "XX.XX", "X...X"],
    "Y": ["X.X", "X.X", ".X.", ".X.", ".X."],
    ":": [".", "X", ".", "X", "."],
    ".": [".", ".", ".", ".", "X"],
    ">": ["X..", ".X.", "..X", ".X.", "X.."],
    "_": ["...", "...", "...", "...", "XXX"],
}

# --- Shapes: each returns a test inside(x, y) --------------------------------


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def rounded(x0, y0, x1, y1, rad):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        dx = max(x0 + rad - x, 0, x - (x1 - rad))
        dy = max(y0 + rad - y, 0, y - (y1 - rad))
        return dx * dx + dy * dy <= rad * rad
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def segment(ax, ay, bx, by, width):
    length2 = (bx - ax) ** 2 + (by - ay) ** 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
        return (x - ax - t * (bx - ax)) ** 2 + (y - ay - t * (by - ay)) ** 2 <= width * width / 4
    return inside


def polyline(points, width):
    parts = [segment(*a, *b, width) for a, b in zip(points, points[1:])]
    return lambda x, y: any(p(x, y) for p in parts)


def arc(cx, cy, r, width, start, end):
    """Band of the given width along a circle, angles in degrees, y pointing down."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= angle <= end if start <= end else angle >= start or angle <= end
    return inside


def sector(cx, cy, r, degrees):
    """Clock-hand sector from twelve o'clock, clockwise."""
    def inside(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return False
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
        return angle <= degrees
    return inside


# --- Shared motifs ------------------------------------------------------------


def box(c, x0, y0, x1, y1, fill, border):
    """A filled rectangle with a one-pixel border inside its bounds."""
    c.fill(rect(x0, y0, x1, y1), border)
    c.fill(rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1), fill)


def lamp(size, colour, rim):
    c = Canvas(size)
    mid, r = size / 2, size / 2 - 0.5
    c.fill(disc(mid, mid, r), rim)
    c.fill(disc(mid, mid, r - 1.2), colour)
    c.fill(disc(mid - r / 3, mid - r / 3, r / 3), (1, 1, 1, 0.55))
    return c


def clock(c, ring_colour="#2a5db0"):
    c.fill(disc(8, 8, 7.5), ring_colour)
    c.fill(disc(8, 8, 6.2), "#ffffff")


def clock_hours(hours):
    c = Canvas(16)
    clock(c)
    c.fill(sector(8, 8, 6.2, hours * 30), "#8cb8f0")
    c.fill(segment(8, 8, 8, 2.8, 1.2), "#202020")
    angle = math.radians(hours * 30)
    c.fill(segment(8, 8, 8 + 4.6 * math.sin(angle), 8 - 4.6 * math.cos(angle), 1.2), "#202020")
    c.fill(disc(8, 8, 1), "#202020")
    return c


def calendar(letter):
    c = Canvas(16)
    c.fill(rounded(0.5, 0.5, 15.5, 15.5, 1.5), "#606060")
    c.fill(rect(1.5, 3.5, 14.5, 14.5), "#ffffff")
    c.fill(rect(1.5, 1.5, 14.5, 3.5), "#d03030")
    width = text_width(letter, 2)
    c.text((16 - width) // 2, 4, letter, "#303030", 2)
    return c


def wall_socket(badge, mark):
    c = Canvas(16)
    c.fill(rounded(0.5, 0.5, 15.5, 15.5, 3), "#707070")
    c.fill(rounded(1.5, 1.5, 14.5, 14.5, 2.2), "#f4f4f4")
    c.fill(disc(7.5, 7.5, 4.8), "#a0a0a0")
    c.fill(disc(7.5, 7.5, 4), "#dcdcdc")
    c.fill(disc(5.6, 7.5, 1), "#202020")
    c.fill(disc(9.4, 7.5, 1), "#202020")
    c.fill(disc(12, 12, 3.6), "#ffffff")
    c.fill(disc(12, 12, 3), badge)
    c.fill(mark, "#ffffff")
    return c


def list_page(paper, lines, border):
    c = Canvas(16)
    box(c, 2, 1, 14, 15, paper, border)
    for y in (4, 6.5, 9, 11.5):
        c.fill(rect(4.5, y, 5.5, y + 1), lines)
        c.fill(rect(6.5, y, 11.5, y + 1), lines)
    return c


def envelope(body):
    """body(canvas) paints the envelope's face inside the outline."""
    c = Canvas(16)
    c.fill(rect(0.5, 3, 15.5, 13), "#505050")
    body(c)
    c.fill(polyline([(1.5, 4), (8, 9), (14.5, 4)], 1), "#505050")
    return c


def plain_face(colour):
    return lambda c: c.fill(rect(1.5, 4, 14.5, 12), colour)


def badge_envelope(colour, mark):
    c = envelope(plain_face("#ffffff"))
    c.fill(disc(12, 11.5, 4), "#ffffff")
    c.fill(disc(12, 11.5, 3.3), colour)
    mark(c)
    return c


# --- The icons ----------------------------------------------------------------


def monitor():
    c = Canvas(16)
    c.fill(rounded(0.5, 1.5, 15.5, 12, 1.5), "#3c4650")
    c.fill(rect(2, 3, 14, 10.5), "#2f6fc8")
    c.fill(polyline([(3, 8), (5.5, 8), (7, 4.8), (8.8, 9.3), (10.3, 6.5), (13, 6.5)], 1.1), "#8cff50")
    c.fill(rect(7, 12, 9, 14), "#606a74")
    c.fill(rounded(4, 13.5, 12, 15.5, 0.8), "#3c4650")
    return c


def map_icon():
    c = Canvas(16)
    c.fill(polygon([(0.5, 3), (5.5, 1.5), (5.5, 13.5), (0.5, 15)]), "#d9c38a")
    c.fill(polygon([(5.5, 1.5), (10.5, 3), (10.5, 15), (5.5, 13.5)]), "#a8d080")
    c.fill(polygon([(10.5, 3), (15.5, 1.5), (15.5, 13.5), (10.5, 15)]), "#d9c38a")
    c.fill(segment(5.5, 1.5, 5.5, 13.5, 0.7), "#8a7a50")
    c.fill(segment(10.5, 3, 10.5, 15, 0.7), "#8a7a50")
    c.fill(polygon([(6.3, 7), (11.7, 7), (9, 12.5)]), "#d02020")
    c.fill(disc(9, 6.5, 2.8), "#d02020")
    c.fill(disc(9, 6.5, 1.1), "#ffffff")
    return c


def suffix():
    c = Canvas(16)
    c.fill(disc(2, 12, 1), "#a0a0a0")
    c.fill(disc(5, 12, 1), "#a0a0a0")
    c.text(8, 3, "A", "#202020", 2)
    return c


def mib():
    c = Canvas(16)
    c.text(1, 3, "M", "#2050a0", 2)
    c.text(13, 3, ":", "#404040", 2)
    return c


def crypt():
    c = Canvas(16)
    line = "#707070"
    c.fill(segment(3, 3, 3, 13, 1), line)
    c.fill(segment(3, 8, 9, 8, 1), line)
    c.fill(segment(3, 13, 9, 13, 1), line)
    c.fill(segment(9, 8, 13, 3, 1), line)
    c.fill(disc(3, 3, 2.2), "#2050a0")
    for x, y in ((9.5, 8), (9.5, 13), (13, 3)):
        c.fill(disc(x, y, 2), "#30a050")
    return c


def number():
    c = Canvas(16)
    c.text(1, 3, "1", "#303030", 2)
    c.text(7, 3, ".", "#303030", 2)
    c.text(10, 3, "3", "#303030", 2)
    return c


def broom():
    c = Canvas(16)
    c.fill(segment(14.5, 1.5, 7.5, 8.5, 1.6), "#8b5a2b")
    c.fill(polygon([(7, 6.5), (9.5, 9), (5, 15), (1, 11)]), "#e8c040")
    for a, b in (((7.6, 8.2), (3, 12.6)), ((8.4, 9), (4.6, 14))):
        c.fill(segment(*a, *b, 0.6), "#b08a20")
    c.fill(segment(6.6, 7.2, 9, 9.6, 1.3), "#a03020")
    return c


def clean():
    c = Canvas(16)
    along, across = (math.sqrt(0.5), -math.sqrt(0.5)), (math.sqrt(0.5), math.sqrt(0.5))

    def block(cx, cy, length, width):
        pts = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            pts.append((cx + su * length / 2 * along[0] + sv * width / 2 * across[0],
                        cy + su * length / 2 * along[1] + sv * width / 2 * across[1]))
        return polygon(pts)

    c.fill(segment(1, 15, 15, 15, 1), "#909090")
    c.fill(block(8, 8.5, 13, 7), "#505050")
    c.fill(block(9.8, 6.7, 7.5, 5.6), "#f07890")
    c.fill(block(4.9, 11.6, 3.8, 5.6), "#7ab0e8")
    return c


def clefdb():
    c = Canvas(16)
    box(c, 0.5, 1.5, 13, 12.5, "#ffffff", "#505050")
    c.fill(rect(1.5, 2.5, 12, 5), "#8fb0e0")
    for y in (5, 8):
        c.fill(rect(1.5, y, 12, y + 0.8), "#909090")
    for x in (5, 8.5):
        c.fill(rect(x, 2.5, x + 0.8, 11.5), "#909090")
    c.fill(segment(8.5, 8.5, 14.8, 14.8, 2), "#e02020")
    c.fill(segment(14.8, 8.5, 8.5, 14.8, 2), "#e02020")
    return c


def notime():
    c = Canvas(16)
    clock(c, "#808080")
    c.fill(segment(8, 8, 8, 3, 1.2), "#404040")
    c.fill(segment(8, 8, 11.5, 8, 1.2), "#404040")
    c.fill(segment(2, 14, 14, 2, 1.8), "#e02020")
    return c


def gear():
    c = Canvas(16)

    def teeth(x, y):
        dx, dy = x - 8, y - 8
        r = math.hypot(dx, dy)
        edge = 7.3 if math.cos(8 * math.atan2(dy, dx)) > 0.1 else 5.4
        return 2.4 < r <= edge

    c.fill(teeth, "#5a6878")
    c.fill(ring(8, 8, 4, 2.4), "#8a98a8")
    return c


def alert():
    c = Canvas(16)
    c.fill(polygon([(8, 0.5), (15.8, 15), (0.2, 15)]), "#8a6a00")
    c.fill(polygon([(8, 2.6), (14.2, 14), (1.8, 14)]), "#f5c820")
    c.fill(rect(7.2, 5.5, 8.8, 10.5), "#202020")
    c.fill(rect(7.2, 11.5, 8.8, 13), "#202020")
    return c


def oid():
    c = Canvas(16)
    c.fill(rounded(0.5, 4, 15.5, 12, 2), "#3f78c8")
    c.text((16 - text_width("OID")) // 2, 6, "OID", "#ffffff")
    return c


def signal():
    c = Canvas(16)
    green = "#2a8a2a"
    c.fill(disc(8, 12, 1.8), green)
    c.fill(arc(8, 12, 4.6, 1.5, 215, 325), green)
    c.fill(arc(8, 12, 8, 1.5, 215, 325), green)
    c.fill(segment(8, 12, 8, 15.5, 1.4), green)
    return c


def port():
    c = Canvas(16)
    c.fill(rounded(0.5, 1.5, 15.5, 14.5, 1.5), "#484848")
    c.fill(polygon([(3, 4), (13, 4), (13, 10), (11, 10), (11, 12.5), (5, 12.5), (5, 10), (3, 10)]), "#101010")
    for i in range(8):
        c.fill(rect(3.7 + i * 1.15, 4, 4.4 + i * 1.15, 6.3), "#e0b030")
    return c


def compass():
    c = Canvas(16)
    c.fill(disc(8, 8, 7.5), "#505050")
    c.fill(disc(8, 8, 6.5), "#f4f4f4")
    c.fill(polygon([(8, 2), (10, 8), (6, 8)]), "#e02020")
    c.fill(polygon([(6, 8), (10, 8), (8, 14)]), "#2050c0")
    c.fill(disc(8, 8, 1), "#303030")
    return c


def mib2():
    c = Canvas(16)
    c.fill(rounded(1, 1, 15.5, 15, 1), "#23468a")
    c.fill(rect(3, 1.8, 14.7, 14.2), "#3a6cc0")
    c.fill(rect(1, 12.5, 15.5, 15), "#23468a")
    c.fill(rect(3, 13, 15.5, 14.3), "#f4f4f4")
    c.text(4, 5, "MIB", "#ffffff")
    return c


def filter_icon():
    c = Canvas(16)
    c.fill(polygon([(0.5, 1.5), (15.5, 1.5), (10, 8), (10, 15), (6, 12.8), (6, 8)]), "#1d4f95")
    c.fill(polygon([(2.4, 2.5), (13.6, 2.5), (9, 7.8), (9, 13.4), (7, 12.2), (7, 7.8)]), "#4a8ae0")
    return c


def custom():
    c = Canvas(16)
    c.fill(rounded(0.5, 1.5, 15.5, 14.5, 1.5), "#7090b0")
    c.fill(rect(1.5, 4, 14.5, 13.5), "#1e262e")
    c.text(3, 6, ">", "#40e040")
    c.text(7, 6, "_", "#40e040")
    return c


def search():
    c = Canvas(16)
    c.fill(disc(6.5, 6.5, 4), (0.63, 0.78, 0.94, 0.7))
    c.fill(ring(6.5, 6.5, 5.5, 4), "#404040")
    c.fill(segment(10.5, 10.5, 14.5, 14.5, 2.6), "#806040")
    return c


def check():
    c = Canvas(16)
    c.fill(polyline([(2, 8.5), (6, 12.5), (14, 3.5)], 2.8), "#20a020")
    return c


def update():
    c = Canvas(16)
    green = "#2a8a2a"
    r = 5.3
    c.fill(arc(8, 8, r, 2.2, 60, 350), green)
    end = math.radians(350)
    ahead = math.radians(30)
    base = [(8 + (r + s) * math.cos(end), 8 + (r + s) * math.sin(end)) for s in (-3, 3)]
    tip = (8 + r * math.cos(end + ahead), 8 + r * math.sin(end + ahead))
    c.fill(polygon([base[0], base[1], tip]), green)
    return c


def copy():
    c = Canvas(16)
    box(c, 0.5, 0.5, 10.5, 11.5, "#e4e4e4", "#606060")
    box(c, 5.5, 4.5, 15.5, 15.5, "#ffffff", "#606060")
    for y in (7.5, 10, 12.5):
        c.fill(rect(8, y, 13, y + 1), "#909090")
    return c


def mess_all():
    def face(c):
        for x0, x1, colour in ((1.5, 6, "#f5d020"), (6, 10, "#e84040"), (10, 14.5, "#3a9ae0")):
            c.fill(rect(x0, 4, x1, 12), colour)
    return envelope(face)


def mess_new():
    def plus(c):
        c.fill(rect(11.4, 9.2, 12.6, 13.8), "#ffffff")
        c.fill(rect(9.7, 10.9, 14.3, 12.1), "#ffffff")
    return badge_envelope("#30a030", plus)


def mess_unique():
    return badge_envelope("#7050b0", lambda c: c.text(11, 9, "1", "#ffffff"))


def arrow(up):
    c = Canvas(16)
    top, bottom = (3, 12.5) if up else (12.5, 3)
    c.fill(polygon([(8, top), (14.5, bottom), (1.5, bottom)]), "#137a2c")
    inset = 1.6 if up else -1.6
    c.fill(polygon([(8, top + 1.7 * inset), (12.4, bottom - inset * 0.6),
                    (3.6, bottom - inset * 0.6)]), "#2fc050")
    return c


ICONS = {
    "monitor": monitor,
    "map": map_icon,
    "suffix": suffix,
    "mib": mib,
    "crypt": crypt,
    "number": number,
    "broom": broom,
    "clean": clean,
    "clefdb": clefdb,
    "notime": notime,
    "hors1": lambda: clock_hours(1),
    "hors2": lambda: clock_hours(2),
    "hors6": lambda: clock_hours(6),
    "hors12": lambda: clock_hours(12),
    "day": lambda: calendar("D"),
    "week": lambda: calendar("W"),
    "month": lambda: calendar("M"),
    "year": lambda: calendar("Y"),
    "socket": lambda: wall_socket("#30a030", disc(12, 12, 1.3)),
    "socketoff": lambda: wall_socket("#d02020", rect(10, 11.3, 14, 12.7)),
    "general": gear,
    "alert": alert,
    "oid": oid,
    "signal": signal,
    "port": port,
    "compass": compass,
    "mib2": mib2,
    "filter": filter_icon,
    "custom": custom,
    "white": lambda: list_page("#ffffff", "#808080", "#404040"),
    "black": lambda: list_page("#202020", "#e0e0e0", "#000000"),
    "gray": lambda: list_page("#a8a8a8", "#f0f0f0", "#505050"),
    "search": search,
    "check": check,
    "update": update,
    "copy": copy,
    "MessAll": mess_all,
    "MesNew": mess_new,
    "MessUni": mess_unique,
    "MesRed": lambda: envelope(plain_face("#f06060")),
    "MesBlue": lambda: envelope(plain_face("#3a9ae0")),
    "MesYellow": lambda: envelope(plain_face("#f5e040")),
    "circle_green_small": lambda: lamp(12, "#30d030", "#187018"),
    "circle_red_small": lambda: lamp(12, "#e83030", "#801010"),
    "circle_blue": lambda: lamp(16, "#2f8fe8", "#184080"),
    "circle_yellow": lambda: lamp(16, "#f5d020", "#907000"),
    "circle_red": lambda: lamp(16, "#e83030", "#801010"),
    "sort_up_green": lambda: arrow(up=True),
    "sort_down_green": lambda: arrow(up=False),
}


def write_qrc(names):
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '    <qresource prefix="/">']
    lines += ["        <file>image/%s.png</file>" % name for name in names]
    lines += ["    </qresource>", "</RCC>", ""]
    with open(os.path.join(HERE, "resources.qrc"), "w") as out:
        out.write("\n".join(lines))


def main():
    folder = os.path.join(HERE, "image")
    os.makedirs(folder, exist_ok=True)
    names = sorted(ICONS, key=str.lower)
    for name in names:
        ICONS[name]().save(os.path.join(folder, name + ".png"))
    write_qrc(names)


if __name__ == "__main__":
    main()
