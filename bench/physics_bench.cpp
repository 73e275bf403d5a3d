// Stepping piles of bodies: the platform's physics (bodies on display objects kept in sync,
// collision events queued and handed out) against a bare Box2D world with the same bodies,
// measured in one run and reported as ratios per scene size.
//
// Each scene drops N boxes and circles (alternating, 20 units across) onto a static ground at
// 30 units per metre, gravity (0, 9.8), 1/60 s steps. Both worlds are built the same way in
// the same order, so they simulate the same frames; each benchmark times the same 300 steps
// from the drop on, three times; the ratio is of the medians.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "MedianReporter.h"
#include "platform/core/Log.h"
#include "platform/display/Shapes.h"
#include "platform/physics/Physics.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFrames = 300;
constexpr double kSize = 20;     // content units across
constexpr double kSpacing = 24;  // between bodies in the starting grid
constexpr double kGroundY = 1200;
constexpr double kFriction = 0.3;

struct Placement {
  double x, y;
  bool circle;
};

std::vector<Placement> scene(int n) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(n * 2.0)));
  std::vector<Placement> out;
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, col = i % columns;
    // Odd rows shifted by half a place, so the pile does not stand in neat columns.
    out.push_back(Placement{100 + col * kSpacing + (row % 2) * kSpacing / 2,
                            kGroundY - 60 - row * kSpacing, i % 2 == 1});
  }
  return out;
}

double groundWidth(int n) { return std::ceil(std::sqrt(n * 2.0)) * kSpacing + 400; }

b2Vec2 metres(double x, double y) {
  return b2Vec2(static_cast<float>(x / vs::kUnitsPerMetre),
                static_cast<float>(y / vs::kUnitsPerMetre));
}

void BM_BareBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, 9.8f));
  {
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position = metres(groundWidth(n) / 2, kGroundY);
    b2Body* ground = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(static_cast<float>(groundWidth(n) / 2 / vs::kUnitsPerMetre),
                 static_cast<float>(10 / vs::kUnitsPerMetre));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = static_cast<float>(kFriction);
    ground->CreateFixture(&fd);
  }
  for (const Placement& p : scene(n)) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = metres(p.x, p.y);
    bd.allowSleep = false;
    b2Body* body = world.CreateBody(&bd);
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = static_cast<float>(kFriction);
    b2PolygonShape box;
    b2CircleShape circle;
    if (p.circle) {
      circle.m_radius = static_cast<float>(kSize / 2 / vs::kUnitsPerMetre);
      fd.shape = &circle;
    } else {
      box.SetAsBox(static_cast<float>(kSize / 2 / vs::kUnitsPerMetre),
                   static_cast<float>(kSize / 2 / vs::kUnitsPerMetre));
      fd.shape = &box;
    }
    body->CreateFixture(&fd);
  }
  for (auto _ : state) world.Step(static_cast<float>(kStep), 8, 3);
  state.counters["bodies"] = n;
}

void BM_PlatformPhysics(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vs::Log log;
  log.setSink(nullptr);
  vs::Physics physics(log);
  physics.start();
  physics.setGravity(0, 9.8);
  std::size_t began = 0;
  physics.addCollisionListener([&](vs::CollisionEvent& e) {
    began += e.phase == "began";
    return false;
  });
  auto layer = vs::Group::create();
  auto ground = vs::Rect::create(groundWidth(n), 20);
  ground->setPosition(groundWidth(n) / 2, kGroundY);
  layer->insert(ground);
  vs::BodyDef gd;
  gd.type = vs::BodyType::Static;
  gd.shape = vs::BodyShape::box(groundWidth(n), 20);
  gd.friction = kFriction;
  physics.addBody(ground, gd, "ground");
  for (const Placement& p : scene(n)) {
    vs::DisplayObjectPtr obj;
    vs::BodyDef d;
    d.type = vs::BodyType::Dynamic;
    d.friction = kFriction;
    if (p.circle) {
      obj = vs::Circle::create(kSize / 2);
      d.shape = vs::BodyShape::circle(kSize / 2);
    } else {
      obj = vs::Rect::create(kSize, kSize);
      d.shape = vs::BodyShape::box(kSize, kSize);
    }
    obj->setPosition(p.x, p.y);
    layer->insert(obj);
    physics.addBody(obj, d, "body");
  }
  for (auto _ : state) {
    physics.step(kStep);
    physics.dispatchCollisions();
  }
  state.counters["bodies"] = n;
  state.counters["began"] = static_cast<double>(began);
}

BENCHMARK(BM_BareBox2D)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformPhysics)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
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
    const std::string ours =
        std::string("BM_PlatformPhysics/") + n + "/iterations:300/repeats:3_median";
    if (t.count(bare) && t.count(ours) && t[bare] > 0)
      std::printf("platform / bare Box2D step, %5s bodies: %.3f\n", n, t[ours] / t[bare]);
  }
  return 0;
}
