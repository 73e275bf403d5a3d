/*
 * Takes a game from its prepared project to the first screen and back out to the browser.
 * prepare() builds the rules and the screens and joins them by callbacks; start() applies the
 * project's settings and begins a repeating orientation check, which loads the initial screen once
 * it passes. While the game runs, rules reach objects and screen changes through the manager,
 * whose playing_ and leaving_ flags decide whether a change is still carried out. leaveGame() is
 * the normal way out and abandonLaunch() the way out of a failed launch; both end by switching the
 * app's screen.
 */
#include "runtime/play/GameManager.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/ValueText.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameRuntime.h"
#include "runtime/play/RuleEngine.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

// Resident memory of the process in kilobytes (0 where the system does not say).
long memoryInUseKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // statm counts in pages, the total size first and the resident part second: with 4096-byte
  // pages, 5000 resident pages are 5000 * 4 = 20000 KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void logMemoryInUse() {
  App& a = app();
  a.log.print("before : " + std::to_string(memoryInUseKb()));
  // Nothing to collect: memory of a left screen went with its last handle.
  a.log.print("after : " + std::to_string(memoryInUseKb()));
}

namespace {

// Runs no rule (what a game gets when the rules it was handed are none).
class NoRules : public GameRules {
 public:
  void execute(const ZoScreenECA&, const RuleContext&) override {}
  void clearTimerList(std::size_t) override {}
  void stop() override {}
};

// The rule engine of the project in mProject.
class EngineRules : public GameRules {
 public:
  explicit EngineRules(GameManager& manager) : manager_(manager) {}
  // Fills the members first and then hands their addresses to the engine. Until this has run
  // engine_ is null, and the other methods do nothing.
  void load() override {
    App& a = app();
    sounds_ = soundServices();
    builtIns_ = manager_.builtIns();
    RuleServices s;
    s.log = &a.log;
    GameRuntime& game = gameRuntime();
    s.project = &game.mProject;
    s.store = a.store.get();
    s.timers = &a.loop->timers();
    s.physics = a.physics.get();
    s.sounds = &game.gameSounds;
    s.soundServices = &sounds_;
    s.gameNetwork = a.mGameNetwork.get();
    s.popups = a.popups.get();
    s.builtIns = &builtIns_;
    // Assigns into the same member, so the pointer the engine holds stays valid and sees the new
    // values.
    s.refreshBuiltIns = [this] { builtIns_ = manager_.builtIns(); };
    s.runBudget = manager_.ruleRunBudget;
    s.random = [&a] { return a.random.unit(); };
    // Objects are looked up by position at each use and not kept, since they go away with their
    // screen.
    s.gameObject = [this](std::size_t screen, std::size_t element) -> GameObject* {
      GameScreens* gs = manager_.screens();
      // A left screen's objects are gone: actions on them (a spawn after a "Change Screen"
      // in the same rule) do nothing.
      return gs && gs->isScreenLoaded(screen) ? gs->gameObject(screen, element) : nullptr;
    };
    // Goes through the manager, so that its checks for a game that is over or being left apply to
    // rules too.
    s.changeScreen = [this](const ZoScreen& screen, std::string_view rule) {
      manager_.changeScreen(screen, rule);
    };
    engine_ = std::make_unique<RuleEngine>(std::move(s));
    engine_->load();
  }
  void execute(const ZoScreenECA& rule, const RuleContext& context) override {
    if (engine_) engine_->execute(rule, context);
  }
  void beginRun() override {
    if (engine_) engine_->beginRun();
  }
  void endRun() override {
    if (engine_) engine_->endRun();
  }
  void clearTimerList(std::size_t screen) override {
    if (engine_) engine_->timers().cancelScreen(screen);
  }
  void stop() override {
    if (engine_) engine_->stop();
  }

 private:
  GameManager& manager_;
  // This and builtIns_ stand before engine_, which holds their addresses: members are destroyed in
  // reverse order, so the engine goes first.
  SoundServices sounds_;
  BuiltInState builtIns_;
  std::unique_ptr<RuleEngine> engine_;
};

}  // namespace

ScreenModule* screenModuleNamed(const std::string& name) {
  // Only the browsers, where a launch comes from.
  if (name != "Games" && name != "Simulator") return nullptr;
  return app().mAppManager->findScreen(name);
}

GameManager::GameManager() {
  // The default factory; a caller may assign another one before prepare() uses it.
  makeRules = [this]() -> std::unique_ptr<GameRules> {
    return std::make_unique<EngineRules>(*this);
  };
}

GameManager::~GameManager() {
  // The screens' listeners and timers go before the rules they would run.
  screens_.reset();
  rules_.reset();
}

