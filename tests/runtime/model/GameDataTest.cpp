// Stored variables in the game's box, on a real box store in a fresh data directory.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/store/BoxStore.h"
#include "runtime/model/GameData.h"
#include "runtime/model/ZoVariable.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

using Strings = std::vector<std::string>;

// Loads and saves project variables through a BoxStore and checks both the variable and what the
// box holds afterwards. A load takes the stored value if there is one and otherwise the initial
// value; a save writes the current value, typed by the variable's type. The box is picked by the
// project name, and a restart in mid-test shows what survives on disk. This helper builds a
// variable whose current value is its initial text, so a test that wants another value must set it
// before saving or loading.
ZoVariable variable(const std::string& name, const std::string& type, const std::string& initial,
                    bool stored = true) {
  ZoVariable v;
  v.set_variableName(name);
  v.set_variableType(type);
  v.set_initialValue(initial);
  v.set_willBeStored(stored);
  v.set_variable(initial);
  return v;
}

// Gives each test its own directory, a capturing log and an open store. Tests must go through the
// store member, since restart() replaces the object behind it.
class GameData : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    store = std::make_unique<BoxStore>(dir.path(), log);
  }
  void TearDown() override { store.reset(); }
  // A new store on the same directory, as a new run of the app opens it.
  void restart() {
    // The old store has to be gone before the new one is built. Assigning the new pointer directly
    // would construct the second store while the first still had the directory open.
    store.reset();
    store = std::make_unique<BoxStore>(dir.path(), log);
  }
  // Reads the box directly, without the load and save functions under test. A key that is not
  // there comes back as an empty Value, which the last test relies on.
  Value inBox(BoxKind kind, const std::string& box, const std::string& key) {
    return store->open(kind, box).retrieve(key);
  }

  // Members are destroyed in reverse order, so the directory and the log declared here outlive the
  // store that was built from them.
  test::ScratchDir dir;
  Log log;
  std::unique_ptr<BoxStore> store;
};

TEST_F(GameData, FirstLoadWritesTheInitialValueTypedIntoTheBox) {
  struct Case {
    const char* type;
    const char* initial;
    Value stored;
  };
  // The expected values are a double, a bool and a string: the box receives the typed value, not
  // the text that the project file wrote.
  const Case cases[] = {
      {"Number", "10", 10.0},
      {"Boolean", "true", true},
      {"String", "Ann", std::string("Ann")},
  };
  for (const auto& c : cases) {
    ZoVariable v = variable(std::string("v") + c.type, c.type, c.initial);
    // This value must vanish. With nothing stored yet, the load puts the initial value back over
    // whatever the variable held.
    v.set_variable(std::string("changed before the start"));
    loadDataFromDisk(*store, log, v, std::string("Orchard"));
    EXPECT_EQ(v.text(), c.initial) << c.type;
    EXPECT_EQ(inBox(BoxKind::Game, "OrchardBox", v.get_variableName().value()), c.stored);
  }
  EXPECT_FALSE(store->damaged());
}

TEST_F(GameData, StoredValueWinsOverTheInitialValueAcrossRuns) {
  ZoVariable best = variable("best", "Number", "0");
  loadDataFromDisk(*store, log, best, std::string("Orchard"));
  best.set_variable(7.0);
  saveDataToDisk(*store, log, best, std::string("Orchard"));

  restart();
  ZoVariable again = variable("best", "Number", "0");
  loadDataFromDisk(*store, log, again, std::string("Orchard"));
  // The initial value is again "0", so 7 can only have come from the box. As text, a whole number
  // has no decimal point: 7.0 gives "7".
  EXPECT_EQ(again.get_variable(), Value(7.0));
  EXPECT_EQ(again.text(), "7");
  // A stored false is a value, not a missing key.
  ZoVariable flag = variable("flag", "Boolean", "true");
  flag.set_variable(false);
  saveDataToDisk(*store, log, flag, std::string("Orchard"));
  restart();
  ZoVariable flagAgain = variable("flag", "Boolean", "true");
  loadDataFromDisk(*store, log, flagAgain, std::string("Orchard"));
  EXPECT_EQ(flagAgain.get_variable(), Value(false));
}

TEST_F(GameData, ProjectsOfOneNameShareABoxAndNamelessOnesShareGameDataBox) {
  ZoVariable a = variable("coins", "Number", "1");
  a.set_variable(42.0);
  saveDataToDisk(*store, log, a, std::string("Twin"));
  ZoVariable b = variable("coins", "Number", "5");
  // Another variable object with initial value 5 gets 42, because box and key are the same:
  // TwinBox and coins.
  loadDataFromDisk(*store, log, b, std::string("Twin"));
  EXPECT_EQ(b.get_variable(), Value(42.0));

  ZoVariable c = variable("coins", "Number", "3");
  c.set_variable(9.0);
  // Without a project name the box is gameDataBox. With a name it is that name followed by "Box",
  // as in OrchardBox.
  saveDataToDisk(*store, log, c, std::nullopt);
  EXPECT_EQ(inBox(BoxKind::Game, "gameDataBox", "coins"), Value(9.0));
  ZoVariable d = variable("coins", "Number", "0");
  loadDataFromDisk(*store, log, d, std::nullopt);
  EXPECT_EQ(d.get_variable(), Value(9.0));

  // The empty name is a name: its box is "Box", apart from the nameless projects' box.
  ZoVariable e = variable("coins", "Number", "0");
  loadDataFromDisk(*store, log, e, std::string(""));
  // The 9 saved for the nameless project must not show up here. The load finds nothing under
  // "Box", uses the initial 0 and stores it there.
  EXPECT_EQ(e.get_variable(), Value(0.0));
  EXPECT_EQ(inBox(BoxKind::Game, "Box", "coins"), Value(0.0));
  EXPECT_EQ(inBox(BoxKind::Game, "gameDataBox", "coins"), Value(9.0));
}

