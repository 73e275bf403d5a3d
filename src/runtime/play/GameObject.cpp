/*
 * Turns an element's model record into display objects, either one placed object or a list of
 * spawned instances, and carries them through touch, spawn and removal. The record is read into a
 * spec; loading or spawning then makes the object, applies its properties and physics body, and
 * attaches a touch listener if a rule of the current screen asks for one. An object must already
 * be stored in movieClip_ or at the end of movieClipList_ when its properties are set, because
 * that step picks it up from there. Touches, spawns and removals all end in fire, which walks the
 * current screen's rule lists and hands matching children to the execute hook. The services object
 * is shared by reference: its live count and nesting depth bound all game objects that use it
 * together.
 */
#include "runtime/play/GameObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/input/Input.h"
#include "platform/physics/Outline.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameSheets.h"

namespace vs {

namespace {

// Every model read of the runtime's game objects goes through these few functions.
std::optional<std::string> optText(const auto& field) {
  return field ? std::optional<std::string>(std::string(*field)) : std::nullopt;
}

// Keeps "no value" apart from zero, so later code can leave a property alone or choose its own
// default instead of applying 0.
std::optional<double> optNumber(const auto& field) {
  return field ? std::optional<double>(*field) : std::nullopt;
}

// Accepts a number or a text that parses as one; anything else gives the fallback. With fallback
// 50, the text "12" gives 12 and a text that is no number gives 50.
double numberOf(const Value& v, double fallback) {
  if (const double* d = asNumber(v)) return *d;
  if (const std::string* t = asText(v))
    if (auto n = textToNumber(*t)) return *n;
  return fallback;
}

// The result points at the screen's own list and is never null, so it is valid only as long as
// that screen's list is.
const ZoScreen::EventList* eventListOf(const ZoScreen& screen, ZoEventList list) {
  return &screen.eventList(list);
}

// The project variable named `name`, if any.
const ZoVariable* findVariable(const ZoProject& project, const std::string& name) {
  auto* found = project.get_variableList().find(name);
  return found ? recordOf(*found) : nullptr;
}

// Blanks are not merged: "a  b" with two blanks gives "a", "" and "b", and an empty text gives one
// empty part. The result therefore has at least one entry, and callers check the count before
// indexing.
std::vector<std::string> splitAtBlanks(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(' ', start);
    // On the last part `at` is npos, so the length is far larger than what is left and substr cuts
    // it at the end of the text.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// The result takes the sign of m, unlike std::fmod: -1 with m = 256 gives 255, not -1.
double flooredMod(double a, double m) { return a - std::floor(a / m) * m; }

// Keys of the run-time fields that record a touch hold on the display object itself. The first two
// hold booleans, focusTouch the id of the holding touch as a number; onTouch sets them and erases
// all three together on release.
struct Mark {
  static constexpr const char* pressed = "pressed";
  static constexpr const char* focus = "focus";
  static constexpr const char* focusTouch = "focusTouch";
};

// One level of Spawned or Removed rules, left however the rules end.
struct Nested {
  // Counts in the caller's own variable through the reference, so the depth is lowered again even
  // when a rule throws.
  explicit Nested(int& n) : nesting(n) { ++nesting; }
  ~Nested() { --nesting; }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;
  int& nesting;
};

// A field that holds no boolean counts as false, so callers need not tell an erased mark from an
// unset one.
bool flag(const DisplayObject& o, const char* key) {
  const Value v = o.field(key);
  const bool* b = asBool(v);
  return b && *b;
}

}  // namespace

// Returns nullopt for an unknown name so the caller can go on to another source. makeText asks
// here before it looks at the project's variables, so a project variable with one of these names
// is hidden in dynamic texts.
std::optional<Value> builtInValue(const std::string& name, const BuiltInState& st) {
  if (name == "displayWidth") return Value(st.displayWidth);
  if (name == "displayHalfWidth") return Value(st.displayWidth / 2);
  if (name == "displayHeight") return Value(st.displayHeight);
  if (name == "displayHalfHeight") return Value(st.displayHeight / 2);
  if (name == "deltaTime") return Value(st.deltaTime);
  if (name == "gameTime") return Value(st.gameTime);
  if (name == "language") {
    // Keeps only the first two characters: "en-US" and "EN" both give "en", and an empty
    // preference stays empty. The unsigned char cast matters because std::tolower is undefined for
    // negative char values.
    std::string l = st.language.substr(0, 2);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Value(l);
  }
  if (name == "operatingSystem") {
    if (st.platformName == "iPhone OS") return Value(std::string("ios"));
    if (st.platformName == "Android") return Value(std::string("android"));
    return Value(std::string("undeterminedOS"));
  }
  return std::nullopt;
}

// Hexadecimal is read digit by digit, other text through textToNumber. A bare "0x" is too short
// for the first branch and goes to the second.
std::optional<Color> textColorOf(const std::string& text) {
  std::optional<double> c;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    double v = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const int d = std::isxdigit(static_cast<unsigned char>(text[i]))
                        ? (std::isdigit(static_cast<unsigned char>(text[i]))
                               ? text[i] - '0'
                               : std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10)
                        : -1;
      // Index 17 is the sixteenth digit after the prefix, so longer texts are refused, as is any
      // character that is not a hexadecimal digit.
      if (d < 0 || i > 17) return std::nullopt;
      v = v * 16 + d;
    }
    c = v;
  } else {
    c = textToNumber(text);
  }
  if (!c) return std::nullopt;
  // Lower bytes are not masked out of the higher channels. 0x0080FF is 33023: red is 33023 /
  // 16711680, about 0.002, green 33023 / 65280, about 0.506, and blue 255 / 255 = 1.
  return Color{*c / 16711680.0, flooredMod(*c, 65536) / 65280.0, flooredMod(*c, 256) / 255.0, 1};
}

