/*
 * Turns the caller's name into a launch record, which decides the play counter to raise, the base
 * directory to read, where the manifest keeps the project file's name and the browser that a
 * failure returns to. The folder path, the manifest, the project file and the initial screen are
 * then checked in turn; the first that fails logs one line and hands the way back to the game
 * manager. Animations, sheets and sounds are loaded only after the last check, and the game
 * manager is then set playing, prepared and started, in that order.
 */
#include "runtime/play/ScreenSimulatorGame.h"

#include <ctime>
#include <filesystem>

#include "platform/xml/XmlNode.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/GameManager.h"
#include "shell/App.h"
#include "shell/Overlays.h"

namespace vs {

namespace {

// The browser that a launch from `from` returns to, by its name.
std::optional<std::string> returnScreenOf(const std::string& from) {
  if (from == "ScreenSimulator") return "Simulator";
  if (from == "ScreenGamesTodaysGame" || from == "ScreenGamesTrendingGames") return "Games";
  return std::nullopt;
}

// The counter points into the app's globals, so raising it through the record raises the global
// itself. returnTo is borrowed and may be null, in which case a failure falls back to "Simulator".
struct Launch {
  double* counter;
  BaseDir directory;
  bool fromRoot;  // projectFileName on the root, else on the root's second child
  ScreenModule* returnTo;
};

std::optional<Launch> launchOf(const std::string& from) {
  App& a = app();
  const auto back = returnScreenOf(from);
  if (!back) return std::nullopt;
  ScreenModule* returnTo = a.mAppManager->findScreen(*back);
  if (from == "ScreenSimulator")
    return Launch{&a.g.mNumberOfGamePlaysFromMyGames, BaseDir::Documents, true, returnTo};
  return Launch{&a.g.mNumberOfGamePlaysFromShowcase, BaseDir::Temporary, false, returnTo};
}

// A game folder: a relative path with a closing "/" whose segments are plain names.
bool isGamePath(const std::string& gamePath) {
  // The closing slash guarantees that each find in the loop succeeds, so slash is never npos. For
  // "a/b/" start goes 0, 2, 4 and the loop ends at the size, 4.
  if (gamePath.empty() || gamePath.back() != '/') return false;
  std::size_t start = 0;
  while (start < gamePath.size()) {
    const std::size_t slash = gamePath.find('/', start);
    if (!isPlainSegment(std::string_view(gamePath).substr(start, slash - start))) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

void ScreenSimulatorGame::screenIn(const ScreenParams& params) {
  lastParams = params;
  App& a = app();
  GameManager& gm = *game.mGameManager;
  // It does not leave screenIn by itself, so each call is written as a return; otherwise the start
  // would go on after the launch was abandoned.
  auto fail = [&](const std::string& line, ScreenModule* back) {
    a.log.print("WARNING: the game cannot start: " + line);
    gm.abandonLaunch(back ? *back : a.mAppManager->screen("Simulator"));
  };
  // 1 to 3. (The desktop has no activity indicator to switch off.)
  logMemoryInUse();
  a.stage->setBackgroundColor(rgb(0, 0, 0));
  const auto launch = launchOf(params.from);
  if (!launch) return fail("no launch from '" + params.from + "'", nullptr);
  // 4.
  *launch->counter += 1;
  // The play is counted and saved before the folder is checked, so a launch that fails further
  // down still counts.
  saveInfoToDisk();
  gm.returnTo = launch->returnTo;
  if (!isGamePath(params.gamePath))
    return fail("'" + params.gamePath + "' is no game folder", launch->returnTo);
  const auto manifestPath = a.files->path(params.gamePath + "files.xml", launch->directory);
  XmlNodePtr manifest = manifestPath ? loadXmlFile(*manifestPath, a.log) : nullptr;
  if (!manifest) return fail("no manifest in '" + params.gamePath + "'", launch->returnTo);
  // childAt counts from one here: 2 is the root's second child. A manifest without it ends in the
  // same failure as one without the property.
  const XmlNode* named = launch->fromRoot ? manifest.get() : manifest->childAt(2);
  const std::string* projectFileName = named ? named->property("projectFileName") : nullptr;
  if (!projectFileName || !isPlainSegment(*projectFileName))
    return fail("the manifest names no project file", launch->returnTo);
  const auto projectPath = a.files->path(params.gamePath + *projectFileName, launch->directory);
  // 5 and 6.
  a.physics->start();
  if (!projectPath || !loadProjectFile(*projectPath, game.mProject, a.log))
    return fail("no project file '" + *projectFileName + "'", launch->returnTo);
  const auto* initial =
      game.mProject.get_screenList().find(textOf(game.mProject.get_initialScreenName()));
  if (!initial || !recordOf(*initial))
    return fail("the project has no screen '" + textOf(game.mProject.get_initialScreenName()) + "'",
                launch->returnTo);
  // 7.
  a.random.seed(static_cast<std::uint64_t>(std::time(nullptr)));
  // 8 and 9.
  analyzeAnimations(game.mProject, game.analyzedAnimations, a.log);
  // The sheets are loaded from the analyzed animations, so the analysis has to come first.
  SheetServices sheets = sheetServices();
  loadAnimations(game.analyzedAnimations, sheets);
  SoundServices sounds = soundServices();
  game.gameSounds.loadAll(sounds, game.mProject);
  // 10 and 11.
  hideLoading();
  gm.setPlaying(true);
  gm.prepare();
  gm.start();
}

}  // namespace vs
