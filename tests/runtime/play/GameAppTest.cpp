// Physics and sounds inside the running app: the loop steps the world once a frame and hands
// out its collisions after the step, and the headless state shows the sound channels.
#include <gtest/gtest.h>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "platform/display/Shapes.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameRuntime.h"
#include "support/TestApp.h"

namespace vs {
namespace {

TEST(GameAppTest, TheLoopStepsTheWorldAndHandsOutCollisionsAfterTheStep) {
  test::ScratchDir dir;
  App a(test::testOptions(dir.path()));
  assemble(a);
  a.boot();
  a.physics->start();
  a.physics->start();  // started once, never stopped
  a.physics->setGravity(0, 9.8);
  auto ground = a.stage->newRect(640, 20, a.g.mGameHolder);
  ground->setPosition(320, 900);
  auto box = a.stage->newRect(40, 40, a.g.mGameHolder);
  box->setName("box");
  box->setPosition(320, 100);
  BodyDef g;
  g.type = BodyType::Static;
  g.shape = BodyShape::box(640, 20);
  ASSERT_TRUE(a.physics->addBody(ground, g, "ground"));
  BodyDef d;
  d.shape = BodyShape::box(40, 40);
  ASSERT_TRUE(a.physics->addBody(box, d, "box"));
  std::vector<std::uint64_t> frames;
  a.physics->addCollisionListener([&](CollisionEvent& e) {
    EXPECT_FALSE(a.physics->inStep());
    if (e.phase == "began") frames.push_back(a.loop->frameCount());
    return false;
  });
  a.loop->runFor(1000);
  // One second of free fall: 4.9 m, 147 units (Box2D's integration is a little ahead).
  EXPECT_NEAR(box->y(), 100 + 147, 3);
  a.loop->runFor(3000);
  EXPECT_NEAR(box->y(), 870, 1);
  EXPECT_EQ(frames.size(), 1u);

  a.physics->setDrawMode(DrawMode::Hybrid);
  a.loop->step();
  EXPECT_EQ(a.physics->debugLayer()->parent(), a.stage->root());
  EXPECT_EQ(a.physics->debugLayer()->numChildren(), 8u);  // two boxes, four edges each
}

TEST(GameAppTest, TheHeadlessStateShowsTheSoundChannels) {
  test::ScratchDir dir;
  App a(test::testOptions(dir.path()));
  assemble(a);
  a.boot();
  test::writeBytes(dir / "theme.ogg", "OggS and then some bytes");
  a.g.mDownloadedFileList["theme.ogg"] = DownloadedFile{"theme.ogg", dir.path()};
  a.g.mDownloadedFileList["escape.ogg"] = DownloadedFile{"../theme.ogg", dir.path()};
  ZoProject project;
  for (const char* name : {"theme.ogg", "escape.ogg"}) {
    auto rec = std::make_shared<ZoSound>();
    rec->set_soundName(std::string(name));
    project.addto_soundList(name, rec);
  }
  SoundServices s = soundServices();
  gameRuntime().gameSounds.loadAll(s, project);
  gameRuntime().gameSounds.find("theme.ogg")->play_sound(s, -1);
  auto state = appState(a)["sound"];
  EXPECT_EQ(state["heldChannels"], nlohmann::json::array({1}));
  EXPECT_EQ(state["music"], "theme.ogg");
  ASSERT_EQ(state["playing"].size(), 1u);
  EXPECT_EQ(state["playing"][0]["channel"], 1);
  EXPECT_EQ(state["playing"][0]["file"], "theme.ogg");
  EXPECT_EQ(state["playing"][0]["looping"], true);
  // A filename that climbs out of its folder is no file of the game: no sound, no slot.
  EXPECT_FALSE(gameRuntime().gameSounds.find("escape.ogg")->sound().channel);

  gameRuntime().gameSounds.disposeAll(s);
  state = appState(a)["sound"];
  EXPECT_TRUE(state["heldChannels"].empty());
  EXPECT_TRUE(state["playing"].empty());
  EXPECT_EQ(mFindFreeSoundChannel(), 1);
  mFreeChannel(1);
  EXPECT_TRUE(a.log.contains("channel id to be freed : 1"));
}

}  // namespace
}  // namespace vs