// The any_cast needs exactly the type that set_movieClipProperties stores, a shared_ptr to
// BoundedVariables; with anything else in userData it yields null. The returned pointer does not
// own the list, so it must not be kept past a change of userData.
BoundedVariables* boundedVariableList(DisplayObject& obj) {
  auto* p = std::any_cast<std::shared_ptr<BoundedVariables>>(&obj.userData());
  return p ? p->get() : nullptr;
}

ElementSpec readElementSpec(const ZoScreenElement& e) {
  ElementSpec s;
  s.screenElementName = e.get_screenElementName().value();
  s.mainType = e.get_mainType().value();
  s.xAnchor = optNumber(e.get_xAnchor());
  s.yAnchor = optNumber(e.get_yAnchor());
  s.xPos = optNumber(e.get_xPos());
  s.yPos = optNumber(e.get_yPos());
  s.originalWidth = optNumber(e.get_originalWidth());
  s.originalHeight = optNumber(e.get_originalHeight());
  s.xScale = optNumber(e.get_xScale());
  s.yScale = optNumber(e.get_yScale());
  s.rotation = optNumber(e.get_rotation());
  s.alpha = optNumber(e.get_alpha());
  s.physicsBodyType = e.get_physicsBodyType().value();
  s.physicsBodyShape = e.get_physicsBodyShape().value();
  s.coarseness = optNumber(e.get_coarsnessInTexel());
  s.density = optNumber(e.get_density());
  s.friction = optNumber(e.get_friction());
  s.bounce = optNumber(e.get_bounce());
  s.isSleepingAllowed = e.get_isSleepingAllowed();
  s.isFixedRotation = e.get_isFixedRotation();
  s.isBullet = e.get_isBullet();
  s.isSensor = e.get_isSensor();
  s.creationType = e.get_creationType().value();
  s.baseSpriteName = e.get_baseSpriteName().value();
  s.animationBaseSpriteName = e.get_animationBaseSpriteName().value();
  s.idleAnimationName = e.get_idleAnimationName().value();
  s.textType = e.get_textType().value();
  s.textText = e.get_textText().value();
  s.textFont = e.get_textFont().value();
  // Only a size that is not numeric falls back here; zero, negative and non-finite sizes pass
  // through and are caught in makeText.
  s.textSize = numberOf(e.get_textSize(), 50);
  s.textColor = e.get_textColor().value();
  return s;
}

