/*
 * Turns a request from one of the browser screens into a running game. screenIn picks the play
 * counter, the base directory and the return screen from params.from, then resolves the manifest,
 * the project file and the initial screen in that order, as each is found through the one before.
 * A check that fails logs its reason and hands control to the game manager's abandonLaunch. The
 * game manager is prepared and started only after animations and sounds are loaded.
 */
#include "runtime/ScreenSimulatorGame.h"

#include <ctime>
#include <filesystem>

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "platform/xml/XmlNode.h"
#include "runtime/GameManager.h"
#include "runtime/ModelAccess.h"
#include "runtime/ZoProject.h"
#include "runtime/ZoProjectParser.h"
#include "shell/App.h"
#include "shell/Overlays.h"

namespace vs {

namespace {

// Both pointers are borrowed from the App: counter is one of its play counts, returnTo a screen it
// holds.
struct Launch {
  double* counter;
  BaseDir directory;
  bool fromRoot;  // projectFileName on the root, else on the root's second child
  ScreenModule* returnTo;
};

std::optional<Launch> launchOf(const std::string& from) {
  App& a = app();
  if (from == "ScreenSimulator")
    return Launch{&a.g.mNumberOfGamePlaysFromMyGames, BaseDir::Documents, true,
                  a.mScreenSimulator.get()};
  if (from == "ScreenGamesTodaysGame" || from == "ScreenGamesTrendingGames")
    return Launch{&a.g.mNumberOfGamePlaysFromShowcase, BaseDir::Temporary, false,
                  a.mScreenGames.get()};
  return std::nullopt;
}

// A game folder: a relative path with a closing "/" whose segments are plain names.
bool isGamePath(const std::string& gamePath) {
  if (gamePath.empty() || gamePath.back() != '/') return false;
  std::size_t start = 0;
  // The closing "/" guarantees that find succeeds for every segment. "games/12/" yields "games"
  // with start 6, then "12" with start 9, which is the length and ends the loop.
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
  GameManager& gm = *a.mGameManager;
  // Only reports and abandons; the caller must return right after it, or the launch would go on. A
  // null back means My Games.
  auto fail = [&](const std::string& line, ScreenModule* back) {
    a.log.print("WARNING: the game cannot start: " + line);
    gm.abandonLaunch(back ? *back : static_cast<ScreenModule&>(*a.mScreenSimulator));
  };
  // 1 to 3. (The desktop has no activity indicator to switch off.)
  logMemoryInUse();
  a.stage->setBackgroundColor(rgb(0, 0, 0));
  const auto launch = launchOf(params.from);
  if (!launch) return fail("no launch from '" + params.from + "'", nullptr);
  // 4.
  *launch->counter += 1;
  // Counted and saved before any file is looked at, so a launch that fails further down still
  // counts, while one from an unknown screen does not.
  saveInfoToDisk();
  gm.returnTo = launch->returnTo;
  if (!isGamePath(params.gamePath))
    return fail("'" + params.gamePath + "' is no game folder", launch->returnTo);
  // An unresolved path and an unreadable manifest both leave manifest null, so one check covers
  // them.
  const auto manifestPath = a.files->path(params.gamePath + "files.xml", launch->directory);
  XmlNodePtr manifest = manifestPath ? loadXmlFile(*manifestPath, a.log) : nullptr;
  if (!manifest) return fail("no manifest in '" + params.gamePath + "'", launch->returnTo);
  const XmlNode* named = launch->fromRoot ? manifest.get() : manifest->childAt(2);
  const std::string* projectFileName = named ? named->property("projectFileName") : nullptr;
  if (!projectFileName || !isPlainSegment(*projectFileName))
    return fail("the manifest names no project file", launch->returnTo);
  const auto projectPath = a.files->path(params.gamePath + *projectFileName, launch->directory);
  // 5 and 6.
  a.physics->start();
  if (!projectPath || !loadProjectFile(*projectPath, a.g.mProject, a.log))
    return fail("no project file '" + *projectFileName + "'", launch->returnTo);
  // A name can be listed without a record behind it, so both the entry and its record are tested
  // before anything is loaded for the game.
  const auto* initial =
      a.g.mProject.get_screenList().find(textOf(a.g.mProject.get_initialScreenName()));
  if (!initial || !recordOf(*initial))
    return fail("the project has no screen '" + textOf(a.g.mProject.get_initialScreenName()) + "'",
                launch->returnTo);
  // 7.
  a.random.seed(static_cast<std::uint64_t>(std::time(nullptr)));
  // 8 and 9.
  analyzeAnimations(a.g.mProject, a.analyzedAnimations, a.log);
  // Must follow analyzeAnimations, whose result in analyzedAnimations is what loadAnimations works
  // from.
  SheetServices sheets = sheetServices();
  loadAnimations(a.analyzedAnimations, sheets);
  SoundServices sounds = soundServices();
  a.gameSounds.loadAll(sounds, a.g.mProject);
  // 10 and 11.
  hideLoading();
  gm.setPlaying(true);
  gm.prepare();
  gm.start();
}

}  // namespace vs
