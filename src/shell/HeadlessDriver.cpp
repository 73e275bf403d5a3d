/*
 * Drives the app from a text script, one step a line, and reports its state as JSON. runScript
 * takes the first word of a line, looks it up in kSteps and hands the rest of the line to that
 * step as a stream. Steps act on the app through its input, stage, alerts and loop, and most of
 * them run at least one frame so that the effect is in place before the next line. A step that
 * returns false ends the script with result 1.
 */
#include "shell/HeadlessDriver.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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

// The ordered JSON type keeps keys in the order they are set here, so dumps of two states can be
// compared line by line once formatted.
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
  // Slots are reported from 1: index 0 of mSoundChannels is channel 1.
  for (std::size_t i = 0; i < g.mSoundChannels.size(); ++i)
    if (g.mSoundChannels[i]) held.push_back(static_cast<int>(i) + 1);
  sound["heldChannels"] = held;
  sound["music"] = g.mCurrentlyPlayingMusic;
  sound["loaded"] = a.audio->loadedCount();
  nlohmann::ordered_json playing = nlohmann::ordered_json::array();
  // Taken from the audio side, not from the pool, so a slot that is held while nothing plays on it
  // shows in heldChannels but not here. Only the file's name is given, which keeps the output
  // independent of the directory.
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
  // The stand-ins' sheets (mail, store, share) take every touch while open.
  if (const PopupCall* sheet = a.popups->openSheet())
    s["sheet"] = {{"kind", sheet->name}, {"buttons", a.popups->sheetButtons()}};
  else
    s["sheet"] = nullptr;
  if (a.mScreenSimulator) s["myGames"] = a.mScreenSimulator->stateJson();
  addServiceState(s);
  s["game"] = gameState(a);
  s["showcase"] = showcaseState(a);
  // The recorded pop-up calls (mail, share, store), then the local notifications' calls.
  nlohmann::ordered_json platformLog = popupLog(a);
  // Entries already in the state move behind the pop-up calls. If there are none, indexing creates
  // a null value, and the loop over it does nothing.
  for (auto& entry : s["platformLog"]) platformLog.push_back(std::move(entry));
  s["platformLog"] = std::move(platformLog);
  return s;
}

namespace {

// What a script's steps share while it runs.
struct Run {
  // Must outlive the run, as must the output stream: both are held by reference.
  App& app;
  std::ostream& out;
  std::unique_ptr<HeadlessRenderer> renderer = nullptr;  // made at the first screenshot
  bool quit = false;
};

// A step reads its arguments from the rest of its line; false when it cannot run.
using StepFn = bool (*)(Run& run, std::istream& args);

struct Step {
  std::string_view name;
  StepFn run;
};

// A touch needs a frame between its phases, as a finger on the device does.
void touchAndStep(App& a, const std::string& phase, TouchId id, double x, double y) {
  a.input->touch(phase, id, x, y);
  a.loop->step();
}

void tapAt(App& a, double x, double y) {
  touchAndStep(a, "began", 1, x, y);
  touchAndStep(a, "ended", 1, x, y);
}

bool wait(Run& r, std::istream& in) {
  double ms = 0;
  // The negated comparison also turns away NaN, which "ms < 0" would let through.
  if (!(in >> ms) || !(ms >= 0)) return false;
  r.app.loop->runFor(ms);
  return true;
}

bool frames(Run& r, std::istream& in) {
  long n = 0;
  if (!(in >> n) || n < 0) return false;
  for (long i = 0; i < n; ++i) r.app.loop->step();
  return true;
}

bool tap(Run& r, std::istream& in) {
  double x, y;
  if (!(in >> x >> y)) return false;
  tapAt(r.app, x, y);
  return true;
}

bool tapText(Run& r, std::istream& in) {
  std::string text;
  // Skips the blanks after the step name and takes the rest of the line, so the text may contain
  // spaces; trailing ones count as part of it.
  std::getline(in >> std::ws, text);
  if (text.empty()) return false;
  if (auto p = findVisibleText(*r.app.stage, text))
    tapAt(r.app, p->x, p->y);
  else
    r.app.log.print("tap-text: no visible text \"" + text + "\"");
  // A text that is not on the screen is logged but does not stop the script, unlike a missing
  // argument.
  return true;
}

bool touch(Run& r, std::istream& in) {
  std::string phase;
  TouchId id;
  double x, y;
  if (!(in >> phase >> id >> x >> y)) return false;
  // Checked before anything is sent, so a misspelled phase leaves the input untouched. The id
  // comes from the script, which lets separate lines interleave several fingers.
  if (phase != "began" && phase != "moved" && phase != "ended" && phase != "cancelled")
    return false;
  touchAndStep(r.app, phase, id, x, y);
  return true;
}

// An optional duration spreads the moves over that many milliseconds, one a frame.
bool drag(Run& r, std::istream& in) {
  double x1, y1, x2, y2, ms = 0;
  if (!(in >> x1 >> y1 >> x2 >> y2)) return false;
  if (std::string d; in >> d) {
    // The whole word has to be a number: "200ms" fails because parsing stops at the "m". The upper
    // bound of 600000 ms is ten minutes and keeps the step count well within an int.
    auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), ms);
    if (ec != std::errc() || end != d.data() + d.size() || !(ms >= 0 && ms <= 600000)) return false;
  }
  touchAndStep(r.app, "began", 1, x1, y1);
  // Rounded to frames at 60 a second: 500 ms gives 30 moves, and 5 ms would round to 0 and is
  // raised to 1. Without a duration, or with 0, there are 10.
  const int steps = ms > 0 ? std::max(1, static_cast<int>(ms * 60 / 1000 + 0.5)) : 10;
  // Starts at 1 because "began" already covered the start point; from 0 to 100 in 10 steps the
  // moves go to 10, 20 and on to 100.
  for (int i = 1; i <= steps; ++i)
    touchAndStep(r.app, "moved", 1, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  touchAndStep(r.app, "ended", 1, x2, y2);
  return true;
}