TEST_F(GameData, ProjectsNamedAfterTheAppsBoxesCannotReachThem) {
  // A project named "info" also gets a box called infoBox. Only the BoxKind keeps it apart from
  // this one, so the kind has to be part of a box's identity.
  Box info = store->open(BoxKind::App, "infoBox");
  info.store("howToVisited", true);
  info.store("numberOfExits", 3.0);
  ASSERT_TRUE(info.save());
  Box login = store->open(BoxKind::Protected, "loginBox");
  login.store("dropboxAccessToken", std::string("token-1"));
  ASSERT_TRUE(login.save());

  ZoVariable visited = variable("howToVisited", "Boolean", "false");
  loadDataFromDisk(*store, log, visited, std::string("info"));
  EXPECT_EQ(visited.get_variable(), Value(false));  // not the app's true
  visited.set_variable(false);
  saveDataToDisk(*store, log, visited, std::string("info"));
  ZoVariable exits = variable("numberOfExits", "Number", "0");
  exits.set_variable(99.0);
  saveDataToDisk(*store, log, exits, std::string("info"));
  ZoVariable token = variable("dropboxAccessToken", "String", "stolen?");
  loadDataFromDisk(*store, log, token, std::string("login"));
  EXPECT_EQ(token.get_variable(), Value(std::string("stolen?")));
  saveDataToDisk(*store, log, token, std::string("login"));

  // Reopening the store shows that the separation holds on disk too, not only between boxes open
  // in one run.
  restart();
  EXPECT_EQ(inBox(BoxKind::App, "infoBox", "howToVisited"), Value(true));
  EXPECT_EQ(inBox(BoxKind::App, "infoBox", "numberOfExits"), Value(3.0));
  EXPECT_EQ(inBox(BoxKind::Protected, "loginBox", "dropboxAccessToken"),
            Value(std::string("token-1")));
  EXPECT_EQ(inBox(BoxKind::Game, "infoBox", "numberOfExits"), Value(99.0));
  EXPECT_EQ(inBox(BoxKind::Game, "loginBox", "dropboxAccessToken"), Value(std::string("stolen?")));
}

TEST_F(GameData, AValueThatDoesNotFitItsTypeIsStoredAsNothing) {
  ZoVariable n = variable("n", "Number", "4");
  loadDataFromDisk(*store, log, n, std::string("P"));
  n.set_variable(std::string("four"));
  saveDataToDisk(*store, log, n, std::string("P"));
  // "four" does not read as a Number, so the save replaces the earlier 4 with an empty Value. The
  // next load treats that as nothing stored and starts from the initial 4 again.
  EXPECT_EQ(inBox(BoxKind::Game, "PBox", "n"), Value());
  ZoVariable again = variable("n", "Number", "4");
  loadDataFromDisk(*store, log, again, std::string("P"));
  EXPECT_EQ(again.get_variable(), Value(4.0));

  // A stored value of another type is used unchanged; the typed read then decides.
  Box box = store->open(BoxKind::Game, "PBox");
  box.store("b", 1.0);
  ASSERT_TRUE(box.save());
  ZoVariable b = variable("b", "Boolean", "true");
  loadDataFromDisk(*store, log, b, std::string("P"));
  // The variable now holds the number 1. Its text is "1", but read as a Boolean it gives an empty
  // Value, and the load has written that empty Value back over the 1 in the box.
  EXPECT_EQ(b.text(), "1");
  EXPECT_EQ(b.get_variable(), Value());
  EXPECT_EQ(inBox(BoxKind::Game, "PBox", "b"), Value());
}

TEST_F(GameData, ConsoleLinesNameProjectVariableAndValue) {
  ZoVariable score = variable("score", "Number", "2.50");
  loadDataFromDisk(*store, log, score, std::string("Orchard"));
  score.set_variable(1.0 / 3);
  saveDataToDisk(*store, log, score, std::string("Orchard"));
  ZoVariable word = variable("word", "Number", "none");
  loadDataFromDisk(*store, log, word, std::nullopt);
  // The lines show the typed value, so "2.50" reads as 2.5 and a third prints with a limited run
  // of digits. A missing project name and a text that is no number both show as nil.
  EXPECT_EQ(log.captured(), (Strings{
                                "loading data : **Orchard** **score** **2.5**",
                                "saving data : **Orchard** **score** **0.33333333333333**",
                                "loading data : **nil** **word** **nil**",
                            }));
}

TEST_F(GameData, ANameThatIsNoPlainNameKeepsNothing) {
  // A slash makes a name unusable and yields no box name at all, while a space is accepted.
  EXPECT_EQ(gameBoxName(std::string("a/b")), std::nullopt);
  EXPECT_EQ(gameBoxName(std::string("Orchard Run")), "Orchard RunBox");
  ZoVariable v = variable("v", "Number", "1");
  v.set_variable(5.0);
  loadDataFromDisk(*store, log, v, std::string("../x"));
  // With no usable box the load still resets the variable, from 5 to its initial 1. Only the
  // keeping is lost, and the log says so.
  EXPECT_EQ(v.get_variable(), Value(1.0));
  v.set_variable(5.0);
  saveDataToDisk(*store, log, v, std::string("../x"));
  EXPECT_TRUE(log.contains("cannot name a box; stored variables are not kept"));
  EXPECT_EQ(inBox(BoxKind::Game, "../xBox", "v"), Value());
}

}  // namespace
}  // namespace vs
