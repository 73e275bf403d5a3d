#pragma once
// The run-time side of a game object (ZoScreenElement): the display objects made from the
// element (the placed `movieClip`, or the spawned instances in `movieClipList` inside
// `movieClipHolder`), their properties, physics body and run-time fields, the touch handler
// that fires the object-touch rules, spawning with the "Game Obj Spawned" rules, removal with
// the "Game Obj Removed" rules, and the clearing at the screen's tear-down.
//
// Rules run through a hook (ZoScreenECA::execute once the rule engine is in): the object code
// dispatches the current screen's event lists and hands each child to it.
//
// A display object that failed to be made (a missing image, an unknown sheet) leaves the
// element without it and writes a console line naming the element; a body Box2D cannot take
// is left out (hasBody false) with a line; the game goes on.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/physics/Physics.h"
#include "runtime/model/OrderedMap.h"

namespace vs {

class Input;
class Log;
class ZoProject;
class ZoScreen;
class ZoScreenECA;
class ZoScreenElement;
enum class ZoEventList;

// The three arguments a rule's children run with; each may be none. `event` holds a copy of
// the platform event (a TouchEvent, a CollisionEvent, ...).
struct RuleContext {
  DisplayObjectPtr related;
  DisplayObjectPtr collided;
  std::any event;
};

// The values behind the built-in names of dynamic texts and expressions.
struct BuiltInState {
  double displayWidth = 0, displayHeight = 0;
  double deltaTime = 0, gameTime = 0;
  std::string language;      // the locale's preference, as the device gives it
  std::string platformName;  // "Android", "iPhone OS", ...
};
// The value of a built-in name, or nullopt when the name is not one of the eight.
std::optional<Value> builtInValue(const std::string& name, const BuiltInState& state);

// A text colour: "0x" and hexadecimal digits, or a decimal number; intensities as the
// authoring tool computes them (c / 16711680, (c mod 65536) / 65280, (c mod 256) / 255).
// nullopt when the text is no number.
std::optional<Color> textColorOf(const std::string& text);

// The per-object variables of one display object.
using BoundedVariables = OrderedMap<std::string, Value>;
// The display object's own list (nullptr for objects not made by a game object).
BoundedVariables* boundedVariableList(DisplayObject& obj);

// Brackets one run of rules: an event's dispatch with every dispatch it sets off. The rule
// engine counts the work of a run from its outermost bracket (RuleEngine.h); brackets nest.
struct RuleRunHooks {
  std::function<void()> begin, end;
};
class RuleRunScope {
 public:
  explicit RuleRunScope(const RuleRunHooks& hooks) : hooks_(hooks) {
    if (hooks_.begin) hooks_.begin();
  }
  ~RuleRunScope() {
    if (hooks_.end) hooks_.end();
  }
  RuleRunScope(const RuleRunScope&) = delete;
  RuleRunScope& operator=(const RuleRunScope&) = delete;

 private:
  const RuleRunHooks& hooks_;
};

// The live game objects (placed clips and spawned instances) a game may hold at once, unless
// its services say otherwise: room for a pile of thousands of bodies, while every body of it
// in one spot still steps in a fraction of a second and well within a gigabyte.
inline constexpr std::size_t kMaxLiveGameObjects = 5000;

// What game objects need of the app, the screen being played and the rule engine.
struct GameObjectServices {
  Stage* stage = nullptr;
  Physics* physics = nullptr;
  Input* input = nullptr;
  Log* log = nullptr;
  const SpriteSheets* spriteSheets = nullptr;
  const SpriteSets* spriteSets = nullptr;
  const ZoProject* project = nullptr;  // its variableList
  // The path of a file registered in mDownloadedFileList under its base name, if any.
  std::function<std::optional<std::string>(const std::string&)> resolveFile;
  // getFontName.
  std::function<std::string(const std::string&)> fontName;
  std::function<BuiltInState()> builtIns;
  // mGameManager.currentScreen, looked up anew at every rule position.
  std::function<const ZoScreen*()> currentScreen;
  // Runs one rule node with its context (ZoScreenECA::execute).
  std::function<void(const ZoScreenECA&, const RuleContext&)> execute;
  // Where each dispatch of rules begins and ends.
  RuleRunHooks runs;
  // How deep Spawned and Removed rules may set each other off.
  int maxRuleNesting = 32;
  int nesting = 0;
  // The display objects the game objects hold now, and how many they may hold; past it no
  // object is made, with one console line (again once liveBoundNoted is cleared).
  std::size_t liveObjects = 0;
  std::size_t maxLiveObjects = kMaxLiveGameObjects;
  bool liveBoundNoted = false;
};

// The element's fields as the runtime uses them, read once from the model record. Numbers
// that the file left without a value stay without one; a text left without a value reads as
// the empty text. Texts are views of the model's texts (the element outlives its game object),
// not copies.
struct ElementSpec {
  std::string_view screenElementName;
  std::string_view mainType = "ZoScreenSprite";
  std::optional<double> xAnchor, yAnchor, xPos, yPos, originalWidth, originalHeight;
  std::optional<double> xScale, yScale, rotation, alpha, coarseness;
  std::optional<double> density, friction, bounce;
  std::string_view physicsBodyType, physicsBodyShape;
  bool isSleepingAllowed = false, isFixedRotation = false, isBullet = false, isSensor = false;
  std::string_view creationType = "Located";
  std::string_view baseSpriteName, animationBaseSpriteName, idleAnimationName;
  std::string_view textType, textText, textFont, textColor = "0x000000";
  double textSize = 50;