// located_ and spawned_ are computed from spec_, which works because spec_ is declared before them
// in the class. A creationType that is neither text leaves both false, and such an element is
// neither loaded nor spawned.
GameObject::GameObject(ElementSpec spec, GameObjectServices& services)
    : spec_(spec),
      located_(spec_.creationType == "Located"),
      spawned_(spec_.creationType == "Spawned"),
      s_(services) {}

void GameObject::note(const std::string& line) const {
  if (s_.log) s_.log->print(line);
}

// Gives nullptr after writing a console line when the object cannot be made. It neither counts the
// object nor stores it; create_movieClip and addto_movieClipList do that.
DisplayObjectPtr GameObject::makeDisplayObject() {
  const std::string_view type = spec_.mainType;
  const std::string name(spec_.screenElementName);
  if (type == "ZoScreenSprite") {
    const std::string image(spec_.baseSpriteName);
    auto path = s_.resolveFile ? s_.resolveFile(image) : std::nullopt;
    if (!path) {
      note("WARNING: " + name + ": image '" + image + "' is not a file of the game");
      return nullptr;
    }
    auto img = Image::load(*path, spec_.originalWidth.value_or(0), spec_.originalHeight.value_or(0),
                           s_.log, &s_.stage->imageSizes());
    if (!img) note("WARNING: " + name + ": image '" + *path + "' cannot be read");
    return img;
  }
  if (type == "ZoScreenAnimation") return makeAnimation();
  if (type == "ZoScreenText") return makeText();
  note("WARNING: " + name + ": no game object of kind '" + std::string(type) + "'");
  return nullptr;
}

// The sheet text must have at least three blank-separated parts, which together form the key;
// further parts are ignored. The same key has to be present in both the sheet table and the
// sequence table.
DisplayObjectPtr GameObject::makeAnimation() {
  auto parts = splitAtBlanks(std::string(spec_.animationBaseSpriteName));
  if (parts.size() < 3) {
    note("WARNING: " + std::string(spec_.screenElementName) + ": no sheet in '" +
         std::string(spec_.animationBaseSpriteName) + "'");
    return nullptr;
  }
  const std::string key = sheetKey(sheetStem(parts[0]), parts[1], parts[2]);
  auto sheet = s_.spriteSheets ? s_.spriteSheets->find(key) : SpriteSheets::const_iterator{};
  auto set = s_.spriteSets ? s_.spriteSets->find(key) : SpriteSets::const_iterator{};
  // The null tests come first: a missing table left only a default iterator above, which must not
  // be compared with an end iterator.
  if (!s_.spriteSheets || !s_.spriteSets || sheet == s_.spriteSheets->end() ||
      set == s_.spriteSets->end()) {
    note("WARNING: " + std::string(spec_.screenElementName) + ": no sheet '" + key + "'");
    return nullptr;
  }
  auto sprite = Sprite::create(sheet->second, set->second, s_.stage->context());
  if (!sprite) {
    note("WARNING: " + std::string(spec_.screenElementName) + ": sheet '" + key +
         "' has no sequences");
    return nullptr;
  }
  // An unknown idle sequence is not fatal: the sprite keeps the sequence it was created with, and
  // the line names both.
  if (!sprite->setSequence(std::string(spec_.idleAnimationName)))
    note("WARNING: " + std::string(spec_.screenElementName) + ": sheet '" + key +
         "' has no sequence '" + std::string(spec_.idleAnimationName) + "'; it shows '" +
         sprite->sequence() + "'");
  sprite->play();
  return sprite;
}

