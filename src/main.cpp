// The program's main, outside the library; the app's start-up sequence is shell/Main.cpp.
// vorstel-simulator: the app in a desktop window, or headless on a virtual clock from a script.
//   vorstel-simulator [device options] [--headless --script FILE] [--dump-project FILE]
// The program only: app/Assembly.h builds the app from its parts; the app's own start-up
// sequence is shell/Main.cpp, which App::boot runs.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "platform/device/DeviceOptions.h"
#include "platform/files/ReadFile.h"
#include "platform/input/sdl/DesktopInput.h"
#include "platform/render/WindowRenderer.h"
#include "runtime/model/DumpProject.h"
#include "shell/App.h"

namespace {

// The resource folder (ui/, exitButton.png): resources/ under the working directory when run
// from the source tree, else that of the tree the program was built from.
std::string findResourceDir() {
  if (const char* env = std::getenv("VS_RESOURCE_DIR"); env && *env) return env;
  if (std::filesystem::exists("resources/ui/loadingSS.png")) return "resources";
  return VS_SOURCE_DIR "/resources";
}

void printUsage(std::ostream& out) {
  out << "usage: vorstel-simulator [--settings FILE] [--data-dir DIR] [--platform NAME]\n"
      << "         [--model NAME] [--pixels WxH] [--language XX] [--connection TYPE]\n"
      << "         [--headless --script FILE] [--push FILE] [--dump-project FILE] [--help]\n";
}

// A script is a list of steps; a larger file is a mistake (or a device such as /dev/zero).
constexpr std::size_t kMaxScriptBytes = 16u << 20;

int usage(const std::string& why) {
  std::cerr << "vorstel-simulator: " << why << "\n";
  printUsage(std::cerr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vs::DeviceOptions dev = vs::parseDeviceOptions(argc, argv);
  if (!dev.ok()) return usage(dev.error);

  bool headless = false;
  std::string script, dumpProject, pushFile;
  for (std::size_t i = 0; i < dev.rest.size(); ++i) {
    const std::string& arg = dev.rest[i];
    // An option given an empty value ("") is an error, never the option left out.
    auto value = [&](std::string& into) {
      if (i + 1 >= dev.rest.size() || dev.rest[i + 1].empty()) return false;
      into = dev.rest[++i];
      return true;
    };
    if (arg == "--help") {
      printUsage(std::cout);
      return 0;
    }
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--script") {
      if (!value(script)) return usage("--script needs a file");
    } else if (arg == "--push") {
      if (!value(pushFile)) return usage("--push needs a file");
    } else if (arg == "--dump-project") {
      if (!value(dumpProject)) return usage("--dump-project needs a file");
    } else {
      return usage("unknown argument " + arg);
    }
  }

  if (!dumpProject.empty()) {
    vs::Log log;
    return vs::dumpProjectMain(dumpProject, std::cout, log);
  }

  vs::AppOptions opts;
  opts.profile = dev.profile;
  opts.dataDir = dev.dataDir;
  opts.resourceDir = findResourceDir();
  if (dev.settingsFile) {
    std::string error;
    if (!opts.settings.loadFile(*dev.settingsFile, error)) {
      std::cerr << "vorstel-simulator: " << error << "\n";
      return 2;
    }
  }

  if (headless) {
    if (script.empty()) return usage("--headless needs --script FILE");
    std::string why;
    std::optional<std::string> text = vs::readRegularFile(script, kMaxScriptBytes, why);
    if (!text) return usage("cannot read the script " + script + " (" + why + ")");
    std::istringstream in(std::move(*text));
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    opts.virtualClock = true;
    vs::App app(std::move(opts));
    vs::assemble(app);
    app.boot();
    if (!pushFile.empty() && !app.mGameThrive->deliverFromFile(pushFile)) return 1;
    return vs::runScript(app, in, std::cout);
  }

  opts.virtualClock = false;
  vs::App app(std::move(opts));
  vs::assemble(app);
  vs::WindowRenderer window(*app.stage, "Vorstel Simulator", vs::parseScaleMode(app.content.scale));
  if (!window.ok()) {
    std::cerr << "vorstel-simulator: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  app.popups->setSystemOpener(true);
  vs::DesktopInput desktop(*app.input, *app.stage, [&] { return window.viewport(); });
  desktop.setQuitCallback([&] { app.loop->quit(); });
  desktop.setRotateCallback([&] { window.fitToContent(); });
  app.loop->addHook(vs::Loop::Stage::Input, [&] { desktop.pollAll(); });
  app.loop->addHook(vs::Loop::Stage::Draw, [&] { window.render(); });
  app.boot();
  if (!pushFile.empty()) app.mGameThrive->deliverFromFile(pushFile);
  app.loop->run();
  return 0;
}