const ZoScreen* GameManager::currentScreen() const {
  return screens_ ? screens_->currentScreen() : nullptr;
}

// A snapshot: time and size do not move on in the returned copy, so whoever keeps one has to ask
// again.
BuiltInState GameManager::builtIns() const {
  App& a = app();
  BuiltInState b;
  b.displayWidth = a.stage->contentWidth();
  b.displayHeight = a.stage->contentHeight();
  b.deltaTime = a.g.mDeltaTime;
  b.gameTime = a.g.mGameTime;
  b.language = a.profile().language;
  b.platformName = a.profile().platformName;
  return b;
}

void GameManager::prepare() {
  App& a = app();
  // The last game's screens, listeners and timers go before the new project's are built.
  if (screens_) screens_->stop();
  if (rules_) rules_->stop();
  // Before rules_ is replaced, because the old screens' callbacks hold a bare pointer to the old
  // rules.
  screens_.reset();
  rules_ = makeRules ? makeRules() : nullptr;
  // Covers an empty factory as well as one that returns null, so the callbacks below can use rules
  // without a test.
  if (!rules_) rules_ = std::make_unique<NoRules>();
  ScreenServices s;
  s.objects.stage = a.stage.get();
  s.objects.physics = a.physics.get();
  s.objects.input = a.input.get();
  s.objects.log = &a.log;
  s.objects.spriteSheets = &a.spriteSheets;
  s.objects.spriteSets = &a.spriteSets;
  s.objects.resolveFile = downloadedFilePath;
  s.objects.fontName = getFontName;
  s.objects.builtIns = [this] { return builtIns(); };
  s.objects.maxLiveObjects = a.settings().maxLiveGameObjects;
  s.project = &gameRuntime().mProject;
  s.frames = &a.loop->frameEvents();
  s.timers = &a.loop->timers();
  s.gameHolder = a.g.mGameHolder;
  // Addresses, not copies: the screens and the rest of the app work on the same fields.
  s.globals = ScreenGlobals{&a.g.mStartingXPos, &a.g.mStartingYPos, &a.g.mDeltaTime, &a.g.mGameTime,
                            &a.g.mCurrentTime};
  s.millis = [&a] { return a.loop->nowMs(); };
  // Not owned by the callbacks. It stays valid because both prepare() and the destructor drop
  // screens_ before rules_.
  GameRules* rules = rules_.get();
  s.execute = [rules](const ZoScreenECA& rule, const RuleContext& ctx) {
    rules->execute(rule, ctx);
  };
  s.clearTimerList = [rules](std::size_t screen) { rules->clearTimerList(screen); };
  s.objects.runs = RuleRunHooks{[rules] { rules->beginRun(); }, [rules] { rules->endRun(); }};
  s.exitButton = [this](const LoadOptions& options) { makeExitButton(options); };
  screens_ = std::make_unique<GameScreens>(std::move(s));
  // Comes last, so that an object lookup by the rules finds the new screens_ and not null.
  rules_->load();
}

void GameManager::start() {
  App& a = app();
  ZoProject& project = gameRuntime().mProject;
  // 1 to 4.
  a.stage->setStatusBar(StatusBar::Hidden);
  a.input->setMultitouch(true);
  a.physics->setDrawMode(project.get_isPhysicsDebug() ? DrawMode::Hybrid : DrawMode::Normal);
  a.physics->setGravity(project.get_gravityX().value_or(0), project.get_gravityY().value_or(0));
  // 5. Stored variables.
  for (auto& entry : project.get_variableList()) {
    // Only variables marked as stored are read back; the project's name is passed along to say
    // whose data it is.
    ZoVariable* v = entry.second.get();
    if (v && v->get_willBeStored()) loadDataFromDisk(*v, project.get_projectName());
  }
  // 6. The device's language, not stored.
  if (auto* language = project.get_variableList().find("language"); language && *language)
    (*language)->set_variable(Value(a.profile().language.substr(0, 2)));
  // 7 and 8.
  a.log.print("Game is starting!");
  a.g.mForcedOrientation = project.get_isLandscape() ? "landscape" : "portrait";
  checkOrientation();
  // 9. The first screen waits for the device to be held right, even when it already is.
  if (startingGameTimer) a.loop->timers().cancel(*startingGameTimer);
  startingGameTimer = a.loop->timers().performWithDelay(
      1000, [](const TimerEvent&) { gameRuntime().mGameManager->onStartingGameTimer(); }, 0);
}