// A dynamic text names a value that is looked up once, when the object is made: first among the
// built-in names, then among the project's variables. If neither gives a value that can be shown
// as text, "nil" is shown.
DisplayObjectPtr GameObject::makeText() {
  std::string shown;
  const std::string textText(spec_.textText);
  if (spec_.textType == "static") {
    shown = textText;
  } else if (spec_.textType == "dynamic") {
    note(textText);
    Value v;
    if (auto b = builtInValue(textText, s_.builtIns ? s_.builtIns() : BuiltInState{}))
      v = *b;
    else if (const ZoVariable* var = s_.project ? findVariable(*s_.project, textText) : nullptr)
      v = var->get_variable();
    shown = valueToText(v).value_or("nil");
  } else {
    note("WARNING: " + std::string(spec_.screenElementName) + ": no text of type '" +
         std::string(spec_.textType) + "'");
    return nullptr;
  }
  const std::string textFont(spec_.textFont);
  const std::string font = s_.fontName ? s_.fontName(textFont) : textFont;
  // Last guard on the size: zero, negative, NaN and infinite values all become 50 before the text
  // object is created.
  const double size = std::isfinite(spec_.textSize) && spec_.textSize > 0 ? spec_.textSize : 50;
  auto text = Text::create(shown, font, size, s_.stage->sharedFonts());
  text->setPosition(0, 0);
  if (auto c = textColorOf(std::string(spec_.textColor)))
    text->setColor(*c);
  else
    text->setColor(Color{0, 0, 0, 1});
  return text;
}

// The count is unsigned, so the subtraction is capped: releasing 3 while 2 are counted leaves 0
// instead of wrapping to a huge number that would block every later object.
void GameObject::released(std::size_t count) { s_.liveObjects -= std::min(s_.liveObjects, count); }

// Must be asked before an object is made, as it only tests the bound and reserves nothing. The
// warning is written once until liveBoundNoted is cleared, so a rule that keeps spawning at the
// limit does not flood the console.
bool GameObject::roomForOne() {
  if (s_.liveObjects < s_.maxLiveObjects) return true;
  if (!s_.liveBoundNoted) {
    s_.liveBoundNoted = true;
    note("WARNING: the game holds " + std::to_string(s_.liveObjects) +
         " game objects, as many as it may; " + std::string(spec_.screenElementName) +
         " makes no more");
  }
  return false;
}

void GameObject::create_movieClip() {
  // The old object gives its place back before the bound is tested, so remaking a clip at the
  // limit works: 5000 of 5000 drops to 4999 and there is room for one.
  if (movieClip_) {
    movieClip_ = nullptr;
    released(1);
  }
  if (!roomForOne()) return;
  movieClip_ = makeDisplayObject();
  if (movieClip_) ++s_.liveObjects;
}

// Builds an alpha mask from the image file and traces its outline into polygons scaled to the
// object's size and anchor. The anchor must therefore be set already. Yields nullopt when there is
// no mask or the trace finds no piece.
std::optional<BodyShape> GameObject::pixelPerfectShape(const DisplayObject& obj) {
  std::optional<AlphaMask> mask;
  if (spec_.mainType == "ZoScreenSprite") {
    if (auto path =
            s_.resolveFile ? s_.resolveFile(std::string(spec_.baseSpriteName)) : std::nullopt)
      mask = loadAlphaMask(*path);
  } else if (spec_.mainType == "ZoScreenAnimation") {
    auto parts = splitAtBlanks(std::string(spec_.animationBaseSpriteName));
    if (parts.size() >= 3 && s_.spriteSets && s_.spriteSheets) {
      const std::string key = sheetKey(sheetStem(parts[0]), parts[1], parts[2]);
      auto set = s_.spriteSets->find(key);
      auto sheet = s_.spriteSheets->find(key);
      if (set != s_.spriteSets->end() && sheet != s_.spriteSheets->end() && sheet->second) {
        // Only one frame of the idle sequence is traced, so the body does not follow the
        // animation. If the set has no sequence of that name there is no mask and hence no body,
        // although makeAnimation still shows a sprite.
        for (const SequenceData& q : set->second) {
          if (q.name != spec_.idleAnimationName) continue;
          // A sequence lists its frames or gives a start frame: frames 7, 8, 9 trace frame 7,
          // while an empty list traces q.start.
          const int frame = q.frames.empty() ? q.start : q.frames.front();
          auto size = probeImageSize(sheet->second->path);
          auto r = size ? sheet->second->frameRect(frame, size->width) : std::nullopt;
          if (r) mask = loadAlphaMask(sheet->second->path, PixelRect{r->x, r->y, r->w, r->h});
          break;
        }
      }
    }
  }
  if (!mask) return std::nullopt;
  auto pieces = traceOutline(*mask, spec_.coarseness.value_or(2), obj.width(), obj.height(),
                             obj.anchorX(), obj.anchorY());
  if (pieces.empty()) return std::nullopt;
  return BodyShape::polygonList(std::move(pieces));
}

