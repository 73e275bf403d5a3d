#pragma once
// The running app: the device it runs on (loop, display, input, files, boxes, dialogs,
// settings), the shell's modules and global state, and the screen switch with the screens
// and the back-key handlers that the layers above register. main makes one; tests make a
// fresh one each time. Code reaches the running app through app().
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/Popups.h"
#include "platform/dialogs/WebPopup.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Transition.h"
#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/net/Net.h"
#include "platform/net/TcpProbe.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/AdsLibrary.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/GameNetwork.h"
#include "platform/sdk/GroupSdkView.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/Push.h"
#include "platform/store/BoxStore.h"
#include "services/AdNetworks.h"
#include "services/Dropbox.h"
#include "shell/AppManager.h"
#include "shell/AppSettings.h"
#include "shell/BackKey.h"
#include "shell/Globals.h"
#include "shell/config.h"

namespace vs {

struct AppOptions {
  DeviceProfile profile;
  AppSettings settings;
  std::string dataDir;
  std::string resourceDir;  // holds ui/ and exitButton.png
  bool virtualClock = true;
  // Lines of the console also kept in memory (tests read them back).
  bool captureLog = false;
  // No console output at all (tests that only read the captured lines).
  bool quietLog = false;
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The start-up sequence: status bar, modules (with every registered screen), layers, then
  // startApp().
  void boot();

  // --- the device ---
  AppOptions options;
  Log log;
  std::unique_ptr<Loop> loop;
  Random random;
  ContentConfig content;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<Input> input;
  std::unique_ptr<Transitions> transitions;
  std::unique_ptr<Files> files;
  std::unique_ptr<BoxStore> store;
  std::unique_ptr<Alerts> alerts;
  std::unique_ptr<Popups> popups;
  std::unique_ptr<WebPopup> webPopup;
  std::unique_ptr<Net> net;
  // The network test's host, looked up while the app starts (the first test takes it).
  std::shared_ptr<NameLookupAhead> reachabilityLookup;
  // The one physics world, started by the first game launch and never stopped.
  std::unique_ptr<Physics> physics;
  // Silent on the virtual clock (headless runs and tests), the mixer in the window.
  std::unique_ptr<Audio> audio;
  // The vendor services' stand-ins, each drawing in its own view above the app.
  std::unique_ptr<AdsLibrary> ads;
  std::unique_ptr<Chartboost> chartboost;
  std::unique_ptr<GameNetwork> mGameNetwork;
  std::unique_ptr<LocalNotifications> mNotifications;
  std::unique_ptr<Push> mGameThrive;
  std::unique_ptr<Analytics> mFlurry;
  const DeviceProfile& profile() const { return options.profile; }
  const AppSettings& settings() const { return options.settings; }
  bool isAndroid() const { return options.profile.isAndroid(); }

  // --- the app ---
  Globals g;
  SpriteSheets spriteSheets;
  SpriteSets spriteSets;
  std::unique_ptr<AdNetworks> mAdNetworks;
  std::unique_ptr<dropboxModule> mDropbox;
  // The screen switch with the screens: made at start-up from the registered factories, kept
  // for the app's life, and gone before the services above.
  AppManager mAppManagerInstance;
  AppManager* mAppManager = &mAppManagerInstance;
  BackKeyHandlers backKeyHandlers;

  // The loading overlay's two objects, while it is shown.
  struct LoadingOverlay {
    DisplayObjectPtr rect, spinner;
  } loading;

  // A path of the app's own resources ("ui/phone.png").
  std::string resourcePath(const std::string& name) const;

 private:
  App* previous_;
};

// The running app. Only valid while one exists.
App& app();
bool hasApp();

}  // namespace vs
