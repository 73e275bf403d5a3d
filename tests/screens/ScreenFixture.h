#pragma once
// An app on the virtual clock for the screens' tests, with a finger and a loopback listener
// that the network test reaches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Assembly.h"
#include "shell/App.h"
#include "support/Ports.h"
#include "support/ScratchDir.h"
#include "support/TestApp.h"

namespace vs::test {

// Counts a screen module's entries and exits.
template <typename Base>
class Counting : public Base {
 public:
  void screenIn(const ScreenParams& p = {}) override {
    ++ins;
    Base::screenIn(p);
  }
  void screenOut() override {
    ++outs;
    Base::screenOut();
  }
  int ins = 0, outs = 0;
};

class ScreenFixture : public ::testing::Test {
 protected:
  // Boots a fresh app over a fresh data folder (first run: the onboarding shows).
  // extraSettings: JSON members.
  App& boot(const std::string& platform = "Android", const std::string& extraSettings = "",
            Connection connection = Connection::Wifi, double pixelWidth = 640,
            double pixelHeight = 1136) {
    a.reset();
    dir = std::make_unique<ScratchDir>();
    AppOptions o = testOptions(dir->path(), platform);
    o.profile.connection = connection;
    o.profile.environment = environment;
    o.profile.pixelWidth = static_cast<int>(pixelWidth);
    o.profile.pixelHeight = static_cast<int>(pixelHeight);
    if (pixelWidth == 768) o.profile.modelName = "iPad4,1";
    std::string json = R"({"reachabilityHost": "127.0.0.1", "reachabilityPort": )" +
                       std::to_string(listener.port()) +
                       R"(, "productWebSite": "https://vt.example.com")" +
                       (extraSettings.empty() ? "" : ", " + extraSettings) + "}";
    std::string err;
    EXPECT_TRUE(o.settings.loadText(json, "test", err)) << err;
    a = std::make_unique<App>(std::move(o));
    assemble(*a);
    a->boot();
    return *a;
  }
  void frame() { a->loop->step(); }
  void run(double ms) { a->loop->runFor(ms); }
  // One phase of the finger, then a frame, as a finger on the device.
  void touch(const std::string& phase, double x, double y, TouchId id = 1) {
    a->input->touch(phase, id, x, y);
    frame();
  }
  void tap(double x, double y) {
    touch("began", x, y);
    touch("ended", x, y);
  }
  // A drag in n moves, one frame apart; rests for restMs before lifting.
  void drag(double x1, double y1, double x2, double y2, int n = 10, double restMs = 0) {
    touch("began", x1, y1);
    for (int i = 1; i <= n; ++i) touch("moved", x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
    if (restMs > 0) run(restMs);
    touch("ended", x2, y2);
  }
  bool backKey(const std::string& name = "back") {
    a->input->key(name, "down");
    const bool handled = a->input->key(name, "up");
    frame();
    return handled;
  }

  // The console lines that hold needle.
  int logCount(const std::string& needle) const {
    int n = 0;
    for (const auto& line : a->log.captured())
      if (line.find(needle) != std::string::npos) ++n;
    return n;
  }
  // The settings that point the cloud client at a stand-in at base (no trailing slash).
  static std::string cloudSettings(const std::string& base, const std::string& key,
                                   const std::string& secret) {
    return R"("cloudApiUrl": ")" + base + R"(", "cloudContentUrl": ")" + base +
           R"(", "cloudWebUrl": ")" + base + R"(", "cloudCallbackUrl": ")" + base +
           R"(/done/", "consumerKey": ")" + key + R"(", "consumerSecret": ")" + secret + R"(")";
  }

  std::string environment = "device";  // "simulator": the development simulator
  std::unique_ptr<ScratchDir> dir;
  loopback::TcpListener listener;  // the network test's probe reaches it
  std::unique_ptr<App> a;
};

}  // namespace vs::test