// Translates the spec into a body definition and records the outcome in hasBody. A failure leaves
// the object itself in place, merely without a body.
void GameObject::addBody(const DisplayObjectPtr& obj) {
  const std::string_view type = spec_.physicsBodyType;
  if (type == "None") {
    obj->setMotionFlag(MotionField::hasBody, false);
    return;
  }
  BodyDef def;
  if (type == "static")
    def.type = BodyType::Static;
  else if (type == "dynamic")
    def.type = BodyType::Dynamic;
  else if (type == "kinematic")
    def.type = BodyType::Kinematic;
  else
    return;  // neither a body nor bodiless: hasBody stays unset
  // Set before the body is added; each later exit that leaves the object without a body has to
  // turn it back to false.
  obj->setMotionFlag(MotionField::hasBody, true);
  std::string_view shape = spec_.physicsBodyShape;
  // A text has no image file to trace, so its bounding box stands in for the outline.
  if (shape == "Pixel Perfect" && spec_.mainType == "ZoScreenText") shape = "Rectangle";
  const double w = obj->width(), h = obj->height();
  // Offset of the object's middle from its anchor point. With width 100, anchor 0 gives +50,
  // anchor 0.5 gives 0 and anchor 1 gives -50.
  const Point centre{(0.5 - obj->anchorX()) * w, (0.5 - obj->anchorY()) * h};
  if (shape == "Rectangle") {
    def.shape = BodyShape::box(w, h, centre);
  } else if (shape == "Circle") {
    // Uses the design size from the spec, not the object's current size, and takes the smaller
    // half: 80 by 60 gives radius 30. If either size is absent the radius is 0.
    const double r =
        std::min(spec_.originalWidth.value_or(0) / 2, spec_.originalHeight.value_or(0) / 2);
    def.shape = BodyShape::circle(r, centre);
  } else if (shape == "Pixel Perfect") {
    note("*** coarsness : " + std::string(spec_.screenElementName) + " " +
         (spec_.coarseness ? numberToText(*spec_.coarseness) : std::string("nil")));
    auto traced = pixelPerfectShape(*obj);
    if (!traced) {
      note("physics: no body for " + std::string(spec_.screenElementName) +
           ": the image has no outline to trace");
      obj->setMotionFlag(MotionField::hasBody, false);
      return;
    }
    def.shape = std::move(*traced);
  } else {
    obj->setMotionFlag(MotionField::hasBody, false);
    return;
  }
  def.density = spec_.density.value_or(1);
  def.friction = spec_.friction.value_or(0);
  def.bounce = spec_.bounce.value_or(0);
  def.sleepingAllowed = spec_.isSleepingAllowed;
  def.fixedRotation = spec_.isFixedRotation;
  def.bullet = spec_.isBullet;
  def.sensor = spec_.isSensor;
  // The body is made before the design position is applied: check that one now, so a body
  // is never left at a place its object cannot follow.
  const double x = spec_.xPos.value_or(obj->x()), y = spec_.yPos.value_or(obj->y());
  // The finite tests are needed beside the range test, because a comparison with NaN is false and
  // would let it through.
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxPosition ||
      std::abs(y) > kMaxPosition) {
    note("physics: no body for " + std::string(spec_.screenElementName) +
         ": its position is not a usable number");
    obj->setMotionFlag(MotionField::hasBody, false);
    return;
  }
  if (!s_.physics || !s_.physics->addBody(obj, def, spec_.screenElementName))
    obj->setMotionFlag(MotionField::hasBody, false);
}

