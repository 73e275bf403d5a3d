// Frames of a running game against the bare physics of the same world, and a game's start-up.
//
// Frames: a generated game of N boxes (100, 500, 2,000; 20 units, a grid over a static ground,
// gravity 9.8) with one "Game Enter Frame" rule per box (a condition on the box's yPos and an
// edited variable), launched in the app through the game screen. A timed frame is one loop
// frame of the app (input, timers, the frame event with the clock, bound texts, camera follow,
// the rules and motion; the physics step; the collision rules; the draw stage) and a headless
// drawing of the stage (also reported without it). The baseline is a bare Box2D world with the same
// bodies stepped once. Both run the same 300 frames from the drop on, three times; the ratio is of
// the medians.
//
// Start-up: a project of 1,000 placed objects, from the launch step to the first screen shown
// (the orientation wait of one tick included, on the virtual clock).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "MedianReporter.h"
#include "app/Assembly.h"
#include "app/GameSteps.h"
#include "platform/render/HeadlessRenderer.h"
#include "runtime/GameRuntime.h"
#include "support/ScratchDir.h"
#include "support/TestApp.h"

namespace {

constexpr int kFrames = 300;
constexpr double kSize = 20;
constexpr double kSpacing = 24;
constexpr double kGroundY = 1100;

struct Placement {
  double x, y;
};

std::vector<Placement> scene(int n) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(n * 2.0)));
  std::vector<Placement> out;
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, col = i % columns;
    out.push_back(
        {100 + col * kSpacing + (row % 2) * kSpacing / 2, kGroundY - 60 - row * kSpacing});
  }
  return out;
}

double groundWidth(int n) { return std::ceil(std::sqrt(n * 2.0)) * kSpacing + 400; }

std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The game folder: files.xml, game.xml and box.png; `rules` adds a frame rule per box.
void writeGame(const vs::test::ScratchDir& dir, int n, bool bodies, bool rules) {
  std::string elements, ecas;
  elements += "<ScreenElement name=\"Ground\" mainType=\"ZoScreenSprite\" zPos=\"0\" xPos=\"" +
              num(groundWidth(n) / 2) + "\" yPos=\"" + num(kGroundY) + "\" originalWidth=\"" +
              num(groundWidth(n)) +
              "\" originalHeight=\"20\" physicsBodyType=\"static\" physicsBodyShape=\"Rectangle\" "
              "friction=\"0.3\" creationType=\"Located\" onScreenType=\"Camera\" "
              "baseSpriteName=\"box.png\"/>";
  int i = 0;
  for (const Placement& p : scene(n)) {
    const std::string name = "B" + std::to_string(i);
    elements += "<ScreenElement name=\"" + name + "\" mainType=\"ZoScreenSprite\" zPos=\"" +
                std::to_string(i + 1) + "\" xPos=\"" + num(p.x) + "\" yPos=\"" + num(p.y) +
                "\" originalWidth=\"20\" originalHeight=\"20\" physicsBodyType=\"" +
                (bodies ? "dynamic" : "None") +
                "\" physicsBodyShape=\"Rectangle\" friction=\"0.3\" creationType=\"Located\" "
                "onScreenType=\"Camera\" baseSpriteName=\"box.png\"/>";
    if (rules)
      ecas += "<ScreenECA headName=\"F" + std::to_string(i) +
              "\" headType=\"Event\" headSubType=\"Game Enter Frame\">"
              "<ScreenECA headName=\"Low\" headType=\"Condition\" operator=\"&gt;\">"
              "<ScreenMath mathName=\"y\" mathType=\"ZoObject::ZoMathGameObjectProperty\" "
              "mathGameObjectPropertyPropertyType=\"yPos\" "
              "mathGameObjectPropertyGameObjectType=\"located\" "
              "mathGameObjectPropertyGameObjectName=\"" +
              name +
              "\" mathGameObjectPropertyGameObjectScreenType=\"Sprite\"/>"
              "<ScreenMath mathName=\"line\" mathType=\"ZoObject::ZoMathNumber\" "
              "mathNumberValue=\"900\"/>"
              "<ScreenECA headName=\"Count\" headType=\"Action\" headSubType=\"Edit Variable\" "
              "headVariableName=\"low\"><ScreenMath mathName=\"one\" "
              "mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"1\"/></ScreenECA>"
              "</ScreenECA></ScreenECA>";
    ++i;
  }
  dir.put("game/files.xml", "<files projectFileName=\"game.xml\"/>");
  dir.put("game/game.xml",
          "<Project name=\"Bench\" initialScreenName=\"Pile\" isLandscape=\"false\" "
          "gravityX=\"0\" gravityY=\"9.8\"><VariableList><Variable name=\"low\" type=\"Number\" "
          "initialValue=\"0\"/></VariableList><ScreenList><Screen name=\"Pile\" "
          "boundedGameObjectName=\"B0_ZoScreenSprite\" leftBound=\"0.3\" rightBound=\"0.7\" "
          "topBound=\"0.2\" bottomBound=\"0.8\"><ScreenElementList>" +
              elements + "</ScreenElementList><ScreenECAList>" + ecas +
              "</ScreenECAList></Screen></ScreenList></Project>");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 100, 150, 200, 255));
  IMG_SavePNG(s, (dir / "game/box.png").c_str());
  SDL_FreeSurface(s);
}

