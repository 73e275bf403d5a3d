#!/usr/bin/env python3
"""Checks that every game the run command shows plays.

Runs `./scripts/run.sh --headless --script FILE` (the sample store on a free port, the cloud
stand-in over examples/cloud/, a fresh data folder) with a script written here: past the
onboarding to the showcase, then the Game of the Day and each trending game, then My Games
(connected through the stand-in) and each of its games. Every game is started from the app's
own list and turned once when its project is a landscape one; then no turn-the-device overlay
may be left, and the game must change what it shows both on its own and after a tap in the
middle of the screen, within 4 s each (two screenshots that differ). Leaving it (the back key)
must lead back to the list, turned back when the game was turned. The lists the app shows must
be the lists played, so no game is left out. Last, the user menu's Contact must mail a sample
address and its privacy page must load in the web pop-up, and a My Games publish request must
mail one too.

    scripts/check-games-play.py        (exit status 0 when every check holds)
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STORE = os.path.join(ROOT, "examples", "store")
CLOUD = os.path.join(ROOT, "examples", "cloud")
PLAY_MS = 4000
# From the tap that starts a game to its first look: the files come over loopback (some 200 ms
# of the virtual clock) and the game screen waits its second before the first screen; the
# rest is room for a slow machine, where each frame's network poll finds less done.
START_MS = 5000
PORTRAIT = (640, 1136)  # the content of the default device


def landscape(project):
    # As the project reader takes it: only exactly "false" makes a portrait game.
    return ET.parse(project).getroot().get("isLandscape") != "false"


def store_game(manifest):
    """(name, whether landscape) of a showcase manifest; its files lie under examples/store."""
    root = ET.parse(manifest).getroot()
    name, files = root[0].get("gameName"), root[1]
    project = files.get("projectFileName")
    for entry in files:
        path = urllib.parse.unquote(urllib.parse.urlsplit(entry.get("path")).path)
        if path.rsplit("/", 1)[-1] == project:
            return name, landscape(os.path.join(STORE, path.lstrip("/")))
    raise SystemExit(f"{manifest}: no file entry for the project file {project}")


def showcase_games():
    tree = os.path.join(STORE, "VorstelSimulatorGameStore")
    today = store_game(os.path.join(tree, "TodaysGame", "files.xml"))
    listing = ET.parse(os.path.join(tree, "TrendingGames", "files.xml")).getroot()
    trending = [store_game(os.path.join(tree, "TrendingGames", info.get("gameName"), "files.xml"))
                for info in listing]
    return today, trending


def cloud_games():
    games = []
    for name in sorted(os.listdir(CLOUD)):
        manifest = os.path.join(CLOUD, name, "files.xml")
        if os.path.isfile(manifest):
            project = ET.parse(manifest).getroot().get("projectFileName")
            games.append((name, landscape(os.path.join(CLOUD, name, project))))
    return games


class Script:
    """The steps, and for each `state` line the check it must pass."""

    def __init__(self, shots):
        self.lines, self.checks, self.shots, self.pairs = [], [], shots, []

    def step(self, *lines):
        self.lines.extend(lines)

    def state(self, what, check):
        self.lines.append("state")
        self.checks.append((what, check))

    def play(self, name, start, is_landscape, browser):
        """Starts a game by `start`, plays it on its own and after a tap, and leaves it."""
        self.step(*start, f"wait {START_MS}")
        if is_landscape:
            self.step("rotate", "wait 1000")
        self.state(f"{name} started", lambda s: (
            s["screen"] == "SimulatorGame" and s["game"] is not None and
            s["game"]["screen"] is not None and not s["orientationOverlay"]))
        w, h = PORTRAIT[::-1] if is_landscape else PORTRAIT
        # A step's file name ends at a blank.
        shot = [os.path.join(self.shots, f"{name.replace(' ', '-')}-{i}.png") for i in range(3)]
        self.step(f"screenshot {shot[0]}", f"wait {PLAY_MS}", f"screenshot {shot[1]}",
                  f"tap {w / 2:g} {h / 2:g}", f"wait {PLAY_MS - 2 * 1000 / 60:.0f}",
                  f"screenshot {shot[2]}")
        self.pairs += [(f"{name} on its own", shot[0], shot[1]),
                       (f"{name} after a tap", shot[1], shot[2])]
        self.state(f"{name} still playing", lambda s: s["screen"] == "SimulatorGame")
        self.step("key back", "wait 1000")
        if is_landscape:
            self.step("rotate", "wait 500")
        self.state(f"back from {name}", lambda s: (
            s["screen"] == browser and not s["orientationOverlay"]))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    (today, today_landscape), trending = showcase_games()
    cloud = cloud_games()
    port = free_port()
    work = tempfile.mkdtemp(prefix="games-play-")
    script = Script(work)

    script.step("wait 1500", "tap 320 953", "wait 2500")  # the onboarding's Skip
    script.state("the showcase lists the store's games", lambda s: (
        s["screen"] == "Games" and s["showcase"]["todaysGame"]["gameName"] == today and
        s["showcase"]["trending"] == [name for name, _ in trending]))
    script.play(today, ["tap-text PLAY GAME"], today_landscape, "Games")
    for name, is_landscape in trending:
        # The last rows lie under the banner until the list is scrolled.
        script.play(name, ["drag 320 900 320 500", "wait 1000", f"tap-text {name}"],
                    is_landscape, "Games")

    # The My Games tab, then its connect button (an image): the stand-in signs in at once.
    script.step("tap 192 50", "wait 1500", "tap 320 325", "wait 2500")
    script.state("My Games lists the cloud folder's games", lambda s: (
        s["screen"] == "Simulator" and s["myGames"]["signedIn"] and
        s["myGames"]["games"] == [name for name, _ in cloud]))
    for name, is_landscape in cloud:
        script.play(name, [f"tap-text {name}"], is_landscape, "Simulator")

    # The first game's menu (its row's "more" button): a publish request by mail.
    script.step("tap 592 270", "wait 800", "tap-text Request Publish", "wait 800")
    script.state("a publish request mails the sample address", lambda s: any(
        e.get("name") == "mail" and e["lists"]["to"] == ["publish@example.com"]
        for e in s["platformLog"]))
    script.step("tap-text Cancel", "wait 500")

    script.step("tap 576 50", "wait 1000", "tap-text Contact", "wait 500")
    script.state("Contact mails the sample address", lambda s: any(
        e.get("name") == "mail" and e["lists"]["to"] == ["contact@example.com"]
        for e in s["platformLog"]))
    script.step("tap-text Cancel", "wait 500", "tap-text Privacy Policy", "wait 1500")
    script.state("the privacy page loads", lambda s: (
        s["webPopup"] is not None and s["webPopup"]["state"] == "loaded" and
        s["webPopup"]["host"] == f"http://127.0.0.1:{port}"))

    path = os.path.join(work, "play.script")
    with open(path, "w") as f:
        f.write("\n".join(script.lines) + "\n")
    env = dict(os.environ, VS_STORE_PORT=str(port), SDL_VIDEODRIVER="dummy",
               SDL_AUDIODRIVER="dummy")
    run = subprocess.run(
        [os.path.join(ROOT, "scripts", "run.sh"), "--headless", "--script", path, "--data-dir",
         os.path.join(work, "data")],
        cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        timeout=600)
    states = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]

    failures = []
    if run.returncode != 0:
        failures.append(f"the run command ended with status {run.returncode}")
    for i, (what, check) in enumerate(script.checks):
        if i >= len(states):
            failures.append(f"{what}: no state line")
        elif not check(states[i]):
            failures.append(f"{what}: not so in {json.dumps(states[i])[:600]}")
    for what, before, after in script.pairs:
        if not (os.path.isfile(before) and os.path.isfile(after)):
            failures.append(f"{what}: no screenshot")
        elif open(before, "rb").read() == open(after, "rb").read():
            failures.append(f"{what}: the screen did not change in {PLAY_MS} ms "
                            f"({os.path.basename(before)}, {os.path.basename(after)})")
    played = 1 + len(trending) + len(cloud)
    if failures:
        sys.stderr.write(run.stderr[-4000:] + "\n")
        for f in failures:
            print("FAIL " + f)
        print(f"check-games-play: {len(failures)} failed; screenshots and script in {work}")
        return 1
    subprocess.run(["rm", "-rf", work], check=False)
    print(f"check-games-play: all {played} games started, played and left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
