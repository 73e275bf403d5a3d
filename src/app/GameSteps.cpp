/*
 * Starts a game from a folder on disk inside the running app and reports the state of the game
 * being played as JSON. A launch checks its arguments, copies the folder into one of the app's
 * directories, registers the files in the shared download list, then switches to the game screen
 * and runs one loop step. The state report only reads from the app, and it is null until a game is
 * playing.
 */
#include "app/GameSteps.h"

#include <filesystem>

#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameManager.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "shell/App.h"

namespace vs {

namespace {

namespace fs = std::filesystem;

// Copies the folder's regular files (not what links point to) and registers each.
bool copyGame(App& a, const fs::path& from, BaseDir base, const std::string& folder) {
  const std::string dir = a.files->directory(base);
  std::error_code ec;
  const fs::path to = fs::path(dir) / folder;
  fs::create_directories(to, ec);
  if (ec) return false;
  for (const auto& e : fs::directory_iterator(from, ec)) {
    // is_regular_file follows links, so links need their own test.
    if (!e.is_regular_file() || e.is_symlink()) continue;
    const std::string name = e.path().filename().string();
    fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    // The key is the bare file name, so an entry of the same name is replaced. For TodaysGame,
    // files.xml is registered as TodaysGame/files.xml under the base directory.
    a.g.mDownloadedFileList[name] = DownloadedFile{folder + "/" + name, dir};
  }
  // If the source folder could not be opened, the loop ran no pass and ec still holds the error.
  return !ec;
}

bool launch(App& a, std::istream& args) {
  std::string dir, mode;
  if (!(args >> dir)) return false;
  // The mode is optional: with no second word it stays empty, which means a copy into Documents.
  args >> mode;
  if (!mode.empty() && mode != "showcase") return false;
  const fs::path from = fs::path(dir).lexically_normal();
  std::string name = from.filename().string();
  // A trailing slash leaves the filename empty: games/Pong/ gets its name, Pong, from the parent
  // path.
  if (name.empty()) name = from.parent_path().filename().string();
  std::error_code ec;
  // The name becomes a folder under Documents, so it must be a single plain segment.
  if (!isPlainSegment(name) || !fs::is_regular_file(from / "files.xml", ec)) {
    a.log.print("launch: no game folder with a files.xml at '" + dir + "'");
    return false;
  }
  ScreenModule* current = a.mAppManager->findScreen(a.g.mCurrentScreenName);
  if (!current) return false;
  ScreenParams params;
  if (mode == "showcase") {
    // The showcase starts from an empty list; the other branch keeps the entries already there.
    a.g.mDownloadedFileList.clear();
    if (!copyGame(a, from, BaseDir::Temporary, "TodaysGame")) return false;
    params = {"TodaysGame/", "ScreenGamesTodaysGame"};
  } else {
    if (!copyGame(a, from, BaseDir::Documents, name)) return false;
    params = {name + "/", "ScreenSimulator"};
  }
  a.mAppManager->changeScreen(*current, ScreenSimulatorGame::kName, params);
  a.loop->step();
  // True means that the switch was requested, not that the game is playing; gameState tells that.
  return true;
}

}  // namespace

nlohmann::ordered_json gameState(App& a) {
  const ScreenSimulatorGame* gameScreen = a.mAppManager->findScreen<ScreenSimulatorGame>();
  const GameManager* gm = gameScreen ? gameScreen->game.mGameManager.get() : nullptr;
  if (!gm || !gm->isPlaying()) return nullptr;
  const GameRuntime& game = gameScreen->game;
  nlohmann::ordered_json s;
  const ZoScreen* screen = gm->currentScreen();
  const GameScreens* screens = gm->screens();
  if (screen && screens && screens->isLoaded())
    s["screen"] = textOf(screen->get_screenName());
  else
    s["screen"] = nullptr;
  nlohmann::ordered_json vars = nlohmann::ordered_json::object();
  for (const auto& entry : game.mProject.get_variableList())
    if (const ZoVariable* v = recordOf(entry.second)) vars[entry.first] = v->text();
  s["variables"] = vars;
  nlohmann::ordered_json playing = nlohmann::ordered_json::array();
  for (const ChannelState& c : a.audio->channels()) {
    if (!c.playing) continue;
    // Channel and sound must both match, so a record whose channel now plays another sound is not
    // listed.
    for (const auto& sound : game.gameSounds.all())
      if (sound.second.sound().channel == c.channel && sound.second.sound().sound == c.sound)
        playing.push_back(sound.first);
  }
  s["playing"] = playing;
  GroupPtr camera = screens ? screens->cameraHolder() : nullptr;
  s["camera"] = {{"x", camera ? camera->x() : 0.0}, {"y", camera ? camera->y() : 0.0}};
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  if (screens)
    for (const LayeredObject& lo : screens->displayObjects()) {
      const DisplayObject& o = *lo.object;
      nlohmann::ordered_json j;
      j["name"] = o.name();
      j["type"] = displayKindName(o.kind());
      j["layer"] = lo.layer;
      j["x"] = o.x();
      j["y"] = o.y();
      j["rotation"] = o.rotation();
      j["alpha"] = o.alpha();
      j["visible"] = o.isVisible();
      // The text, sequence and frame keys exist only on objects of the matching class.
      if (const auto* t = dynamic_cast<const Text*>(&o)) j["text"] = t->text();
      if (const auto* sp = dynamic_cast<const Sprite*>(&o)) {
        j["sequence"] = sp->sequence();
        j["frame"] = sp->frame();
      }
      objects.push_back(j);
    }
  s["objects"] = objects;
  return s;
}

bool runLaunchStep(App& a, std::istream& args) { return launch(a, args); }

}  // namespace vs