// Works on the stored object for the given creation type and does nothing if there is none. For a
// spawned element that is the last list entry, so the new instance must have been pushed just
// before.
void GameObject::set_movieClipProperties(std::string_view creationType) {
  DisplayObjectPtr obj;
  if (creationType == "Located") {
    obj = movieClip_;
  } else if (creationType == "Spawned") {
    if (!movieClipList_.empty()) {
      obj = movieClipList_.back();
      if (obj) get_movieClipHolder()->insert(obj);
    }
  }
  if (!obj) return;
  // The anchor goes first because addBody derives the shape's centre from it. Scale is applied
  // after the body, so the shape is measured without xScale and yScale.
  obj->setAnchor(spec_.xAnchor.value_or(obj->anchorX()), spec_.yAnchor.value_or(obj->anchorY()));
  addBody(obj);
  // fire compares this name with the one built from a rule's head, so touch and removal rules stop
  // matching if it changes.
  obj->setName(spec_.clipName());
  if (spec_.xPos) obj->setX(*spec_.xPos);
  if (spec_.yPos) obj->setY(*spec_.yPos);
  if (spec_.xScale) obj->setXScale(*spec_.xScale);
  if (spec_.yScale) obj->setYScale(*spec_.yScale);
  if (spec_.alpha) obj->setAlpha(*spec_.alpha);
  if (spec_.rotation) obj->setRotation(*spec_.rotation);
  // Starting motion state: direction (1, 0), no speed, and every "updated" mark cleared.
  obj->setMotionNumber(MotionField::xDirection, 1.0);
  obj->setMotionNumber(MotionField::yDirection, 0.0);
  obj->setMotionNumber(MotionField::xSpeed, 0.0);
  obj->setMotionNumber(MotionField::ySpeed, 0.0);
  obj->setMotionFlag(MotionField::xSpeedUpdated, false);
  obj->setMotionFlag(MotionField::ySpeedUpdated, false);
  obj->setMotionFlag(MotionField::rotationUpdated, false);
  obj->setMotionFlag(MotionField::directionUpdated, false);
  // Each object gets its own list, filled with the values the project holds now, so spawned
  // instances do not share one map.
  auto vars = std::make_shared<BoundedVariables>();
  if (s_.project)
    for (const auto& entry : s_.project->get_variableList()) {
      const ZoVariable* v = recordOf(entry.second);
      if (!v) continue;
      const std::string bound = textOf(v->get_boundedGameObjectName());
      // "None" marks a variable bound to no object and is skipped even if an element bears that
      // name.
      if (bound == "None" || bound != spec_.screenElementName) continue;
      vars->set(textOf(v->get_variableName()), v->get_variable());
    }
  obj->userData() = std::move(vars);
}

// Compares the bare element name only, while fire also compares the screen type. A listener may
// thus be attached whose touches match no rule. The answer holds for the screen current at the
// time of the call.
bool GameObject::wantsTouches() const {
  const ZoScreen* screen = s_.currentScreen ? s_.currentScreen() : nullptr;
  if (!screen) return false;
  for (const auto& entry : screen->get_screenECAList()) {
    const ZoScreenECA* rule = recordOf(entry.second);
    if (!rule || textOf(rule->get_headType()) != "Event") continue;
    const std::string sub = textOf(rule->get_headSubType());
    if ((sub == "Game Obj Pressed" || sub == "Game Obj Released" || sub == "Game Obj Moved") &&
        textOf(rule->get_headGameObjectName()) == spec_.screenElementName)
      return true;
  }
  return false;
}

void GameObject::attachTouchHandler(const DisplayObjectPtr& obj) {
  if (!obj) return;
  // Both captures are weak. The object keeps its listener, so a strong pointer back to the object
  // would be a cycle that never frees it; self_ expires with the GameObject, after which the
  // listener reports the touch as not handled.
  std::weak_ptr<GameObject*> self = self_;
  std::weak_ptr<DisplayObject> target = obj;
  obj->addTouchListener([self, target](TouchEvent& ev) {
    auto me = self.lock();
    auto o = target.lock();
    return me && o && (*me)->onTouch(o, ev);
  });
}

// For spawned elements only the newest instance gets a listener, so this has to be called once
// after each spawn. A second call for the same object would add a second listener.
void GameObject::add_touchHandler() {
  if (located_)
    attachTouchHandler(movieClip_);
  else if (!movieClipList_.empty())
    attachTouchHandler(movieClipList_.back());
}

