#pragma once
// The game manager (mGameManager): starts the game the game screen prepared, waits until the
// device is held in the project's orientation (polled every 1000 ms), loads the initial
// screen with the exit button, reports the play count, changes screens, stops the game, and
// runs the exit sequence that the exit button and the back key share.
//
// Contract:
// - A game is playing from its launch (ScreenSimulatorGame::screenIn) until leaveGame() has
//   run. leaveGame() outside a game writes a console line and does nothing, so leaving twice
//   leaves once.
// - Leaving during the orientation wait cancels the wait, tears down no screen (none of this
//   game is loaded; `currentScreen` may still be an earlier game's) and returns to `returnTo`.
// - Once left, nothing of the game runs: its listeners, rule timers and collision timers go
//   with it; a pending "Change Screen" finds no game to change, and so does one that the
//   exit's tear-down sets off (the left screen's "Game End" rules).
// - `currentScreen` and `returnTo` stay after the game until the next launch replaces them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Timers.h"
#include "platform/input/Input.h"
#include "runtime/play/GameObject.h"
#include "runtime/play/GameScreen.h"
#include "runtime/play/RuleEngine.h"

namespace vs {

class ScreenModule;
class ZoScreen;
class ZoScreenECA;

// What runs the game's rules: ZoScreenECA::execute and the screens' rule timers. Tests hand
// in their own; the app's is the rule engine.
class GameRules {
 public:
  virtual ~GameRules() = default;
  // Called once the game's screens and sounds are ready, before the first screen loads.
  virtual void load() {}
  virtual void execute(const ZoScreenECA& rule, const RuleContext& context) = 0;
  // Where a run of rules (an event's dispatch with all it sets off) begins and ends.
  virtual void beginRun() {}
  virtual void endRun() {}
  // clear_timerList of the screen at that position of the project's screens.
  virtual void clearTimerList(std::size_t screen) = 0;
  // The game was left: every timer of it is cancelled.
  virtual void stop() = 0;
};

// The exit button's tap flag and drag (onExitButtonTouch).
inline constexpr double kExitButtonDragTravel = 500;  // squared content units
inline constexpr double kExitButtonSize = 103;

class GameManager {
 public:
  GameManager();
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // The app screen to return to when the game is left; set by every launch, never cleared.
  ScreenModule* returnTo = nullptr;
  // The orientation wait while it runs.
  std::optional<TimerId> startingGameTimer;

  // The ZoScreen being played (the last one of the last game once it was left).
  const ZoScreen* currentScreen() const;

  // Builds the runtime of the project in mProject (its screens, game objects and rules);
  // called by the game screen once the project, sheets and sounds are ready.
  void prepare();
  void start();
  void stop();
  // Not carried out once the exit sequence has begun, nor while a screen is being removed;
  // the console line names `askedBy` (the rule that asked).
  void changeScreen(const ZoScreen& screen, std::string_view askedBy = {});
  void onStartingGameTimer();

  // The exit sequence: the exit button's tap and the back key (Android) both run it.
  void leaveGame();
  // Launch failed (bad manifest or project): the console line is written; back to the
  // browser without counting an exit.
  void abandonLaunch(ScreenModule& target);

  // From the game screen's launch until the exit sequence has run.
  bool isPlaying() const { return playing_; }
  void setPlaying(bool playing) { playing_ = playing; }

  // The running game's screens (nullptr before the first launch).
  GameScreens* screens() { return screens_.get(); }
  const GameScreens* screens() const { return screens_.get(); }

  // The rules of the next launches come from here (the rule engine when none is set).
  std::function<std::unique_ptr<GameRules>()> makeRules;
  // The budget of one run of rules for the rule engine of the next launches.
  std::uint64_t ruleRunBudget = kRuleRunBudget;
  GameRules* rules() { return rules_.get(); }

  // onExitButtonTouch.
  bool onExitButtonTouch(DisplayObject& button, const TouchEvent& event);

  // The values behind the built-in names, as the frame clock and the content leave them.
  BuiltInState builtIns() const;

 private:
  void makeExitButton(const LoadOptions& options);
  void reportPlays();

  std::unique_ptr<GameRules> rules_;
  std::unique_ptr<GameScreens> screens_;
  BuiltInState builtIns_;
  bool playing_ = false;
  // From the start of the exit sequence until the game is left.
  bool leaving_ = false;
  bool isExitButtonTap_ = false;
  // The touch that began on the exit button: only its release leaves the game (any finger's
  // moves drag it once it is no tap).
  std::optional<TouchId> exitTouch_;
};

// The memory log of a launch and a screen change: "before : " and "after : " with the
// memory in use in kilobytes.
void logMemoryInUse();

// The screen module named by the exit button's `returnTo` text ("Simulator", "Games"), or
// nullptr.
ScreenModule* screenModuleNamed(const std::string& name);

}  // namespace vs
