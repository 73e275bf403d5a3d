/*
 * Takes the app from a running game back to a browser. The destination comes from the exit button
 * if there is one, otherwise from the params of the launch, and is settled before the button goes.
 * The screen switch does the game's teardown, and the ads follow once the browser is built.
 */
#include "shell/GameExit.h"

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/ScreenSimulatorGame.h"
#include "shell/App.h"
#include "shell/ServiceSteps.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

ScreenModule* screenNamed(const std::string& name) {
  App& a = app();
  if (name == a.mScreenGames->name) return a.mScreenGames.get();
  if (name == a.mScreenSimulator->name) return a.mScreenSimulator.get();
  return nullptr;
}

// The browser a launch came from, by its `from`.
ScreenModule* launchedFrom(const std::string& from) {
  App& a = app();
  if (from == "ScreenSimulator") return a.mScreenSimulator.get();
  if (from == "ScreenGamesTodaysGame" || from == "ScreenGamesTrendingGames")
    return a.mScreenGames.get();
  return nullptr;
}

}  // namespace

ScreenModule& exitTarget() {
  App& a = app();
  ScreenModule* target = nullptr;
  if (a.g.mExitButton) {
    // A value that is no string, or a name that is neither browser's, leaves the target null and
    // so ends at the fallback below.
    const Value v = a.g.mExitButton->field("returnTo");
    if (const auto* name = std::get_if<std::string>(&v)) target = screenNamed(*name);
  } else {
    target = launchedFrom(a.mScreenSimulatorGame->lastParams.from);
  }
  return target ? *target : static_cast<ScreenModule&>(*a.mScreenSimulator);
}

void exitGame() {
  App& a = app();
  countExitAndPromptRate();
  saveInfoToDisk();
  SoundServices sounds = soundServices();
  a.gameSounds.disposeAll(sounds);  // every channel back to the pool
  a.stage->setStatusBar(a.isAndroid() ? StatusBar::Hidden : StatusBar::Dark);
  a.stage->setBackgroundColor(rgb(1, 1, 1));
  // Must precede the removal below, since the target is read from the button's field.
  ScreenModule& target = exitTarget();
  if (a.g.mExitButton) a.g.mExitButton->removeSelf();
  a.mAppManager->changeScreen(*a.mScreenSimulatorGame, target);
  // Emptied only after the switch, so the pointer is still set while the screens change.
  a.g.mExitButton.reset();
  if (a.isAndroid())
    a.mAdNetworks->showBanner();
  else
    a.mAdNetworks->hideBanner();
  a.mAdNetworks->showAd();
}

}  // namespace vs
