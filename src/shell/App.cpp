#include "shell/App.h"

#include <filesystem>
#include <stdexcept>

#include "shell/Cloud.h"
#include "shell/Main.h"

namespace vs {

namespace {
App* gCurrent = nullptr;
}

App& app() {
  if (!gCurrent) throw std::logic_error("no app is running");
  return *gCurrent;
}

bool hasApp() { return gCurrent != nullptr; }

App::App(AppOptions opts) : options(std::move(opts)), previous_(gCurrent) {
  gCurrent = this;
  if (options.quietLog) log.setSink(nullptr);
  log.setCapture(options.captureLog);
  loop = options.virtualClock ? Loop::makeVirtual() : Loop::makeReal();

  // The content configuration holds before any app code runs.
  content = chooseContentConfig(options.profile.modelName, options.profile.pixelWidth,
                                options.profile.pixelHeight, settings().pushSenderId);
  stage = std::make_unique<Stage>(loop->clock(), log, content.width, content.height);
  stage->setPixelSize(options.profile.pixelWidth, options.profile.pixelHeight);
  // Reading the installed fonts is the slowest step of a start: it runs beside the rest of it.
  stage->fonts().prefetch();
  // So is the name lookup of the network test that the showcase makes as it opens.
  reachabilityLookup =
      NameLookupAhead::start(settings().reachabilityHost, settings().reachabilityPort);
  input = std::make_unique<Input>(*stage, loop->clock());
  transitions = std::make_unique<Transitions>(loop->clock());

  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  files = std::make_unique<Files>(options.resourceDir, options.dataDir);
  // Temporary files of downloads that a killed run left behind.
  removePartialDownloads(files->directory(BaseDir::Documents));
  removePartialDownloads(files->directory(BaseDir::Temporary));
  store = std::make_unique<BoxStore>(options.dataDir, log);
  alerts = std::make_unique<Alerts>(
      stage->nativeLayer(),
      [this] {
        return std::pair<double, double>{stage->contentWidth(), stage->contentHeight()};
      },
      stage->sharedFonts());
  popups = std::make_unique<Popups>(log);
  popups->setClock(&loop->clock());
  popups->attachLayer(
      stage->nativeLayer(),
      [this] {
        return std::pair<double, double>{stage->contentWidth(), stage->contentHeight()};
      },
      stage->sharedFonts());
  // An open alert or pop-up sheet is laid out again for the turned content.
  stage->addResizeListener([this](const ResizeEvent&) {
    alerts->redraw();
    popups->redraw();
  });

  NetOptions netOptions;
  netOptions.caFile = settings().caFile;
  netOptions.maxDownloadBytes = settings().maxDownloadBytes;
  // On the virtual clock a frame takes no time, so let each poll wait a little for the
  // sockets; the real loop never waits.
  netOptions.pollWaitMs = options.virtualClock ? 2 : 0;
  net = std::make_unique<Net>(*loop, log, netOptions);
  net->setConnectionSource([this] { return options.profile.connection; });
  WebPopupOptions webOptions;
  webOptions.caFile = netOptions.caFile;
  webOptions.pollWaitMs = netOptions.pollWaitMs;
  webPopup = std::make_unique<WebPopup>(*loop, log, stage->nativeLayer(), stage->sharedFonts(),
                                        webOptions);
  auto view = [this] {
    return std::make_shared<GroupSdkView>(
        stage->nativeLayer(),
        [this] {
          return std::pair<double, double>{stage->contentWidth(), stage->contentHeight()};
        },
        stage->sharedFonts(), &loop->timers());
  };
  ads = std::make_unique<AdsLibrary>(*loop, view());
  ads->setBannerHeight(settings().bannerHeight);
  chartboost = std::make_unique<Chartboost>(*loop, view());
  mGameNetwork = std::make_unique<GameNetwork>(*loop, view());
  mNotifications = std::make_unique<LocalNotifications>(*loop, log, options.dataDir, view());
  mGameThrive = std::make_unique<Push>(*loop, log);
  mFlurry = std::make_unique<Analytics>(options.dataDir + "/analytics", log);

  loop->addHook(Loop::Stage::Input, [this] { input->update(loop->nowMs()); });
  physics = std::make_unique<Physics>(log);
  audio = options.virtualClock ? makeClockedSilentAudio(log, loop->clock()) : makeMixerAudio(log);
  loop->addHook(Loop::Stage::Physics, [this] { physics->step(kFrameMs / 1000.0); });
  loop->addHook(Loop::Stage::Collisions, [this] { physics->dispatchCollisions(); });
  loop->addHook(Loop::Stage::Draw, [this] {
    transitions->update(loop->nowMs());
    stage->update(loop->nowMs());
    physics->updateDebugDrawing(stage->contentWidth(), stage->contentHeight());
  });
}

App::~App() { gCurrent = previous_; }

std::string App::resourcePath(const std::string& name) const {
  return (std::filesystem::path(options.resourceDir) / name).string();
}

void App::boot() {
  // 1. Status bar.
  stage->setStatusBar(isAndroid() ? StatusBar::Hidden : StatusBar::Dark);

  // 2. Modules, in their order: the global state with its layers and the font list, then
  // the modules the screens need.
  g = Globals{};
  g.mConsumerKey = settings().consumerKey;
  g.mConsumerSecret = settings().consumerSecret;
  g.mFacebookAppLink = isAndroid() ? settings().appLinkAndroid : settings().appLinkIos;
  g.mGlobalHolder = stage->newGroup();
  g.mGameHolder = Group::create();
  g.mUserHolder = Group::create();
  g.mLoadingHolder = Group::create();
  g.mAlertHolder = Group::create();
  // mFontNames, the installed font names, is read on first use (getFontName).
  spriteSheets.clear();
  spriteSets.clear();
  AdNetworks::Config ad;
  ad.android = isAndroid();
  ad.documentsDir = files->directory(BaseDir::Documents);
  ad.contentSize = [this] {
    return std::pair<double, double>{stage->contentWidth(), stage->contentHeight()};
  };
  ad.bannerHeight = &g.mBannerHeight;
  ad.saveInfo = [] { saveInfoToDisk(); };
  ad.addSystemListener = [this](std::function<void(const SystemEvent&)> fn) {
    input->addSystemListener(std::move(fn));
  };
  ad.ids = settings().adIds;
  mAdNetworks = std::make_unique<AdNetworks>(AdNetworks::Services{*ads, *chartboost, random, log},
                                             std::move(ad));
  mAppManager->makeScreens();
  mDropbox = makeDropboxModule(*this);

  // 3. The display layers, bottom to top.
  g.mGlobalHolder->insert(g.mGameHolder);
  g.mGlobalHolder->insert(g.mUserHolder);
  g.mGlobalHolder->insert(g.mLoadingHolder);
  g.mGlobalHolder->insert(g.mAlertHolder);
  // The bodies' outlines, when physics drawing is on, show over everything of the app.
  stage->root()->insert(physics->debugLayer());

  startApp();
}

}  // namespace vs
