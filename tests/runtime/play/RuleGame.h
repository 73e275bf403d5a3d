/*
 * Tests compose rules as nested XML strings with the builder functions, wrap them in screenXml()
 * and pass the screens to play(), which writes, parses and loads them and wires the rule engine to
 * the fixture's own fields. Actions run by the engine call back into the fixture for random
 * numbers, game objects and screen changes, so a rule can replace the current screen while fire()
 * is still walking its list. The index of the current screen and the object list are shared by
 * these callbacks and must change together. Time moves only when a test calls advance(), and
 * update rules are fired by frame().
 */
#pragma once
// A small game for the rule and expression engines: a project read from XML that a test
// writes (its screens and rules), its game objects made on the test's own stage, physics,
// sounds and stand-ins, and a stand-in of the game screen: loading a screen (objects, then its
// "Game Init" rules), tearing it down ("Game End", its timer list, its objects), changing
// screens, and firing an event list by the dispatch rule.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/core/ValueText.h"
#include "platform/dialogs/Popups.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/GameNetwork.h"
#include "platform/store/BoxStore.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/GameObject.h"
#include "runtime/play/GameSheets.h"
#include "runtime/play/GameSounds.h"
#include "runtime/play/RuleEngine.h"
#include "support/ScratchDir.h"

namespace vs::testing {

// A w x h PNG, every pixel opaque.
inline void drawBlock(const std::string& path, int w, int h) {
  // The ASSERT macros return from this function only, so after a failure here the calling SetUp()
  // carries on.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// The game objects every screen of the test game holds: Ball (placed, no body), Box (placed,
// dynamic body), Coin (spawned), Hero (placed animation on "walk", with "run" beside it),
// Label (placed text).
inline std::string gameObjects(const std::string& screen) {
  // Holds the attributes shared by all five elements. It starts and ends with a space, so it can
  // sit between a mainType attribute and the next one.
  const std::string common = " parentScreen=\"" + screen +
                             "\" xAnchor=\"0.5\" yAnchor=\"0.5\" zPos=\"0\" xScale=\"1\" "
                             "yScale=\"1\" rotation=\"0\" alpha=\"1\" onScreenType=\"Camera\" ";
  // The order of these elements matters: the fixture keeps its objects by position in this list,
  // so Ball is element 0, Box 1, Coin 2, Hero 3 and Label 4 on each screen.
  return "<ScreenElementList>"
         "<ScreenElement name=\"Ball\" mainType=\"ZoScreenSprite\"" +
         common +
         "xPos=\"100\" yPos=\"200\" originalWidth=\"20\" originalHeight=\"20\" "
         "physicsBodyType=\"None\" creationType=\"Located\" baseSpriteName=\"ball.png\"/>"
         "<ScreenElement name=\"Box\" mainType=\"ZoScreenSprite\"" +
         common +
         "xPos=\"300\" yPos=\"200\" originalWidth=\"20\" originalHeight=\"20\" "
         "physicsBodyType=\"dynamic\" physicsBodyShape=\"Rectangle\" density=\"1\" "
         "friction=\"0\" bounce=\"0\" creationType=\"Located\" baseSpriteName=\"ball.png\"/>"
         "<ScreenElement name=\"Coin\" mainType=\"ZoScreenSprite\"" +
         common +
         "xPos=\"50\" yPos=\"60\" originalWidth=\"10\" originalHeight=\"10\" "
         "physicsBodyType=\"None\" creationType=\"Spawned\" baseSpriteName=\"coin.png\"/>"
         "<ScreenElement name=\"Hero\" mainType=\"ZoScreenAnimation\"" +
         common +
         "xPos=\"400\" yPos=\"300\" originalWidth=\"32\" originalHeight=\"48\" "
         "physicsBodyType=\"None\" creationType=\"Located\" "
         "animationBaseSpriteName=\"hero.png 32 48\" idleAnimationName=\"walk\"/>"
         "<ScreenElement name=\"Label\" mainType=\"ZoScreenText\"" +
         common +
         "xPos=\"480\" yPos=\"40\" creationType=\"Located\" textType=\"static\" textText=\"hi\" "
         "textFont=\"Roboto-Regular\" textSize=\"20\" textColor=\"0x000000\"/>"
         "</ScreenElementList>";
}

// A screen of the test game with those objects and the given rules (ScreenECA elements).
inline std::string screenXml(const std::string& name, const std::string& rules) {
  // The name and the rules go in unescaped, so rules must already be well-formed elements; several
  // can simply be joined one after the other.
  return "<Screen name=\"" + name +
         "\" screenScaleAmount=\"1\" screenXPos=\"0\" screenYPos=\"0\" "
         "boundedGameObjectName=\"None\">" +
         gameObjects(name) + "<ScreenECAList>" + rules + "</ScreenECAList></Screen>";
}

// The whole project: its variables, sounds and sheets, and the given screens (the first is
// the initial one).
inline std::string projectXml(const std::string& screens, const std::string& first = "Main") {
  // Both animations cut frames from the same hero.png: "walk" has 4 frames starting at 1 and "run"
  // has 4 starting at 5, out of 12. The variables cover the Number, String and Boolean types;
  // "best" is the one marked to be stored, and "shine" is the one bound to a game object, Coin.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Project name=\"RuleGame\" initialScreenName=\"" +
         first +
         "\" width=\"960\" height=\"640\" isLandscape=\"true\" gravityX=\"0\" gravityY=\"0\">"
         "<SpriteList><Sprite name=\"ball.png\"/><Sprite name=\"coin.png\"/></SpriteList>"
         "<AnimationList>"
         "<Animation name=\"walk\" baseSpriteName=\"hero.png\" frameWidth=\"32\" "
         "frameHeight=\"48\" animationTime=\"800\" animationLoop=\"0\" isCustom=\"false\" "
         "numberOfFrames=\"4\" totalNumberOfFrames=\"12\" startingFrame=\"1\"/>"
         "<Animation name=\"run\" baseSpriteName=\"hero.png\" frameWidth=\"32\" "
         "frameHeight=\"48\" animationTime=\"400\" animationLoop=\"0\" isCustom=\"false\" "
         "numberOfFrames=\"4\" totalNumberOfFrames=\"12\" startingFrame=\"5\"/>"
         "</AnimationList>"
         "<SoundList><Sound name=\"music.wav\"/><Sound name=\"beep.wav\"/></SoundList>"
         "<VariableList>"
         "<Variable name=\"score\" type=\"Number\" initialValue=\"0\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"count\" type=\"Number\" initialValue=\"0\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"word\" type=\"String\" initialValue=\"abc\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"flag\" type=\"Boolean\" initialValue=\"true\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"best\" type=\"Number\" initialValue=\"0\" willBeStored=\"true\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"gameTime\" type=\"Number\" initialValue=\"5\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"language\" type=\"String\" initialValue=\"xx\" willBeStored=\"false\" "
         "boundedGameObjectName=\"None\" boundedGameObjectType=\"None\"/>"
         "<Variable name=\"shine\" type=\"Number\" initialValue=\"3\" willBeStored=\"false\" "
         "boundedGameObjectName=\"Coin\" boundedGameObjectType=\"ZoScreenSprite\"/>"
         "</VariableList><ScreenList>" +
         screens + "</ScreenList></Project>";
}

// Makes text fit for a double-quoted XML attribute. It works character by character, so the
// ampersands it writes are not escaped again: a<b becomes a&lt;b. Single quotes stay as they are,
// since the builders quote attributes with double quotes.
inline std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}
// Expression XML.
inline std::string num(double v) {
  return "<ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"" +
         numberToText(v) + "\"/>";
}
inline std::string str(const std::string& v) {
  return "<ScreenMath mathName=\"s\" mathType=\"ZoObject::ZoMathString\" mathStringValue=\"" +
         escaped(v) + "\"/>";
}
inline std::string boolean(bool v) {
  return std::string(
             "<ScreenMath mathName=\"b\" mathType=\"ZoObject::ZoMathBoolean\" "
             "mathBooleanValue=\"") +
         (v ? "true" : "false") + "\"/>";
}
// The name is written as given, without escaping, so it must hold no XML special characters.
inline std::string var(const std::string& name) {
  return "<ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" mathVariableName=\"" +
         name + "\"/>";
}
// The two operands are expression XML, left one first, and can themselves come from op(): op("+",
// var("score"), num(1)) gives an element with two children. The operator is not escaped here,
// unlike in condition(), so one containing < or & has to be passed already escaped.
inline std::string op(const std::string& o, const std::string& l, const std::string& r) {
  return "<ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"" + o + "\">" +
         l + r + "</ScreenMath>";
}
inline std::string prop(const std::string& object, const std::string& property,
                        const std::string& type = "related") {
  return "<ScreenMath mathName=\"p\" mathType=\"ZoObject::ZoMathGameObjectProperty\" "
         "mathGameObjectPropertyPropertyType=\"" +
         property + "\" mathGameObjectPropertyGameObjectType=\"" + type +
         "\" mathGameObjectPropertyGameObjectName=\"" + object + "\"/>";
}
// Rule XML.
inline std::string event(const std::string& name, const std::string& subType,
                         const std::string& body, const std::string& extra = "") {
  // The extra text lands inside the opening tag, so it must consist of whole attributes such as
  // name="value".
  return "<ScreenECA headName=\"" + name + "\" headType=\"Event\" headSubType=\"" + subType +
         "\" " + extra + ">" + body + "</ScreenECA>";
}
// The value is expression XML, not plain text: pass num(3) rather than "3". The head argument
// replaces the headName attribute for edits other than "set".
inline std::string setVar(const std::string& name, const std::string& value,
                          const std::string& head = "set") {
  return "<ScreenECA headName=\"" + head +
         "\" headType=\"Action\" headSubType=\"Edit Variable\" headVariableName=\"" + name + "\">" +
         value + "</ScreenECA>";
}
// Handy as a counter: with "count" starting at 0, a rule holding this action leaves 2 after two
// runs.
inline std::string addOne(const std::string& name) {
  return setVar(name, op("+", var(name), num(1)));
}
// Attributes go raw into the opening tag and the body becomes the children; editObject() is built
// on this.
inline std::string action(const std::string& subType, const std::string& attrs,
                          const std::string& body = "") {
  return "<ScreenECA headName=\"a\" headType=\"Action\" headSubType=\"" + subType + "\" " + attrs +
         ">" + body + "</ScreenECA>";
}
inline std::string editObject(const std::string& object, const std::string& property,
                              const std::string& value, const std::string& type = "related") {
  return action("Edit Game Object",
                "headGameObjectName=\"" + object + "\" headGameObjectPropertyType=\"" + property +
                    "\" headGameObjectType=\"" + type + "\"",
                value);
}
// A rule given as one ScreenECA element, as an else-child.
inline std::string elseRule(std::string rule) {
  // Only the outermost tags are renamed, so nested rules keep their ScreenECA names. The text must
  // start exactly with the opening tag and end exactly with </ScreenECA>, with no space around it
  // and no self-closing form. Two sibling rules would not work, because the first opening tag and
  // the last closing tag would be renamed and leave a mismatched pair between them.
  rule.replace(0, std::string("<ScreenECA").size(), "<ScreenECAElse");
  rule.replace(rule.size() - std::string("</ScreenECA>").size(), std::string::npos,
               "</ScreenECAElse>");
  return rule;
}
// A condition; `otherwise` is one rule (a ScreenECA element) or none.
inline std::string condition(const std::string& o, const std::string& left,
                             const std::string& right, const std::string& then,
                             const std::string& otherwise = "") {
  // Children are written in a fixed order: left operand, right operand, the rules to run, then the
  // else-child. The operator is escaped here, so a test can pass "<" directly.
  return "<ScreenECA headName=\"c\" headType=\"Condition\" operator=\"" + escaped(o) + "\">" +
         left + right + then + (otherwise.empty() ? "" : elseRule(otherwise)) + "</ScreenECA>";
}

// Many services hold pointers or references to the fields declared here, so declaration order
// counts: the loop and log come before the stage, input and physics built from them, and the
// engine and objects come late so that they are destroyed before what they use.
struct RuleGame : ::testing::Test {
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Stage stage{loop->clock(), log, 960, 640};
  Input input{stage, loop->clock()};
  Physics physics{log};
  ZoProject project;
  SpriteSheets sheets;
  SpriteSets sets;
  test::ScratchDir dir;
  // Maps a resource name to its path on disk. The resolver reads it at each lookup, so a test can
  // add or erase entries to change what is found.
  std::map<std::string, std::string> files;
  std::unique_ptr<Audio> audio = makeSilentAudio(log);
  std::vector<bool> slots = std::vector<bool>(32, false);
  std::string music;
  SoundServices soundServices;
  GameSounds sounds;
  GameNetwork gameNetwork{*loop};
  Popups popups{log};
  std::unique_ptr<BoxStore> store;
  // The first two values match the stage and project size of 960 x 640. Objects get a copy on each
  // request, while the engine gets a pointer to this field.
  BuiltInState builtIns{960, 640, 16, 1000, "en-GB", "Android"};
  // Random numbers the game draws, in order (0.5 once they run out); a draw fails (throws)
  // while failDraws is set.
  std::deque<double> draws;
  // Both this flag and the queue are looked at on each draw, so a test can change them in the
  // middle of a game.
  bool failDraws = false;
  // The engine's budget of one run of rules, and what brings builtIns up to date.
  std::uint64_t runBudget = kRuleRunBudget;
  // This and the run budget are copied into the engine's services by play(), so they must be set
  // before it; later changes do not reach the engine.
  std::function<void()> refreshBuiltIns;
  GameObjectServices objectServices;
  std::unique_ptr<RuleEngine> engine;
  // The screen being played and its game objects, in the order of its elements.
  std::size_t current = SIZE_MAX;
  // Position i belongs to element i of the current screen's element list. While a screen is
  // loading, the list holds just the objects finished so far.
  std::vector<std::unique_ptr<GameObject>> objects;
  // One name is added per load, so a screen entered twice appears twice.
  std::vector<std::string> screensLoaded;