// Safe to call for every element, since those not placed return at once. If no clip could be made,
// the remaining steps are skipped.
void GameObject::loadGameObject() {
  if (!located_) return;
  create_movieClip();
  if (!movieClip_) return;
  set_movieClipProperties("Located");
  if (wantsTouches()) add_touchHandler();
}

// Tracks which touch holds the object and fires the pressed, dragged and released rules. It
// reports the touch as handled in every case, even for an object that is already removed.
bool GameObject::onTouch(const DisplayObjectPtr& object, TouchEvent& ev) {
  if (!object || object->isRemoved()) return true;
  std::any event = ev;
  if (ev.phase == "began") {
    // A second finger on an object already held does not take the hold from the first.
    const bool held = flag(*object, Mark::pressed) && flag(*object, Mark::focus);
    object->setField(Mark::pressed, true);
    if (s_.input) s_.input->setFocus(object, ev.id);
    object->setField(Mark::focus, true);
    // Touch 1 presses, then touch 2: both fire the pressed rules, but focusTouch stays 1, so only
    // the end of touch 1 releases the object.
    if (!held) object->setField(Mark::focusTouch, static_cast<double>(ev.id));
    fire(ZoEventList::gameObjectPressedEventList, object, event, false);
  } else if (ev.phase == "moved") {
    // Moves are not checked against the hold, so any touch that moves on the object fires these
    // rules.
    fire(ZoEventList::gameObjectDraggedEventList, object, event, false);
  } else if (ev.phase == "ended" || ev.phase == "cancelled") {
    const Value holder = object->field(Mark::focusTouch);
    const double* id = asNumber(holder);
    // Both flags and a matching id are required. The end of a touch that does not hold the object,
    // or one that never began on it, fires nothing.
    if (flag(*object, Mark::pressed) && flag(*object, Mark::focus) && id &&
        *id == static_cast<double>(ev.id)) {
      if (s_.input) s_.input->setFocus(nullptr, ev.id);
      // The marks are erased before the rules fire, so a released rule already sees the object as
      // free.
      object->eraseField(Mark::pressed);
      object->eraseField(Mark::focus);
      object->eraseField(Mark::focusTouch);
      fire(ZoEventList::gameObjectReleasedEventList, object, event, false);
    }
  }
  return true;
}

// Runs the children of each rule in the list whose head matches the object. Does nothing without a
// current screen or an execute hook.
void GameObject::fire(ZoEventList list, const DisplayObjectPtr& obj, const std::any& event,
                      bool byNameOnly) {
  if (!s_.currentScreen || !s_.execute) return;
  const ZoScreen* first = s_.currentScreen();
  if (!first) return;
  // The number of positions is fixed up front, so rules appended while the loop runs are not
  // reached.
  const std::size_t n = eventListOf(*first, list)->size();
  const RuleContext ctx{obj, nullptr, event};
  // Opened after the early returns and closed by its destructor, so begin and end stay paired even
  // if a child throws.
  const RuleRunScope run(s_.runs);
  for (std::size_t i = 0; i < n; ++i) {
    // Looked up anew: a "Change Screen" of an earlier child moves the rest to the new screen.
    const ZoScreen* screen = s_.currentScreen();
    if (!screen) break;
    const auto& rules = *eventListOf(*screen, list);
    // The screen may have changed to one with a shorter list; positions past its end are skipped.
    if (i >= rules.size()) continue;
    const ZoScreenECA* rule = recordOf(rules[i]);
    if (!rule) continue;
    const std::string name = textOf(rule->get_headGameObjectName());
    // Spawned rules match on the bare element name. The others need the full clip name: a head
    // named "ball" with screen type "Sprite" gives "ball_ZoScreenSprite" and matches only an
    // object so named.
    const bool match =
        byNameOnly
            ? name == spec_.screenElementName
            : name + "_ZoScreen" + textOf(rule->get_headGameObjectScreenType()) == obj->name();
    if (!match) continue;
    const std::size_t m = rule->get_children().size();
    // Bounded by the child count at the start and by the current one, so a child that shortens the
    // list cannot cause a read past its end.
    for (std::size_t j = 0; j < m && j < rule->get_children().size(); ++j)
      if (const ZoScreenECA* child = recordOf(rule->get_children()[j])) s_.execute(*child, ctx);
  }
}