// The app with the game launched and its first screen shown; false if it did not load.
bool launch(vs::App& a, const vs::test::ScratchDir& dir) {
  a.boot();
  std::istringstream in(dir / "game");
  if (!vs::runLaunchStep(a, in)) return false;
  for (int i = 0; i < 200 && !vs::gameRuntime().mGameManager->screens()->isLoaded(); ++i)
    a.loop->step();
  return vs::gameRuntime().mGameManager->screens()->isLoaded();
}

void BM_BareBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, 9.8f));
  auto metres = [](double v) { return static_cast<float>(v / vs::kUnitsPerMetre); };
  b2BodyDef gd;
  gd.type = b2_staticBody;
  gd.position.Set(metres(groundWidth(n) / 2), metres(kGroundY));
  b2PolygonShape gbox;
  gbox.SetAsBox(metres(groundWidth(n) / 2), metres(10));
  world.CreateBody(&gd)->CreateFixture(&gbox, 1);
  for (const Placement& p : scene(n)) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(metres(p.x), metres(p.y));
    bd.allowSleep = false;
    b2PolygonShape box;
    box.SetAsBox(metres(kSize / 2), metres(kSize / 2));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = 0.3f;
    world.CreateBody(&bd)->CreateFixture(&fd);
  }
  for (auto _ : state) world.Step(1.0f / 60, 8, 3);
  state.counters["bodies"] = n;
}

void BM_GameFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool draw = state.range(1) != 0;
  vs::test::ScratchDir dir;
  writeGame(dir, n, true, true);
  vs::App a(vs::test::testOptions(dir / "data", "iPhone OS"));
  vs::assemble(a);
  if (!launch(a, dir)) {
    state.SkipWithError("the game did not load");
    return;
  }
  vs::HeadlessRenderer renderer(*a.stage);
  for (auto _ : state) {
    a.loop->step();
    if (draw) renderer.render();
  }
  state.counters["bodies"] = n;
}

void BM_GameStartUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vs::test::ScratchDir dir;
  writeGame(dir, n, false, false);
  for (auto _ : state) {
    state.PauseTiming();
    vs::test::ScratchDir data;
    auto a = std::make_unique<vs::App>(vs::test::testOptions(data.path(), "iPhone OS"));
    state.ResumeTiming();
    if (!launch(*a, dir)) state.SkipWithError("the game did not load");
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = n;
}

BENCHMARK(BM_BareBox2D)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
// The second argument: 1 with the headless drawing, 0 without (the split of the figure).
BENCHMARK(BM_GameFrame)
    ->Args({100, 1})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartUp)
    ->Arg(1000)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vs::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.times;
  std::printf("\n");
  for (const char* n : {"100", "500", "2000"}) {
    const std::string bare = std::string("BM_BareBox2D/") + n + "/iterations:300/repeats:3_median";
    for (const char* draw : {"1", "0"}) {
      const std::string ours =
          std::string("BM_GameFrame/") + n + "/" + draw + "/iterations:300/repeats:3_median";
      if (t.count(bare) && t.count(ours) && t[bare] > 0)
        std::printf("game frame%s / bare Box2D step, %5s bodies and rules: %.2f\n",
                    *draw == '1' ? " with drawing" : " without drawing", n, t[ours] / t[bare]);
    }
  }
  return 0;
}