  void SetUp() override {
    // Log lines are captured for tests to inspect instead of going to a sink.
    log.setSink(nullptr);
    log.setCapture(true);
    drawBlock(dir / "ball.png", 20, 20);
    drawBlock(dir / "coin.png", 10, 10);
    // 128 x 144 holds 4 columns by 3 rows of 32 x 48 frames, which gives the 12 frames the
    // animations declare.
    drawBlock(dir / "hero.png", 128, 144);
    for (const char* f : {"ball.png", "coin.png", "hero.png"}) files[f] = dir / f;
    for (const char* f : {"music.wav", "beep.wav"}) {
      test::writeBytes(dir / f, wave());
      files[f] = dir / f;
    }
    store = std::make_unique<BoxStore>(dir.path(), log);
    physics.start();
  }
  void TearDown() override {
    // A test that never calls play(), or whose project failed to load, has no engine. The "Game
    // End" rules do not run here; a test that wants them calls stopGame() or removeScreen().
    if (engine) engine->stop();
    objects.clear();
  }

  // Builds a silent PCM WAV in memory: mono, 16 bits, 22050 samples a second. The bytes are
  // written low byte first by hand, as the format asks, whatever the byte order of the host.
  static std::string wave() {
    auto u32 = [](std::uint32_t v) {
      return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                         char((v >> 24) & 0xFF)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    // 2205 samples at 22050 a second last 0.1 s. At 2 bytes each they take 4410 bytes, so the RIFF
    // size field is 36 + 4410 = 4446.
    const std::uint32_t n = 2205;
    return "RIFF" + u32(36 + n * 2) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(n * 2) + std::string(n * 2, '\0');
  }

  // The returned function captures the fixture and gives no value for a name missing from the map.
  // It does not check that the file exists.
  std::function<std::optional<std::string>(const std::string&)> resolver() {
    return [this](const std::string& n) {
      auto it = files.find(n);
      return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }

  // Reads the project, builds its sheets and sounds, the engine, and loads the first screen.
  void play(const std::string& screens, const std::string& first = "Main") {
    const std::string path = dir / "project.xml";
    test::writeBytes(path, projectXml(screens, first));
    // A failure here leaves play() before the engine exists, but the test body goes on unless it
    // checks for fatal failures.
    ASSERT_TRUE(loadProjectFile(path, project, log));
    AnalyzedAnimations analyzed;
    analyzeAnimations(project, analyzed, log);
    SheetServices sh{&log, &sheets, &sets, resolver(),
                     [this](const std::string& p, int w, int h, int n) {
                       return stage.newImageSheet(p, w, h, n);
                     }};
    // Sheets and sounds are loaded before the first screen, because its objects and its init rules
    // may need them at once.
    loadAnimations(analyzed, sh);
    // Kept in a field rather than a local, since the engine is given its address and uses it after
    // play() has returned.
    soundServices = SoundServices{audio.get(), &log, &slots, &music, resolver()};
    sounds.loadAll(soundServices, project);

    RuleServices rs;
    rs.log = &log;
    rs.project = &project;
    rs.store = store.get();
    rs.timers = &loop->timers();
    rs.physics = &physics;
    rs.sounds = &sounds;
    rs.soundServices = &soundServices;
    rs.gameNetwork = &gameNetwork;
    rs.popups = &popups;
    rs.builtIns = &builtIns;
    rs.refreshBuiltIns = refreshBuiltIns;
    rs.runBudget = runBudget;
    rs.random = [this] {
      // The failure check comes first, so a failed draw uses up no number. With 0.2 and 0.7
      // queued, the draws give 0.2, 0.7, then 0.5 from there on.
      if (failDraws) throw std::bad_alloc();
      if (draws.empty()) return 0.5;
      double r = draws.front();
      draws.pop_front();
      return r;
    };
    rs.gameObject = [this](std::size_t screen, std::size_t element) -> GameObject* {
      // Gives null for an object of a screen that is not current, and for an element not yet
      // created or already torn down.
      return screen == current && element < objects.size() ? objects[element].get() : nullptr;
    };
    // The change happens at once, inside the action that asked for it, so the old screen's objects
    // are gone when the action returns.
    rs.changeScreen = [this](const ZoScreen& to, std::string_view) { changeScreen(to); };
    engine = std::make_unique<RuleEngine>(std::move(rs));
    // The engine must be loaded before the first screen, whose init rules run on it.
    engine->load();

    // These services must be complete before loadScreen(), which passes them to each new
    // GameObject.
    objectServices.stage = &stage;
    objectServices.physics = &physics;
    objectServices.input = &input;
    objectServices.log = &log;
    objectServices.spriteSheets = &sheets;
    objectServices.spriteSets = &sets;
    objectServices.project = &project;
    objectServices.resolveFile = resolver();
    objectServices.fontName = [](const std::string& f) { return f; };
    objectServices.builtIns = [this] { return builtIns; };
    objectServices.currentScreen = [this] { return screen(); };
    objectServices.execute = [this](const ZoScreenECA& node, const RuleContext& ctx) {
      node.execute(*engine, ctx);
    };
    loadScreen(screenAt(first));
  }

  // Turns a screen name into its position in the project's list. An unknown name records a test
  // failure and gives SIZE_MAX, the value that also stands for no screen.
  std::size_t screenAt(const std::string& name) {
    std::size_t i = 0;
    for (const auto& entry : project.get_screenList()) {
      if (entry.first == name) return i;
      ++i;
    }
    ADD_FAILURE() << "no screen " << name;
    return SIZE_MAX;
  }
  // Null when no screen is being played: SIZE_MAX is past the end of any list, so the range check
  // covers that case too.
  const ZoScreen* screen() const {
    return current < project.get_screenList().size()
               ? recordOf(project.get_screenList().at(current).second)
               : nullptr;
  }

  void loadScreen(std::size_t index) {
    // Set before the objects are built, because their services and the engine's object lookup ask
    // for the current screen. The object list must be empty on entry: objects left from an earlier
    // screen would shift the positions, so that element 0 would still find the old object.
    current = index;
    // Drops timers still registered under this screen, so that a reload starts with none.
    engine->timers().cancelScreen(index);
    screensLoaded.push_back(project.get_screenList().at(index).first);
    for (const auto& entry : screen()->get_screenElementList()) {
      auto obj = std::make_unique<GameObject>(*recordOf(entry.second), objectServices);
      obj->loadGameObject();
      // An object without a clip of its own puts its holder on the stage instead.
      if (obj->get_movieClip())
        stage.root()->insert(obj->get_movieClip());
      else
        stage.root()->insert(obj->get_movieClipHolder());
      objects.push_back(std::move(obj));
    }
    // Comes last so that init rules can reach each object of the screen. Such a rule may itself
    // change the screen, in which case another one is current when this returns.
    fire(ZoEventList::gameInitEventList);
  }
  void removeScreen() {
    if (!screen()) return;
    // The end rules run while the objects still exist. Timers are cancelled after them, so a timer
    // started by an end rule is dropped as well.
    fire(ZoEventList::gameEndEventList);
    engine->timers().cancelScreen(current);
    // The clips are cleared on each object before the objects themselves are destroyed. The
    // current index is left alone; the caller sets it next, through loadScreen() or stopGame().
    for (auto& obj : objects) {
      obj->clear_movieClip();
      obj->clear_movieClipList();
    }
    objects.clear();
  }
  // The target is found by address, so it must be a record of this project and not a copy. Passing
  // the current screen tears it down and loads it afresh.
  void changeScreen(const ZoScreen& to) {
    removeScreen();
    std::size_t i = 0;
    for (const auto& entry : project.get_screenList()) {
      if (recordOf(entry.second) == &to) break;
      ++i;
    }
    loadScreen(i);
  }
  // The game has been left.
  void stopGame() {
    // The screen goes first because its end rules and timers still need a running engine. Clearing
    // the index afterwards makes later calls to fire() and removeScreen() do nothing.
    removeScreen();
    engine->stop();
    current = SIZE_MAX;
  }

  // Fires an event list of the current screen by the dispatch rule: its length read once,
  // each position looked up anew in the current screen, the event rule's children run.
  void fire(ZoEventList list, const RuleContext& ctx = {}) {
    if (!screen()) return;
    // Suppose the list has 2 rules and the first one changes to a screen whose list has 3.
    // Position 1 is then taken from the new screen, and position 2 is never reached because the
    // count stays 2. If the new list has 1 rule, position 1 is skipped.
    const std::size_t n = screen()->eventList(list).size();
    for (std::size_t i = 0; i < n; ++i) {
      const ZoScreen* now = screen();
      if (!now || i >= now->eventList(list).size()) continue;
      const ZoScreenECA* rule = recordOf(now->eventList(list)[i]);
      if (!rule) continue;
      // The rule pointer is kept while its children run, so when one child changes the screen, the
      // remaining children of the same rule still run.
      const std::size_t m = rule->get_children().size();
      for (std::size_t j = 0; j < m; ++j)
        if (const ZoScreenECA* child = recordOf(rule->get_children()[j]))
          child->execute(*engine, ctx);
    }
  }
  // Runs the update rules once without moving the clock; advance() moves the clock without calling
  // this.
  void frame() { fire(ZoEventList::gameUpdateEventList); }

  // Finds the element's position by name and takes the object at the same position, so a screen
  // must be loaded. An unknown name throws. The reference is good only until the screen is torn
  // down.
  GameObject& object(const std::string& name) {
    std::size_t i = 0;
    for (const auto& entry : screen()->get_screenElementList()) {
      if (entry.first == name) return *objects.at(i);
      ++i;
    }
    throw std::out_of_range(name);
  }
  // Null for an object that has only a holder.
  DisplayObjectPtr clip(const std::string& name) { return object(name).get_movieClip(); }
  // The name must be one declared in projectXml(), because the search result is used without a
  // check.
  const ZoVariable& variable(const std::string& name) {
    return *recordOf(*project.get_variableList().find(name));
  }
  Value valueOf(const std::string& name) { return variable(name).get_variable(); }
  // Steps the loop (timers, then the rest of the frame) for ms of virtual time.
  void advance(double ms) {
    // Time moves in whole steps, so it can end past the target: if a step were 16 ms, advancing
    // 100 ms would take 7 steps and end at 112. The small tolerance in the loop keeps rounding in
    // the summed times from causing one step too many.
    const double until = loop->nowMs() + ms;
    while (loop->nowMs() < until - 1e-9) {
      loop->step();
      stage.update(loop->nowMs());
    }
  }
};

}  // namespace vs::testing