  // clipName: screenElementName "_" mainType.
  std::string clipName() const {
    return std::string(screenElementName) + "_" + std::string(mainType);
  }
};
ElementSpec readElementSpec(const ZoScreenElement& element);

class GameObject {
 public:
  GameObject(ElementSpec spec, GameObjectServices& services);
  GameObject(const ZoScreenElement& element, GameObjectServices& services)
      : GameObject(readElementSpec(element), services) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const ElementSpec& spec() const { return spec_; }
  // creationType "Located" / "Spawned", read once.
  bool located() const { return located_; }
  bool spawned() const { return spawned_; }

  // Located: makes movieClip, gives it its properties and, when a rule asks for it, the
  // touch handler. Spawned: nothing.
  void loadGameObject();
  // Makes movieClip (Located).
  void create_movieClip();
  // "Located": movieClip; "Spawned": the newest instance, first put on top of the holder.
  void set_movieClipProperties(std::string_view creationType);
  void add_touchHandler();
  bool onTouch(const DisplayObjectPtr& object, TouchEvent& event);
  // One more instance (Spawned elements only), then the "Game Obj Spawned" rules. The new
  // instance, or nullptr when none was made.
  DisplayObjectPtr addto_movieClipList();
  // With an object the element holds: its "Game Obj Removed" rules, then its removal.
  // Without: the placed object's removal at tear-down, no rules.
  void clear_movieClip(const DisplayObjectPtr& object = nullptr);
  void clear_movieClipList();

  const DisplayObjectPtr& get_movieClip() const { return movieClip_; }
  const std::vector<DisplayObjectPtr>& get_movieClipList() const { return movieClipList_; }
  // Made when first asked for: a placed element has no instances to hold.
  const GroupPtr& get_movieClipHolder() const {
    if (!movieClipHolder_) movieClipHolder_ = Group::create();
    return movieClipHolder_;
  }

  // Whether the current screen has an object-touch rule naming this element.
  bool wantsTouches() const;

 private:
  DisplayObjectPtr makeDisplayObject();
  DisplayObjectPtr makeAnimation();
  DisplayObjectPtr makeText();
  void addBody(const DisplayObjectPtr& obj);
  std::optional<BodyShape> pixelPerfectShape(const DisplayObject& obj);
  void attachTouchHandler(const DisplayObjectPtr& obj);
  // Whether one more display object may be made (the game's bound of live objects).
  bool roomForOne();
  // `count` of its display objects are gone.
  void released(std::size_t count);
  // Fires one of the current screen's object event lists for obj by the dispatch rule.
  void fire(ZoEventList list, const DisplayObjectPtr& obj, const std::any& event, bool byNameOnly);
  void note(const std::string& line) const;

  ElementSpec spec_;
  bool located_ = false, spawned_ = false;
  GameObjectServices& s_;
  DisplayObjectPtr movieClip_;
  std::vector<DisplayObjectPtr> movieClipList_;
  mutable GroupPtr movieClipHolder_;
  // Objects whose removal rules are running: a rule removing it again does nothing.
  std::vector<DisplayObject*> beingRemoved_;
  // Touch listeners hold this weakly: they do nothing once the element is gone.
  std::shared_ptr<GameObject*> self_ = std::make_shared<GameObject*>(this);
};

}  // namespace vs
