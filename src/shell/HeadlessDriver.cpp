#include "shell/HeadlessDriver.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "browsers/ScreenSimulator.h"
#include "browsers/ShowcaseState.h"
#include "platform/render/HeadlessRenderer.h"
#include "screens/ScreenState.h"
#include "shell/App.h"
#include "shell/GameSteps.h"
#include "shell/Overlays.h"
#include "shell/ServiceSteps.h"
#include "shell/TapText.h"

namespace vs {

nlohmann::ordered_json appState(App& a) {
  nlohmann::ordered_json s;
  s["screen"] = a.g.mCurrentScreenName;
  s["content"] = {{"width", a.stage->contentWidth()}, {"height", a.stage->contentHeight()}};
  s["scaleMode"] = a.content.scale;
  if (const Alert* al = a.alerts->open())
    s["alert"] = {{"title", al->title}, {"message", al->message}, {"buttons", al->buttons}};
  else
    s["alert"] = nullptr;
  s["orientationOverlay"] = a.g.mOrientationRect != nullptr;
  if (auto t = std::dynamic_pointer_cast<Text>(a.g.mOrientationText))
    s["orientationText"] = t->text();
  else
    s["orientationText"] = nullptr;
  s["loading"] = isLoadingShown();
  addScreenState(a, s);
  const Globals& g = a.g;
  s["info"] = {{"bannerHeight", g.mBannerHeight},
               {"wifiOnly", g.mWifiOnly},
               {"howToVisited", g.mHowToVisited},
               {"rateVisited", g.mRateVisited},
               {"numberOfExits", g.mNumberOfExits},
               {"numberOfGamePlaysFromShowcase", g.mNumberOfGamePlaysFromShowcase},
               {"numberOfGamePlaysFromMyGames", g.mNumberOfGamePlaysFromMyGames}};
  // Sounds: the pool's held slots, the current music and what each mixer channel plays.
  nlohmann::ordered_json sound;
  std::vector<int> held;
  for (std::size_t i = 0; i < g.mSoundChannels.size(); ++i)
    if (g.mSoundChannels[i]) held.push_back(static_cast<int>(i) + 1);
  sound["heldChannels"] = held;
  sound["music"] = g.mCurrentlyPlayingMusic;
  sound["loaded"] = a.audio->loadedCount();
  nlohmann::ordered_json playing = nlohmann::ordered_json::array();
  for (const ChannelState& c : a.audio->channels())
    if (c.playing)
      playing.push_back({{"channel", c.channel},
                         {"file", std::filesystem::path(c.path).filename().string()},
                         {"looping", c.looping}});
  sound["playing"] = playing;
  s["sound"] = sound;
  if (a.webPopup && a.webPopup->isOpen())
    s["webPopup"] = {{"host", a.webPopup->host()},
                     {"state", WebPopup::stateName(a.webPopup->state())}};
  else
    s["webPopup"] = nullptr;
  if (a.mScreenSimulator) s["myGames"] = a.mScreenSimulator->stateJson();
  addServiceState(s);
  s["game"] = gameState(a);
  s["showcase"] = showcaseState(a);
  // The recorded pop-up calls (mail, share, store), then the local notifications' calls.
  nlohmann::ordered_json platformLog = popupLog(a);
  for (auto& entry : s["platformLog"]) platformLog.push_back(std::move(entry));
  s["platformLog"] = std::move(platformLog);
  return s;
}

namespace {

// A touch needs a frame between its phases, as a finger on the device does.
void touchAndStep(App& a, const std::string& phase, TouchId id, double x, double y) {
  a.input->touch(phase, id, x, y);
  a.loop->step();
}

}  // namespace

int runScript(App& a, std::istream& script, std::ostream& out) {
  std::string line;
  int lineNo = 0;
  std::unique_ptr<HeadlessRenderer> renderer;
  while (!a.loop->quitRequested() && std::getline(script, line)) {
    ++lineNo;
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#') continue;
    bool ok = true;
    if (cmd == "wait") {
      double ms = 0;
      ok = static_cast<bool>(in >> ms) && ms >= 0;
      if (ok) a.loop->runFor(ms);
    } else if (cmd == "frames") {
      long n = 0;
      ok = static_cast<bool>(in >> n) && n >= 0;
      for (long i = 0; ok && i < n; ++i) a.loop->step();
    } else if (cmd == "tap") {
      double x, y;
      ok = static_cast<bool>(in >> x >> y);
      if (ok) {
        touchAndStep(a, "began", 1, x, y);
        touchAndStep(a, "ended", 1, x, y);
      }
    } else if (cmd == "tap-text") {
      std::string text;
      std::getline(in >> std::ws, text);
      ok = !text.empty();
      if (ok) {
        if (auto p = findVisibleText(*a.stage, text)) {
          touchAndStep(a, "began", 1, p->x, p->y);
          touchAndStep(a, "ended", 1, p->x, p->y);
        } else {
          a.log.print("tap-text: no visible text \"" + text + "\"");
        }
      }
    } else if (cmd == "touch") {
      std::string phase;
      TouchId id;
      double x, y;
      ok = static_cast<bool>(in >> phase >> id >> x >> y) &&
           (phase == "began" || phase == "moved" || phase == "ended" || phase == "cancelled");
      if (ok) touchAndStep(a, phase, id, x, y);
    } else if (cmd == "drag") {
      // An optional duration spreads the moves over that many milliseconds, one a frame.
      double x1, y1, x2, y2, ms = 0;
      ok = static_cast<bool>(in >> x1 >> y1 >> x2 >> y2);
      if (std::string d; ok && in >> d) {
        auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), ms);
        ok = ec == std::errc() && end == d.data() + d.size() && ms >= 0 && ms <= 600000;
      }
      if (ok) {
        touchAndStep(a, "began", 1, x1, y1);
        const int steps = ms > 0 ? std::max(1, static_cast<int>(ms * 60 / 1000 + 0.5)) : 10;
        for (int i = 1; i <= steps; ++i)
          touchAndStep(a, "moved", 1, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        touchAndStep(a, "ended", 1, x2, y2);
      }
    } else if (cmd == "key") {
      std::string name;
      ok = static_cast<bool>(in >> name);
      if (ok) {
        a.input->key(name, "down");
        a.loop->step();
        a.input->key(name, "up");
        a.loop->step();
      }
    } else if (cmd == "rotate") {
      a.stage->rotate();
      a.loop->step();
    } else if (cmd == "tilt") {
      double x, y, z;
      ok = static_cast<bool>(in >> x >> y >> z);
      if (ok) {
        a.input->setGravity(x, y, z);
        a.loop->step();
      }
    } else if (cmd == "alert") {
      int n = 0;
      ok = static_cast<bool>(in >> n) && a.alerts->press(n);
      if (ok) a.loop->step();
    } else if (cmd == "screenshot") {
      std::string file;
      ok = static_cast<bool>(in >> file);
      if (ok) {
        if (!renderer) renderer = std::make_unique<HeadlessRenderer>(*a.stage);
        ok = renderer->savePng(file);
      }
    } else if (cmd == "navigate") {
      // The user follows a link of the open web pop-up.
      std::string url;
      ok = static_cast<bool>(in >> url) && a.webPopup->navigate(url);
      if (ok) a.loop->step();
    } else if (cmd == "launch") {
      ok = runLaunchStep(a, in);
    } else if (cmd == "state") {
      out << appState(a).dump() << std::endl;
    } else if (cmd == "quit") {
      break;
    } else if (!runServiceStep(cmd, in)) {
      ok = false;
    }
    if (!ok) {
      a.log.print("script line " + std::to_string(lineNo) + " cannot run: " + line);
      return 1;
    }
  }
  return 0;
}

}  // namespace vs