bool key(Run& r, std::istream& in) {
  std::string name;
  if (!(in >> name)) return false;
  // Down and up each get a frame. The back key acts on the release, so its effect comes with the
  // second half.
  r.app.input->key(name, "down");
  r.app.loop->step();
  r.app.input->key(name, "up");
  r.app.loop->step();
  return true;
}

bool rotate(Run& r, std::istream&) {
  r.app.stage->rotate();
  r.app.loop->step();
  return true;
}

bool tilt(Run& r, std::istream& in) {
  double x, y, z;
  if (!(in >> x >> y >> z)) return false;
  r.app.input->setGravity(x, y, z);
  r.app.loop->step();
  return true;
}

bool alert(Run& r, std::istream& in) {
  int n = 0;
  // A press that is refused counts as a step that cannot run and ends the script.
  if (!(in >> n) || !r.app.alerts->press(n)) return false;
  r.app.loop->step();
  return true;
}

// The user follows a link of the open web pop-up.
bool navigate(Run& r, std::istream& in) {
  std::string url;
  if (!(in >> url) || !r.app.webPopup->navigate(url)) return false;
  r.app.loop->step();
  return true;
}

bool screenshot(Run& r, std::istream& in) {
  std::string file;
  if (!(in >> file)) return false;
  if (!r.renderer) r.renderer = std::make_unique<HeadlessRenderer>(*r.app.stage);
  // A picture that cannot be saved ends the script too.
  return r.renderer->savePng(file);
}

bool launch(Run& r, std::istream& in) { return runLaunchStep(r.app, in); }

bool state(Run& r, std::istream&) {
  // dump() without an indent keeps the state on one line, and endl flushes it, so a reader on a
  // pipe gets it while the script goes on.
  r.out << appState(r.app).dump() << std::endl;
  return true;
}

bool quit(Run& r, std::istream&) {
  // Only marks the run; runScript leaves its loop once this step has returned.
  r.quit = true;
  return true;
}

// The services read their own steps.
bool push(Run&, std::istream& in) { return runServiceStep("push", in); }

// One entry a step name; a line naming none of them cannot run.
constexpr Step kSteps[] = {
    {"wait", wait},     {"frames", frames}, {"tap", tap},           {"tap-text", tapText},
    {"touch", touch},   {"drag", drag},     {"key", key},           {"rotate", rotate},
    {"tilt", tilt},     {"alert", alert},   {"navigate", navigate}, {"screenshot", screenshot},
    {"launch", launch}, {"state", state},   {"quit", quit},         {"push", push},
};

const Step* findStep(std::string_view name) {
  for (const Step& s : kSteps)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

// Returns 0 when the script ends, reaches "quit" or the app asks to quit, and 1 at the first line
// that cannot run; later lines are then not tried.
int runScript(App& a, std::istream& script, std::ostream& out) {
  Run run{a, out};
  std::string line;
  int lineNo = 0;
  // The quit request is tested before reading, so no further step touches an app that is leaving.
  while (!a.loop->quitRequested() && std::getline(script, line)) {
    // Blank and comment lines count as well, so the logged number matches the script file.
    ++lineNo;
    std::istringstream in(line);
    std::string cmd;
    // Extraction fails on a blank line; when it succeeds cmd has at least one character, so cmd[0]
    // exists.
    if (!(in >> cmd) || cmd[0] == '#') continue;
    const Step* step = findStep(cmd);
    if (!step || !step->run(run, in)) {
      a.log.print("script line " + std::to_string(lineNo) + " cannot run: " + line);
      return 1;
    }
    if (run.quit) break;
  }
  return 0;
}

}  // namespace vs
