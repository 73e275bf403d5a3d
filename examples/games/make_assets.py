#!/usr/bin/env python3
"""Draws the sample games' images and synthesises their sounds (our own art: flat shapes and
short tones), so that every file of examples/games can be made again from this script.

Usage: examples/games/make_assets.py   (writes into the game folders beside it)
"""
import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, w, h, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def tone(path, freqs, ms=150, rate=22050):
    """Writes a 16-bit mono WAV of the frequencies one after another, fading out."""
    frames = bytearray()
    per = int(rate * ms / 1000 / len(freqs))
    for f in freqs:
        for i in range(per):
            amp = 0.4 * (1 - i / per)
            frames.extend(struct.pack("<h", int(32767 * amp * math.sin(2 * math.pi * f * i / rate))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def solid(rgb):
    return lambda x, y: (*rgb, 255)


def disc(size, rgb):
    r = size / 2
    return lambda x, y: (*rgb, 255 if math.hypot(x + 0.5 - r, y + 0.5 - r) <= r else 0)


def star(size, rgb):
    c = size / 2

    def px(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        ang = math.atan2(dy, dx)
        reach = c * (0.55 + 0.45 * abs(math.cos(2.5 * ang)))
        return (*rgb, 255 if math.hypot(dx, dy) <= reach else 0)

    return px


def hero_sheet(x, y):
    # Four 32 x 32 frames side by side: a figure whose legs swing from frame to frame.
    frame, fx = divmod(x, 32)
    body = 10 <= fx < 22 and 4 <= y < 20
    legs = 20 <= y < 30 and (abs(fx - (12 + 2 * frame)) < 2 or abs(fx - (20 - 2 * frame)) < 2)
    return (40, 90, 200, 255) if body or legs else (0, 0, 0, 0)


def ring(size, rim, inside):
    # A bubble: a bright rim around a see-through middle, with a glint at the upper left.
    r = size / 2

    def px(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return (0, 0, 0, 0)
        if math.hypot(x + 0.5 - r * 0.6, y + 0.5 - r * 0.6) <= r * 0.18:
            return (255, 255, 255, 255)
        return (*rim, 255) if d > r - size / 10 else (*inside, 90)

    return px


def gradient(top, bottom, h):
    def px(x, y):
        t = y / (h - 1)
        return (*(round(a + (b - a) * t) for a, b in zip(top, bottom)), 255)

    return px


def main():
    bounce = os.path.join(HERE, "bounce")
    png(os.path.join(bounce, "ball.png"), 64, 64, disc(64, (230, 80, 40)))
    png(os.path.join(bounce, "floor.png"), 64, 8, solid((60, 60, 60)))
    tone(os.path.join(bounce, "start.wav"), [440, 660])
    tone(os.path.join(bounce, "bounce.wav"), [220], ms=80)

    glide = os.path.join(HERE, "glide")
    png(os.path.join(glide, "hero.png"), 128, 32, hero_sheet)
    png(os.path.join(glide, "ground.png"), 64, 8, solid((90, 160, 70)))
    png(os.path.join(glide, "flag.png"), 16, 48, solid((240, 200, 30)))
    tone(os.path.join(glide, "wind.wav"), [330, 350, 330], ms=300)

    catch = os.path.join(HERE, "catch")
    png(os.path.join(catch, "star.png"), 40, 40, star(40, (250, 210, 40)))
    png(os.path.join(catch, "basket.png"), 64, 16, solid((140, 90, 40)))
    tone(os.path.join(catch, "ding.wav"), [880, 1320], ms=120)

    pop = os.path.join(HERE, "pop")
    os.makedirs(pop, exist_ok=True)
    png(os.path.join(pop, "water.png"), 40, 71, gradient((30, 90, 150), (8, 30, 70), 71))
    png(os.path.join(pop, "bubble.png"), 80, 80, ring(80, (200, 240, 255), (150, 210, 240)))
    tone(os.path.join(pop, "pop.wav"), [1200, 600], ms=90)


if __name__ == "__main__":
    main()
