#!/usr/bin/env python3
"""Writes the sample game store: a Game of the Day and three trending games, each a tiny game
with images drawn here (no art from elsewhere), and the manifests with each file's exact size.

    make-store.py [--base http://127.0.0.1:8000] [--out DIR]

--base is the address the store is served at (the manifests hold absolute file URLs); --out is
the folder to write (default: beside this script). The tree goes under
"VorstelSimulatorGameStore/" in it.
"""
import argparse
import math
import os
import struct
import urllib.parse
import zlib

STORE = "VorstelSimulatorGameStore"

# name, author, e-mail, store link, colours (background, shape), shape
GAMES = {
    "today": ("Pebble Drop", "Vorstel Samples", "samples@example.org", "com.example.pebbledrop",
              ((40, 70, 120), (250, 200, 60)), "circle"),
    "trending": [
        ("Star Hop", "Vorstel Samples", "samples@example.org", "com.example.starhop",
         ((30, 30, 60), (255, 240, 120)), "star"),
        ("Lantern", "Vorstel Samples", "", "com.example.lantern",
         ((60, 20, 20), (255, 150, 40)), "diamond"),
        ("Tiny Tide", "Vorstel Samples", "samples@example.org", "",
         ((20, 90, 110), (200, 240, 250)), "wave"),
    ],
}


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
    if shape == "diamond":
        return abs(u) + abs(v) <= 0.8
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


def project(name, shape):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<Project name="{name}" initialScreenName="Main" width="640" height="960" isLandscape="false"
         gravityX="0"
         gravityY="9.8">
  <SpriteList>
    <Sprite name="piece.png"/>
  </SpriteList>
  <ScreenList>
    <Screen name="Main" screenScaleAmount="1" screenXPos="0" screenYPos="0"
            boundedGameObjectName="None" leftBound="0" rightBound="1" topBound="0" bottomBound="1">
      <ScreenElementList>
        <ScreenElement name="Piece" mainType="ZoScreenSprite" xPos="320" yPos="200" zPos="0"
                       originalWidth="96" originalHeight="96" creationType="Located"
                       onScreenType="Camera" baseSpriteName="piece.png"/>
      </ScreenElementList>
      <ScreenECAList/>
    </Screen>
  </ScreenList>
</Project>
""".encode()


def game_info(name, author, email, link):
    return (f'<GameInfo gameName="{name}" createdBy="{author}" email="{email}" '
            f'googlePlayLink="{link}" appStoreLink="{link}"/>')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_game(root, base, folder, game, icon_name, icon_size):
    name, author, email, link, colours, shape = game
    files = {"project.xml": project(name, shape), "piece.png": icon(96, colours, shape)}
    entries = []
    for file_name, data in files.items():
        rel = f"games/{folder}/{file_name}"
        write(os.path.join(root, rel), data)
        url = base + "/" + urllib.parse.quote(rel)
        entries.append(f'    <FileEntry path="{url}" size="{len(data)}"/>')
    manifest = ("<ProjectManifest>\n  " + game_info(name, author, email, link) +
                '\n  <FileList projectFileName="project.xml">\n' + "\n".join(entries) +
                "\n  </FileList>\n</ProjectManifest>\n")
    write(os.path.join(root, STORE, folder, "files.xml"), manifest.encode())
    write(os.path.join(root, STORE, folder, icon_name), icon(icon_size, colours, shape))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--base", default="http://127.0.0.1:8000")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    base = args.base.rstrip("/")
    write_game(args.out, base, "TodaysGame", GAMES["today"], "icon.png", 256)
    names = []
    for game in GAMES["trending"]:
        write_game(args.out, base, "TrendingGames/" + game[0], game, "icon96x96.png", 96)
        names.append("  " + game_info(*game[:4]))
    listing = "<TrendingList>\n" + "\n".join(names) + "\n</TrendingList>\n"
    write(os.path.join(args.out, STORE, "TrendingGames", "files.xml"), listing.encode())


if __name__ == "__main__":
    main()
