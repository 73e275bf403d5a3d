/*
 * Plays sprites against a virtual clock and checks which frame shows at a given time and which
 * events are sent. A test builds a sheet and its sequences with the small helpers, starts the
 * sprite, and moves time with the fixture, which advances the clock and then lets the stage update
 * whatever is animating. Sprite listeners append to a list of strings, so the order of events can
 * be compared as well as their number. No image file is needed, because the sheets are filled in
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"

namespace vs {
namespace {

struct SpriteTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log};
  std::vector<std::string> events;

  // Moves the clock to the given time in whole frames, then in one shorter step for what is left,
  // so that the clock ends on that time. The small tolerance keeps rounding in the summed frame
  // times from dropping the last whole frame. The time is absolute: a time already reached changes
  // nothing.
  void advanceTo(double ms) {
    // Frame by frame, as the loop does.
    while (clock.nowMs() + kFrameMs <= ms + 1e-9) {
      clock.advance(kFrameMs);
      stage.update(clock.nowMs());
    }
    if (clock.nowMs() < ms) {
      clock.advance(ms - clock.nowMs());
      stage.update(clock.nowMs());
    }
  }
  void record(const SpritePtr& s) {
    s->addSpriteListener(
        [this](SpriteEvent& e) { events.push_back(e.phase + ":" + std::to_string(e.frame)); });
  }
};

ImageSheetPtr sheet(int frames, int w = 200, int h = 200) {
  return std::make_shared<ImageSheet>(ImageSheet{"loadingSS.png", w, h, frames});
}

// The members not set here, among them the list of custom frames, keep their defaults.
SequenceData seq(std::string name, int start, int count, double time, int loops) {
  SequenceData d;
  d.name = std::move(name);
  d.start = start;
  d.count = count;
  d.time = time;
  d.loopCount = loops;
  return d;
}

TEST(ImageSheetTest, FramesNumberedLeftToRightTopToBottom) {
  ImageSheet s{"x.png", 128, 98, 17};
  // An image 4 frames wide.
  auto f1 = s.frameRect(1, 512);
  auto f5 = s.frameRect(5, 512);
  auto f14 = s.frameRect(14, 512);
  ASSERT_TRUE(f1 && f5 && f14);
  EXPECT_EQ(f1->x, 0);
  EXPECT_EQ(f1->y, 0);
  EXPECT_EQ(f5->x, 0);
  EXPECT_EQ(f5->y, 98);
  EXPECT_EQ(f14->x, 128);
  EXPECT_EQ(f14->y, 3 * 98);
  EXPECT_FALSE(s.frameRect(0, 512));
  EXPECT_FALSE(s.frameRect(18, 512));
}

TEST_F(SpriteTest, LoadingTenFramesIn500MsWithoutEnd) {
  // Ten frames in 500 ms last 50 ms each, so 460 ms falls in the tenth. At 5260 ms ten full rounds
  // have passed and 260 / 50 = 5.2 leaves the sixth frame showing.
  auto s = stage.newSprite(sheet(10), {seq("loading", 1, 10, 500, 0)});
  ASSERT_TRUE(s);
  record(s);
  EXPECT_TRUE(s->setSequence("loading"));
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->frame(), 1);
  advanceTo(49);
  EXPECT_EQ(s->frame(), 1);
  advanceTo(50);
  EXPECT_EQ(s->frame(), 2);
  advanceTo(460);
  EXPECT_EQ(s->frame(), 10);
  advanceTo(500);
  EXPECT_EQ(s->frame(), 1);  // looped
  advanceTo(10 * 500 + 260);
  EXPECT_EQ(s->frame(), 6);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "began:1");
  EXPECT_EQ(std::count(events.begin(), events.end(), "loop:1"), 10);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ended:10"), 0);
  EXPECT_EQ(s->width(), 200);
}

TEST_F(SpriteTest, OneFrameSequencePlayedOnce) {
  auto s = stage.newSprite(sheet(7, 96, 96), {seq("info", 1, 1, 10, 1), seq("play", 5, 1, 10, 1)});
  record(s);
  EXPECT_TRUE(s->setSequence("play"));
  // The sheet frame counts within the whole sheet, while frame() counts within the sequence. This
  // sequence starts at sheet frame 5, so its first frame is 1 by one count and 5 by the other.
  EXPECT_EQ(s->currentSheetFrame(), 5);
  s->play();
  advanceTo(kFrameMs);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 1);
  EXPECT_EQ(s->currentSheetFrame(), 5);
  EXPECT_EQ(events, (std::vector<std::string>{"began:1", "ended:1"}));
  advanceTo(1000);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SpriteTest, LoopCountIsHonoured) {
  auto s = stage.newSprite(sheet(3), {seq("walk", 1, 3, 300, 2)});
  record(s);
  s->play();
  advanceTo(2000);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 3);
  // A frame lasts 100 ms and the two rounds end at 600 ms. The second round opens with loop:1 in
  // place of a next event, and the last one closes with ended:3, leaving the final frame on show.
  EXPECT_EQ(events, (std::vector<std::string>{"began:1", "next:2", "next:3", "loop:1", "next:2",
                                              "next:3", "ended:3"}));
  // Playing again after the end starts over.
  s->play();
  advanceTo(2100);
  EXPECT_EQ(s->frame(), 2);
}

TEST_F(SpriteTest, SetSequenceSelectsByNameAndStops) {
  // The tab button sheet: "myGamesActive" is frame 14.
  std::vector<SequenceData> list;
  const char* names[] = {"marketIdle",      "marketActive",     "marketPressed", "gameStoreIdle",
                         "gameStoreActive", "gameStorePressed", "searchIdle",    "searchActive",
                         "searchPressed",   "userIdle",         "userActive",    "userPressed",
                         "myGamesIdle",     "myGamesActive",    "myGamesPressed"};
  // Sequence i covers the single sheet frame i + 1, so the name at index 13 selects frame 14.
  for (int i = 0; i < 15; ++i) list.push_back(seq(names[i], i + 1, 1, 10, 1));
  auto s = stage.newSprite(sheet(17, 128, 98), list);
  EXPECT_EQ(s->sequence(), "marketIdle");
  s->play();
  EXPECT_TRUE(s->setSequence("myGamesActive"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->currentSheetFrame(), 14);
  // An unknown name is refused and the current sequence stays selected.
  EXPECT_FALSE(s->setSequence("nope"));
  EXPECT_EQ(s->sequence(), "myGamesActive");
  EXPECT_EQ(s->width(), 128);
  EXPECT_EQ(s->height(), 98);
}

TEST_F(SpriteTest, CustomFramesAndPause) {
  SequenceData custom = seq("zig", 1, 1, 300, 0);
  // The listed frames take the place of start and count, and the 300 ms are shared among the three
  // of them, 100 ms each.
  custom.frames = {1, 3, 5};
  auto s = stage.newSprite(sheet(6), {custom});
  s->play();
  EXPECT_EQ(s->currentSheetFrame(), 1);
  advanceTo(100);
  EXPECT_EQ(s->currentSheetFrame(), 3);
  advanceTo(200);
  EXPECT_EQ(s->currentSheetFrame(), 5);
  s->pause();
  advanceTo(1000);
  EXPECT_EQ(s->currentSheetFrame(), 5);
  s->setFrame(1);
  EXPECT_EQ(s->currentSheetFrame(), 1);
}

TEST_F(SpriteTest, RemovedSpriteStopsAndListenersMayRemoveIt) {
  auto s = stage.newSprite(sheet(4), {seq("a", 1, 4, 400, 0)});
  int calls = 0;
  s->addSpriteListener([&](SpriteEvent& e) {
    ++calls;
    // The target is a weak pointer, so it has to be locked before use. The removal happens while
    // the sprite is sending its own event, and the one long advance must not send another.
    if (e.phase == "next") e.target.lock()->removeSelf();
  });
  s->play();
  advanceTo(1000);
  EXPECT_TRUE(s->isRemoved());
  EXPECT_EQ(calls, 2);  // began, then the first next removed it
  s->play();
  s->update(5000);
  EXPECT_EQ(s->frame(), 2);
}

// A frame looks only at the sprites that play, deep in the tree or not; one that stopped,
// ended or was removed leaves that list, and one outside the tree waits until it is back.
TEST_F(SpriteTest, OnlyPlayingSpritesInTheTreeAdvance) {
  auto deep = stage.newGroup(stage.newGroup());
  auto walker = stage.newSprite(sheet(4), {seq("walk", 1, 4, 400, 0)}, deep);
  auto once = stage.newSprite(sheet(2), {seq("once", 1, 2, 100, 1)});
  auto paused = stage.newSprite(sheet(4), {seq("p", 1, 4, 400, 0)});
  auto gone = stage.newSprite(sheet(4), {seq("g", 1, 4, 400, 0)});
  auto away = Group::create();  // a group that is not on the stage
  auto outside = stage.newSprite(sheet(4), {seq("o", 1, 4, 400, 0)}, away);
  for (int i = 0; i < 20; ++i) stage.newSprite(sheet(4), {seq("idle", 1, 4, 400, 0)}, deep);
  // Five sprites are started; the twenty idle ones made above are never played and so are not
  // counted.
  for (const auto& s : {walker, once, paused, gone, outside}) s->play();
  EXPECT_EQ(stage.animatingSprites(), 5u);
  paused->pause();
  gone->removeSelf();
  advanceTo(250);
  // The walker shows each frame for 100 ms, so 250 ms is in its third. The two frames of once take
  // 50 ms each and end at 100 ms.
  EXPECT_EQ(walker->frame(), 3);
  EXPECT_EQ(once->frame(), 2);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(outside->frame(), 1);           // not in the tree: it waits
  EXPECT_EQ(stage.animatingSprites(), 2u);  // walker and the one outside
  stage.root()->insert(away);
  advanceTo(260);
  EXPECT_EQ(outside->frame(), 3);  // caught up with the frames that fell due
  // It was paused at 0 ms and resumes at 260 ms, so by 400 ms it has played 140 ms and shows its
  // second frame.
  paused->play();
  EXPECT_EQ(stage.animatingSprites(), 3u);
  advanceTo(400);
  EXPECT_EQ(paused->frame(), 2);
  EXPECT_EQ(walker->frame(), 1);  // looped
}

TEST_F(SpriteTest, NullSheetOrNoSequencesGivesNull) {
  EXPECT_EQ(stage.newSprite(nullptr, {seq("a", 1, 1, 10, 1)}), nullptr);
  EXPECT_EQ(stage.newSprite(sheet(2), {}), nullptr);
}

}  // namespace
}  // namespace vs
