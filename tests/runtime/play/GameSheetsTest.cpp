/*
 * Builds small projects of animations, groups them by sheet, frame size and frame count, and turns
 * the groups into image sheets and sequence lists under keys such as hero32x48. The fixture owns
 * both result maps and the table of registered files, and the loader reaches them through the
 * services set up before a test. Animations are added first, then built, which analyses the
 * project and loads the groups. A second build works on the same maps, so results of an earlier
 * project stay unless their key comes again.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameSheets.h"

namespace vs {
namespace {

// Numbers are held as text because the keys use the text as written: "32.0" and "32" name the same
// width but give different keys.
struct Anim {
  std::string name, file, w, h, total;
  bool custom = false;
  std::string start = "1", count = "1";
  std::vector<std::string> frames = {};
};

struct GameSheetsTest : ::testing::Test {
  Log log;
  ZoProject project;
  AnalyzedAnimations analyzed;
  SpriteSheets sheets;
  SpriteSets sets;
  // The lookup lambda reads this map at the time of the call, so a test can register more files
  // after SetUp, as long as it does so before build.
  std::map<std::string, std::string> files = {{"hero.png", "/game/hero.png"},
                                              {"coin.png", "/game/coin.png"}};
  SheetServices s;

  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    // A sheet that holds an interface key already stays untouched.
    sheets["tabButtonSS"] = std::make_shared<ImageSheet>(ImageSheet{"ui/tab.png", 128, 98, 17});
    // The services hold pointers to fixture members and a lambda that captures this, so they are
    // valid just as long as the fixture.
    s = SheetServices{&log, &sheets, &sets,
                      [this](const std::string& n) {
                        auto it = files.find(n);
                        return it == files.end() ? std::nullopt
                                                 : std::optional<std::string>(it->second);
                      },
                      [](const std::string& path, int w, int h, int n) {
                        // The sheet maker records its arguments in a new sheet and opens no image,
                        // so the paths need not exist on disk.
                        return std::make_shared<ImageSheet>(ImageSheet{path, w, h, n});
                      }};
  }
  void add(const Anim& a) {
    auto rec = std::make_shared<ZoAnimation>();
    rec->set_animationName(a.name);
    rec->set_baseSpriteName(a.file);
    rec->set_frameWidth(Value(a.w));
    rec->set_frameHeight(Value(a.h));
    rec->set_totalNumberOfFrames(Value(a.total));
    rec->set_isCustom(a.custom);
    rec->set_startingFrame(Value(a.start));
    rec->set_numberOfFrames(Value(a.count));
    rec->set_animationTime(Value(std::string("600")));
    rec->set_animationLoop(Value(std::string("0")));
    for (const auto& f : a.frames) rec->addto_customAnimationFrames(f);
    project.addto_animationList(a.name, rec);
  }
  // The order matters: loading works on the groups that the analysis writes into analyzed.
  void build() {
    analyzeAnimations(project, analyzed, log);
    loadAnimations(analyzed, s);
  }
  // Looking up an unknown key with [] adds an empty entry to sets, so check for a missing key with
  // count before calling this.
  std::vector<std::string> names(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& q : sets[key]) out.push_back(q.name);
    return out;
  }
};

TEST_F(GameSheetsTest, AnimationsAreGroupedBySheetFrameSizeAndCount) {
  add({"walk", "hero.png", "32", "48", "12"});
  add({"jump", "hero.png", "32", "48", "12"});
  add({"big", "hero.png", "64", "64", "4"});
  build();
  EXPECT_EQ(analyzed.size(), 2u);
  // The analysis writes a group's line and its animations first; the loader then adds one line per
  // group, so hero.png appears twice.
  EXPECT_EQ(log.captured(),
            (std::vector<std::string>{"hero/32x48x12", "  walk", "  jump", "hero/64x64x4", "  big",
                                      "hero.png /game/hero.png", "hero.png /game/hero.png"}));
  ASSERT_TRUE(sheets.count("hero32x48"));
  ASSERT_TRUE(sheets.count("hero64x64"));
  EXPECT_EQ(sheets["hero32x48"]->frameWidth, 32);
  EXPECT_EQ(sheets["hero32x48"]->frameCount, 12);
  EXPECT_EQ(sheets["hero32x48"]->path, "/game/hero.png");
  EXPECT_EQ(names("hero32x48"), (std::vector<std::string>{"walk", "jump"}));
  // The sequence points to the very sheet object stored in sheets, not to an equal copy.
  EXPECT_EQ(sets["hero32x48"][0].sheet, sheets["hero32x48"]);
  EXPECT_EQ(sets["hero32x48"][0].time, 600);
  EXPECT_TRUE(sheets.count("tabButtonSS"));
}

TEST_F(GameSheetsTest, SequencesRunFromTheirStartOrListTheirFrames) {
  add({"run", "hero.png", "32", "48", "12", false, "4", "3"});
  add({"dance", "hero.png", "32", "48", "12", true, "1", "1", {"1", "3", "5"}});
  build();
  const auto& list = sets["hero32x48"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].frames.empty());
  EXPECT_EQ(list[0].start, 4);
  EXPECT_EQ(list[0].count, 3);
  // sheetFrame counts from 1 within the sequence: start 4 and step 3 give 4 + 3 - 1 = 6.
  EXPECT_EQ((std::vector<int>{list[0].sheetFrame(1), list[0].sheetFrame(2), list[0].sheetFrame(3)}),
            (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(list[1].frames, (std::vector<int>{1, 3, 5}));
}

TEST_F(GameSheetsTest, TwoGroupsOfOneKeyLeaveTheOneHandledLast) {
  add({"walk", "hero.png", "32", "48", "12"});
  // The frame count is part of the group but not of the key, so this 16-frame group and walk's
  // 12-frame group both store under hero32x48, and the later one replaces sheet and sequences.
  add({"fly", "hero.png", "32", "48", "16"});
  add({"spin", "coin.png", "16", "16", "8"});
  build();
  EXPECT_EQ(analyzed.size(), 3u);
  EXPECT_EQ(sheets["hero32x48"]->frameCount, 16);
  EXPECT_EQ(names("hero32x48"), (std::vector<std::string>{"fly"}));
  // A later game with the same key replaces the entry; the earlier game's others stay.
  project = ZoProject();
  add({"hop", "hero.png", "32", "48", "12"});
  build();
  EXPECT_EQ(names("hero32x48"), (std::vector<std::string>{"hop"}));
  EXPECT_TRUE(sheets.count("coin16x16"));
}

TEST_F(GameSheetsTest, KeysUseTheTextsAsWrittenAndBadGroupsStoreNothing) {
  add({"a", "hero.png", "32.0", "48", "12"});  // key hero32.0x48
  add({"b", "ghost.png", "32", "32", "4"});    // not registered
  add({"c", "hero.png", "0", "32", "4"});      // no frame width
  add({"d", "hero.png", "abc", "32", "4"});    // not a number
  add({"e", "mapng.png", "10", "10", "1"});    // a literal split: stem "mapng"
  files["mapng.png"] = "/game/mapng.png";
  build();
  EXPECT_TRUE(sheets.count("hero32.0x48"));
  EXPECT_FALSE(sheets.count("hero32x48"));
  EXPECT_FALSE(sheets.count("ghost32x32"));
  EXPECT_FALSE(sets.count("ghost32x32"));
  EXPECT_FALSE(sheets.count("hero0x32"));
  EXPECT_FALSE(sheets.count("heroabcx32"));
  EXPECT_TRUE(sheets.count("mapng10x10"));
  EXPECT_TRUE(log.contains("ghost.png nil"));
  EXPECT_EQ(sheetStem("hero.png"), "hero");
  EXPECT_EQ(sheetKey("hero", "32", "48"), "hero32x48");
}

TEST_F(GameSheetsTest, NumbersCountByTheirWholePartAndWhatIsLeftOutIsSaid) {
  add({"half", "hero.png", "16.5", "48", "12.7"});
  add({"odd", "coin.png", "16", "16", "8", true, "1", "1", {"2", "0", "x", "3.5", "-1"}});
  build();
  // The key keeps the texts; the sheet is cut in whole pixels and frames.
  ASSERT_TRUE(sheets.count("hero16.5x48"));
  EXPECT_EQ(sheets["hero16.5x48"]->frameWidth, 16);
  EXPECT_EQ(sheets["hero16.5x48"]->frameCount, 12);
  // "3.5" counts as frame 3, while "0", "x" and "-1" are dropped, which leaves 2 and 3 in their
  // written order.
  EXPECT_EQ(sets["coin16x16"][0].frames, (std::vector<int>{2, 3}));
  for (const char* f : {"0", "x", "-1"})
    EXPECT_TRUE(log.contains(std::string("WARNING: animation odd: custom frame '") + f +
                             "' is no frame of its sheet; it is left out"))
        << f;
}

TEST_F(GameSheetsTest, LoadingCutsItsPartsOutOfTheGroupKeyAndShowsTheRegisteredName) {
  // A stem holding "/": the key cut at its first "/" names the file "ui.png", whose frame
  // width "hero/32" is no number.
  add({"walk", "ui/hero.png", "32", "48", "12"});
  // With ui.png registered the lookup succeeds, so the group fails on its frame size and not on a
  // missing file.
  files["ui.png"] = "/game/ui.png";
  add({"spin", "coin.png", "16", "16", "8"});
  // This changes the name shown in the log alone; the sheet's path still comes from the file
  // lookup, as the last check proves.
  s.registeredName = [](const std::string& name) -> std::optional<std::string> {
    return "Walk/" + name;
  };
  build();
  EXPECT_TRUE(log.contains("ui.png Walk/ui.png"));
  EXPECT_TRUE(log.contains("WARNING: sheet ui/hero/32x48x12 has no usable frame size or count"));
  EXPECT_FALSE(sheets.count("ui/hero32x48"));
  EXPECT_TRUE(log.contains("coin.png Walk/coin.png"));
  ASSERT_TRUE(sheets.count("coin16x16"));
  EXPECT_EQ(sheets["coin16x16"]->path, "/game/coin.png");
}

}  // namespace
}  // namespace vs
