#!/usr/bin/env python3
"""Writes the sample game store: the sample games of examples/games as the Game of the Day and
the trending games, with icons drawn here (no art from elsewhere), the manifests naming each
game file with its exact size, and the store's privacy page.

    make-store.py [--base http://127.0.0.1:8000] [--out DIR]

--base is the address the store is served at (the manifests hold absolute file URLs); --out is
the folder to write (default: beside this script). The showcase's tree goes under
"VorstelSimulatorGameStore/" in it, the games' files under "games/": in the default folder that
is a link to examples/games, elsewhere a copy of the files the games' manifests list.
"""
import argparse
import math
import os
import shutil
import struct
import urllib.parse
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
GAMES_DIR = os.path.join(os.path.dirname(HERE), "games")
STORE = "VorstelSimulatorGameStore"
PRIVACY = "privacy.html"

# The game folder of examples/games, its store link, its icon's colours (background, shape)
# and shape. The first is the Game of the Day, the others are trending in this order.
GAMES = [
    ("bounce", "com.example.bounce", ((28, 28, 40), (230, 80, 40)), "circle"),
    ("catch", "com.example.catch", ((20, 20, 50), (250, 210, 40)), "star"),
    ("pop", "com.example.pop", ((30, 90, 150), (200, 240, 255)), "ring"),
    ("glide", "com.example.glide", ((20, 40, 70), (90, 160, 70)), "wave"),
]

PRIVACY_PAGE = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Privacy Policy</title></head>
<body>
<h1>Privacy Policy</h1>
<p>This is the sample game store of Vorstel Simulator, served on this computer only (loopback)
by <code>scripts/run.sh</code>. It keeps no record of who fetches its games, sets no cookies and
sends nothing anywhere.</p>
<p>Questions: <a href="mailto:contact@example.com">contact@example.com</a>.</p>
</body>
</html>
"""


def png(width, height, pixel):
    """A PNG of RGBA pixels given by pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def inside(shape, u, v):
    """Whether (u, v) in -1..1 lies inside the shape."""
    if shape == "circle":
        return u * u + v * v <= 0.55
    if shape == "ring":
        return 0.3 <= u * u + v * v <= 0.55 or math.hypot(u + 0.3, v + 0.3) <= 0.12
    if shape == "wave":
        return v > 0.25 * math.sin(u * 4) and v < 0.7
    # star: five points
    angle = math.atan2(v, u)
    r = math.hypot(u, v)
    return r <= 0.45 + 0.35 * abs(math.cos(2.5 * angle))


def icon(size, colours, shape):
    back, front = colours

    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        return (*front, 255) if inside(shape, u, v) else (*back, 255)

    return png(size, size, pixel)


def read_game(folder):
    """The game's name, author and e-mail, its project file and its files, from its manifest."""
    root = ET.parse(os.path.join(GAMES_DIR, folder, "files.xml")).getroot()
    info, files = root[0], root[1]
    names = [f.get("name") for f in files if f.get("name") != "files.xml"]
    return (info.get("gameName"), info.get("createdBy"), info.get("email"),
            files.get("projectFileName"), names)


def game_info(name, author, email, link):
    return (f'<GameInfo gameName="{name}" createdBy="{author}" email="{email}" '
            f'googlePlayLink="{link}" appStoreLink="{link}"/>')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def serve_games(out):
    """Makes OUT/games hold the games' files: a link in the default folder, else copies."""
    served = os.path.join(out, "games")
    if os.path.realpath(out) == HERE:
        if not os.path.islink(served):
            os.symlink(os.path.join("..", "games"), served)
        return
    for folder, *_ in GAMES:
        *_, names = read_game(folder)
        os.makedirs(os.path.join(served, folder), exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(GAMES_DIR, folder, name),
                            os.path.join(served, folder, name))


def write_game(out, base, store_folder, game, icon_name, icon_size):
    folder, link, colours, shape = game
    name, author, email, project, names = read_game(folder)
    entries = []
    for file_name in names:
        size = os.path.getsize(os.path.join(GAMES_DIR, folder, file_name))
        url = base + "/" + urllib.parse.quote(f"games/{folder}/{file_name}")
        entries.append(f'    <FileEntry path="{url}" size="{size}"/>')
    manifest = ("<ProjectManifest>\n  " + game_info(name, author, email, link) +
                f'\n  <FileList projectFileName="{project}">\n' + "\n".join(entries) +
                "\n  </FileList>\n</ProjectManifest>\n")
    write(os.path.join(out, STORE, store_folder, "files.xml"), manifest.encode())
    write(os.path.join(out, STORE, store_folder, icon_name), icon(icon_size, colours, shape))
    return game_info(name, author, email, link), name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", default="http://127.0.0.1:8000")
    parser.add_argument("--out", default=HERE)
    args = parser.parse_args()
    base = args.base.rstrip("/")
    # Written afresh, so that a game taken out of the list leaves no folder behind.
    shutil.rmtree(os.path.join(args.out, STORE), ignore_errors=True)
    serve_games(args.out)
    write_game(args.out, base, "TodaysGame", GAMES[0], "icon.png", 256)
    listed = []
    for game in GAMES[1:]:
        name = read_game(game[0])[0]
        info, _ = write_game(args.out, base, "TrendingGames/" + name, game, "icon96x96.png", 96)
        listed.append("  " + info)
    listing = "<TrendingList>\n" + "\n".join(listed) + "\n</TrendingList>\n"
    write(os.path.join(args.out, STORE, "TrendingGames", "files.xml"), listing.encode())
    write(os.path.join(args.out, PRIVACY), PRIVACY_PAGE.encode())


if __name__ == "__main__":
    main()