void GameManager::onStartingGameTimer() {
  App& a = app();
  const double w = a.stage->contentWidth(), h = a.stage->contentHeight();
  const bool landscape = a.g.mForcedOrientation == "landscape";
  // Keeps polling until the longer side fits: 1280 by 720 passes for landscape, while a portrait
  // game waits on.
  if (!((w > h && landscape) || (h > w && !landscape))) return;
  // Cancelled before anything loads, so the next tick cannot load the screen again and stop() no
  // longer takes the game for a waiting one.
  if (startingGameTimer) a.loop->timers().cancel(*startingGameTimer);
  startingGameTimer.reset();
  if (!screens_ || !playing_) return;
  const ZoProject& project = gameRuntime().mProject;
  const auto* initial = project.get_screenList().find(textOf(project.get_initialScreenName()));
  if (!initial || !recordOf(*initial)) {
    // The launch checks this; a project changed since cannot load a screen that is not there.
    a.log.print("WARNING: the initial screen is missing; leaving the game");
    leaveGame();
    return;
  }
  // Has to precede loadScreen(), which is given only the options and not the screen.
  screens_->setCurrent(recordOf(*initial));
  LoadOptions options;
  // The browser travels as a name: makeExitButton() puts it on the button, and leaveGame() turns
  // it back into a module.
  if (returnTo) options.returnTo = returnTo->name;
  screens_->loadScreen(options);
  if (a.isAndroid())
    a.mAdNetworks->hideBanner();
  else
    a.mAdNetworks->showBanner();
  reportPlays();
}

void GameManager::reportPlays() {
  App& a = app();
  // The score adds both kinds of plays, while the achievements below look at the showcase plays
  // alone.
  reportAppScore("numberofplays",
                 a.g.mNumberOfGamePlaysFromShowcase + a.g.mNumberOfGamePlaysFromMyGames);
  const double showcase = a.g.mNumberOfGamePlaysFromShowcase;
  // Highest step first, so one call unlocks at most one: 60 plays reach "loyalplayer" and not
  // "newplayer" as well.
  if (showcase >= 200)
    unlockAppAchievement("hardcoreplayer");
  else if (showcase >= 50)
    unlockAppAchievement("loyalplayer");
  else if (showcase >= 1)
    unlockAppAchievement("newplayer");
}

void GameManager::changeScreen(const ZoScreen& screen, std::string_view askedBy) {
  if (!screens_ || !playing_ || screens_->stopped()) {
    app().log.print("WARNING: no game is playing; the screen change is dropped");
    return;
  }
  // playing_ is still true during the exit, so the test above does not catch this case.
  if (leaving_) {
    // The exit tears the screen down; a change now would load one into a left game.
    app().log.print("WARNING: " + (askedBy.empty() ? std::string("a rule") : std::string(askedBy)) +
                    " asks for screen '" + textOf(screen.get_screenName()) +
                    "' while the game is being left; the change is not carried out");
    return;
  }
  screens_->changeScreen(screen, logMemoryInUse, askedBy);
}

void GameManager::stop() {
  App& a = app();
  SoundServices sounds = soundServices();
  gameRuntime().gameSounds.stopAll(sounds);
  // The id is set only during the orientation wait, because onStartingGameTimer() clears it before
  // loading.
  if (startingGameTimer) {
    // Left during the orientation wait: no screen of this game was loaded.
    a.loop->timers().cancel(*startingGameTimer);
    startingGameTimer.reset();
  }
  if (screens_) {
    // Before the rules are stopped, since removing the screen can set off its "Game End" rules,
    // which still need the engine.
    screens_->removeScreen();
    screens_->stop();
  }
  if (rules_) rules_->stop();
  a.g.mForcedOrientation = "portrait";
  checkOrientation();
}

void GameManager::makeExitButton(const LoadOptions& options) {
  App& a = app();
  // One button serves the whole game: a later screen load keeps it where it was dragged, until
  // leaveGame() clears the handle.
  if (a.g.mExitButton) return;
  auto button = a.stage->newImageRect(a.resourcePath("exitButton.png"), kExitButtonSize,
                                      kExitButtonSize, a.g.mAlertHolder);
  if (!button) {
    a.log.print("WARNING: exitButton.png cannot be read");
    return;
  }
  button->setAlpha(0.5);
  // With a content width of 720 this is x = 668.5, y = 151.5.
  button->setPosition(a.stage->contentWidth() - kExitButtonSize / 2, kExitButtonSize / 2 + 100);
  if (options.returnTo) button->setField("returnTo", *options.returnTo);
  // On Android the button is invisible and has no listener, as the back key leaves the game; it
  // still exists to carry returnTo for leaveGame().
  if (a.isAndroid()) {
    button->setAlpha(0);
  } else {
    // The button owns its listener, so a strong handle captured here would keep the button alive
    // for good.
    std::weak_ptr<DisplayObject> weak = button;
    button->addTouchListener([weak](TouchEvent& e) {
      auto b = weak.lock();
      return b && gameRuntime().mGameManager->onExitButtonTouch(*b, e);
    });
  }
  a.g.mExitButton = button;
}