// Checks kind, depth and room before making anything, so a refusal leaves no trace but the console
// line. The instance is fully set up before its Spawned rules run.
DisplayObjectPtr GameObject::addto_movieClipList() {
  if (!spawned_) {
    // A placed element is never spawned: its object must not get a second body.
    note("WARNING: " + std::string(spec_.screenElementName) + " is not a spawned game object");
    return nullptr;
  }
  // Stops a Spawned rule that spawns its own element: with a limit of 32, the call made from
  // inside the 32nd nested dispatch is refused.
  if (s_.nesting >= s_.maxRuleNesting) {
    note("WARNING: " + std::string(spec_.screenElementName) + ": spawn rules nested too deep");
    return nullptr;
  }
  if (!roomForOne()) return nullptr;
  DisplayObjectPtr obj = makeDisplayObject();
  if (!obj) return nullptr;
  // Must come before set_movieClipProperties and add_touchHandler, which both work on the last
  // entry.
  movieClipList_.push_back(obj);
  ++s_.liveObjects;
  set_movieClipProperties(spec_.creationType);
  if (wantsTouches()) add_touchHandler();
  {
    const Nested level(s_.nesting);
    fire(ZoEventList::gameObjectSpawnedEventList, obj, std::any{}, true);
  }
  // The Spawned rules may have removed the instance already; the local pointer keeps it alive, so
  // the caller can receive one the list no longer holds.
  return obj;
}

// With no object, the placed clip goes without any rules. With one, its Removed rules run first,
// while it is still in place, and then it is taken away.
void GameObject::clear_movieClip(const DisplayObjectPtr& object) {
  if (!object) {
    if (located_ && movieClip_) {
      movieClip_->removeSelf();
      movieClip_ = nullptr;
      released(1);
    }
    return;
  }
  const bool held = object == movieClip_ || std::find(movieClipList_.begin(), movieClipList_.end(),
                                                      object) != movieClipList_.end();
  // An object this element does not hold, or one already removed, is ignored, so repeated calls
  // neither fire the rules again nor lower the live count twice.
  if (!held || object->isRemoved()) return;
  if (std::find(beingRemoved_.begin(), beingRemoved_.end(), object.get()) != beingRemoved_.end())
    return;  // its own "Removed" rules asked for it again
  // At the depth limit only the rules are dropped; the object itself is still removed below.
  if (s_.nesting >= s_.maxRuleNesting) {
    note("WARNING: " + std::string(spec_.screenElementName) + ": removal rules nested too deep");
  } else {
    beingRemoved_.push_back(object.get());
    try {
      const Nested level(s_.nesting);
      fire(ZoEventList::gameObjectRemovedEventList, object, std::any{}, false);
    } catch (...) {
      // The address must leave the list on this path too, or every later request to remove the
      // object would be taken for a nested one and ignored.
      std::erase(beingRemoved_, object.get());
      throw;
    }
    std::erase(beingRemoved_, object.get());
  }
  // The rules may have removed it already (a screen change tears everything down).
  if (object == movieClip_) {
    movieClip_->removeSelf();
    movieClip_ = nullptr;
    released(1);
    return;
  }
  // The position is looked up only now, because the rules may have added or removed instances
  // since the first search. If the object is gone from the list, nothing more is counted as
  // released.
  for (std::size_t i = movieClipList_.size(); i-- > 0;)
    if (movieClipList_[i] == object) {
      object->removeSelf();
      movieClipList_.erase(movieClipList_.begin() + static_cast<std::ptrdiff_t>(i));
      released(1);
      return;
    }
}

// Removes all instances without running their Removed rules, unlike clear_movieClip with an
// object.
void GameObject::clear_movieClipList() {
  for (std::size_t i = movieClipList_.size(); i-- > 0;)
    if (movieClipList_[i]) movieClipList_[i]->removeSelf();
  // Has to precede the clear, which would make the size 0 and leave the live count too high.
  released(movieClipList_.size());
  movieClipList_.clear();
  movieClipHolder_.reset();  // a fresh one when next asked for
}

}  // namespace vs