bool GameManager::onExitButtonTouch(DisplayObject& button, const TouchEvent& e) {
  if (e.phase == "began") {
    isExitButtonTap_ = true;
    // A second finger that begins on the button takes over as the one whose release counts.
    exitTouch_ = e.id;
  } else if (e.phase == "moved") {
    // Every move that reaches the button counts, whichever finger makes it.
    if (isExitButtonTap_) {
      const double dx = e.x - e.xStart, dy = e.y - e.yStart;
      // Squared distance from the touch's start: 20 and 10 give 500, still a tap; 20 and 11 give
      // 521, a drag. The move that crosses the limit only ends the tap; the button follows from
      // the next one.
      if (dx * dx + dy * dy > kExitButtonDragTravel) isExitButtonTap_ = false;
    } else {
      button.setPosition(e.x, e.y);
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // Worked out before the state is cleared below, and acted on after it, so the next touch
    // starts fresh even though leaveGame() removes the button.
    const bool tap = e.phase == "ended" && isExitButtonTap_ && exitTouch_ == e.id;
    if (exitTouch_ == e.id) {
      exitTouch_.reset();
      isExitButtonTap_ = false;
    }
    if (tap) leaveGame();
  }
  return true;
}

void GameManager::leaveGame() {
  App& a = app();
  if (!playing_) {
    a.log.print("WARNING: no game is playing; nothing to leave");
    return;
  }
  // Set ahead of every other step, so that a screen change asked for by a rule during the exit is
  // dropped.
  leaving_ = true;
  // 1 and 2.
  countExitAndPromptRate();
  // 3 and 4.
  saveInfoToDisk();
  SoundServices sounds = soundServices();
  gameRuntime().gameSounds.disposeAll(sounds);
  // 5 and 6.
  a.stage->setStatusBar(a.isAndroid() ? StatusBar::Hidden : StatusBar::Dark);
  a.stage->setBackgroundColor(rgb(1, 1, 1));
  // The target: the exit button's returnTo; before the button exists, the launching browser.
  ScreenModule* target = nullptr;
  // Read while the button still exists; it is removed further down.
  if (a.g.mExitButton) {
    const Value v = a.g.mExitButton->field("returnTo");
    if (const auto* name = std::get_if<std::string>(&v)) target = screenModuleNamed(*name);
  } else {
    target = returnTo;
  }
  // Reached when the button carries no name, when screenModuleNamed() does not accept the name, or
  // when no launching browser was set.
  if (!target) target = &a.mAppManager->screen("Simulator");
  // 7 and 8.
  if (a.g.mExitButton) a.g.mExitButton->removeSelf();
  // Both flags change only after this call: the "Game End" rules run inside it, and leaving_ has
  // to hold back their screen changes until it returns.
  stop();
  playing_ = false;
  leaving_ = false;
  // 9 to 12.
  a.mAppManager->changeScreen(a.mAppManager->screen(ScreenSimulatorGame::kName), *target);
  // Without this, makeExitButton() would find a button in the next game and build none.
  a.g.mExitButton.reset();
  // The reverse of the choice in onStartingGameTimer(), which hides the banner on Android and
  // shows it elsewhere.
  if (a.isAndroid())
    a.mAdNetworks->showBanner();
  else
    a.mAdNetworks->hideBanner();
  a.mAdNetworks->showAd();
}

void GameManager::abandonLaunch(ScreenModule& target) {
  App& a = app();
  // Cleared first, so a screen change asked for during the steps below is dropped by
  // changeScreen().
  playing_ = false;
  // The launch may have failed before prepare() ran, so screens_ and rules_ can be null or still
  // belong to an earlier game. Nothing is saved and no screen is removed here.
  if (screens_) screens_->stop();
  if (rules_) rules_->stop();
  SoundServices sounds = soundServices();
  gameRuntime().gameSounds.disposeAll(sounds);
  hideLoading();
  a.stage->setStatusBar(a.isAndroid() ? StatusBar::Hidden : StatusBar::Dark);
  a.stage->setBackgroundColor(rgb(1, 1, 1));
  a.mAppManager->changeScreen(a.mAppManager->screen(ScreenSimulatorGame::kName), target);
}

}  // namespace vs
